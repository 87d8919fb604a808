// The "CLUT" page of the lut8/lut16 inspector: walks the grid one node at a time (a scroll
// bar and an index edit per input channel) and edits the output values of the node.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/lut_type.h"
#include "platform/property_sheet.h"
#include "resources/ids_lut.h"

inline constexpr const char* kLutTooManyChannelsText =
    "Error: Input channels or output channels are greater than 12. \nThis program will not "
    "work correctly.";

class CLutClutPage : public CPropertyPage {
public:
    CLutClutPage();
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
