// The "CLUT" page of the lut8/lut16 inspector: walks the grid one node at a time (a scroll
// bar and an index edit per input channel) and edits the output values of the node.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/lut_type.h"
#include "platform/property_sheet.h"

inline constexpr int IDD_LUT_CLUT_PAGE = 106;
inline constexpr int kIdcLutMaxIndex = 1035;
inline constexpr int kIdcAcceptChange = 1227;
inline constexpr std::array<int, 12> kLutIndexEdits = {1211, 1212, 1213, 1214, 1215, 1216,
                                                       1217, 1218, 1236, 1237, 1238, 1239};
inline constexpr std::array<int, 12> kLutValueEdits = {1219, 1220, 1221, 1222, 1223, 1224,
                                                       1225, 1226, 1240, 1241, 1242, 1243};
inline constexpr std::array<int, 12> kLutValueLabels = {1048, 1049, 1050, 1051, 1052, 1053,
                                                        1059, 1060, 1244, 1246, 1247, 1248};
inline constexpr std::array<int, 12> kClutScrollBars = {1034, 1037, 1038, 1039, 1040, 1041,
                                                        1055, 1056, 1232, 1233, 1234, 1235};
inline constexpr const char* kLutTooManyChannelsText =
    "Error: Input channels or output channels are greater than 12. \nThis program will not "
    "work correctly.";

class CiccLutPropertyPage3 : public CPropertyPage {
public:
    CiccLutPropertyPage3();
    void SetLut(iccLut8Type* lut8, iccLut16Type* lut16, int32_t* modified,
                uint32_t outputColourSpace);
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap& GetMessageMap() const override;

    // The grid indices of the node on show, one per input channel of the lut.
    const std::vector<uint32_t>& NodeIndices() const { return indices_; }

private:
    void SetUp();
    void ShowNodeValues();
    void OnIndexChange(const NotifyInfo& info);
    void OnAcceptChange();
    // Channels with controls: the lut's own counts, at most 12.
    uint32_t ShownInputs() const;
    uint32_t ShownOutputs() const;
    template <class Lut>
    void ShowValuesOf(Lut& lut);
    template <class Lut>
    void StoreValuesOf(Lut& lut);

    uint32_t outputColourSpace_ = 0;
    int32_t* modified_ = nullptr;
    int32_t outputs_ = 0;
    int32_t inputs_ = 0;
    std::vector<uint32_t> indices_;
    int32_t gridPoints_ = 0;
    iccLut16Type* lut16_ = nullptr;
    iccLut8Type* lut8_ = nullptr;
};
