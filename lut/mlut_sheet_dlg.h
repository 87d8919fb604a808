// The lutAToB/lutBToA inspector: a property sheet of the "LUT Info" page (type, chain,
// channels, offsets, export and import), the plots of the B, M and A curves, the matrix and
// the CLUT node browser.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/mlut_type.h"
#include "platform/property_sheet.h"
#include "viewers/curve_plot.h"

inline constexpr int IDD_MLUT_INFO_PAGE = 112;
inline constexpr int IDD_MLUT_B_CURVE_PAGE = 113;
inline constexpr int IDD_MLUT_MATRIX_PAGE = 114;
inline constexpr int IDD_MLUT_M_CURVE_PAGE = 115;
inline constexpr int IDD_MLUT_CLUT_PAGE = 116;
inline constexpr int IDD_MLUT_A_CURVE_PAGE = 117;
inline constexpr int kIdcMlutType = 1137;
inline constexpr int kIdcMlutChain = 1131;
inline constexpr int kIdcMlutInputChannels = 1150;
inline constexpr int kIdcMlutOutputChannels = 1151;
// B curves, matrix, M curves, CLUT, A curves.
inline constexpr std::array<int, 5> kMlutOffsetFields = {1132, 1133, 1134, 1135, 1136};
inline constexpr int kIdcMlutExport = 1194;
inline constexpr int kIdcMlutImport = 1195;
// e1 ... e12.
inline constexpr std::array<int, 12> kMlutMatrixFields = {1149, 1138, 1139, 1140, 1141, 1142,
                                                          1143, 1144, 1145, 1146, 1147, 1148};
inline constexpr int kIdcMlutPrecision = 1152;
inline constexpr std::array<int, 12> kMlutScrollBars = {1034, 1037, 1038, 1039, 1040, 1041,
                                                        1055, 1056, 1232, 1233, 1234, 1235};
inline constexpr std::array<int, 12> kMlutPositionLabels = {1036, 1043, 1044, 1045, 1046, 1047,
                                                            1057, 1058, 1257, 1258, 1259, 1260};
inline constexpr std::array<int, 12> kMlutMaxIndexLabels = {1161, 1162, 1163, 1164, 1165, 1166,
                                                            1167, 1168, 1253, 1254, 1255, 1256};
inline constexpr std::array<int, 12> kMlutValueFields = {1048, 1049, 1050, 1051, 1052, 1053,
                                                         1059, 1060, 1244, 1246, 1247, 1248};
inline constexpr const char* kMlutTooManyChannelsText =
    "Error: Input channels or output channels are greater than 12. \nThe program will not "
    "work correctly.";
inline constexpr const char* kMlutPrecisionInvalidText =
    "ERROR: byte/channel in CLUT invalid. It must be 1 or 2.\n";

class CLutB2APropertyPage1 : public CPropertyPage {
public:
    CLutB2APropertyPage1() : CPropertyPage(IDD_MLUT_INFO_PAGE) {}
    void SetMlut(iccMlutType* mlut, int32_t* modified);
    bool OnInitDialog() override;
    bool OnSetActive() override;
    const MessageMap& GetMessageMap() const override;
    void ShowInfo();

private:
    void OnExport();
    void OnImport();
    iccMlutType* mlut_ = nullptr;
    int32_t* modified_ = nullptr;
};

enum class MlutCurveSet { B, M, A };

// Pages 2, 4 and 6: the plot of one curve set.
class CLutB2ACurvePage : public CPropertyPage {
public:
    CLutB2ACurvePage(int templateId, MlutCurveSet set) : CPropertyPage(templateId), set_(set) {}
    // Samples the page's curve set of the object into the plot.
    void SetMlut(iccMlutType* mlut);
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnPaint() override;
    const CCurvePlot& Plot() const { return plot_; }

private:
    void SetCurves();
    MlutCurveSet set_;
    iccMlutType* mlut_ = nullptr;
    CCurvePlot plot_;
};

class CLutB2APropertyPage2 : public CLutB2ACurvePage {
public:
    CLutB2APropertyPage2() : CLutB2ACurvePage(IDD_MLUT_B_CURVE_PAGE, MlutCurveSet::B) {}
};
class CLutB2APropertyPage4 : public CLutB2ACurvePage {
public:
    CLutB2APropertyPage4() : CLutB2ACurvePage(IDD_MLUT_M_CURVE_PAGE, MlutCurveSet::M) {}
};
class CLutB2APropertyPage6 : public CLutB2ACurvePage {
public:
    CLutB2APropertyPage6() : CLutB2ACurvePage(IDD_MLUT_A_CURVE_PAGE, MlutCurveSet::A) {}
};

class CLutB2APropertyPage3 : public CPropertyPage {
public:
    CLutB2APropertyPage3() : CPropertyPage(IDD_MLUT_MATRIX_PAGE) {}
    void SetMlut(iccMlutType* mlut) { mlut_ = mlut; }
    bool OnInitDialog() override;
    bool OnSetActive() override;

private:
    iccMlutType* mlut_ = nullptr;
};

class CLutB2APropertyPage5 : public CPropertyPage {
public:
    CLutB2APropertyPage5() : CPropertyPage(IDD_MLUT_CLUT_PAGE) {}
    void SetMlut(iccMlutType* mlut) {
        mlut_ = mlut;
        TakeObject();
    }
    bool OnInitDialog() override;
    bool OnSetActive() override;
    void OnVScroll(UINT code, UINT pos, CScrollBar* bar) override;
    const MessageMap& GetMessageMap() const override;
    // The chosen grid index of every input channel (those past the twelfth stay 0).
    const std::vector<uint32_t>& ChosenIndices() const { return chosen_; }

private:
    void TakeObject();
    void ShowValues();
    uint32_t ShownInputs() const;
    bool HasClutData() const;

    iccMlutType* mlut_ = nullptr;
    int32_t outputs_ = 0;
    int32_t inputs_ = 0;
    std::vector<uint32_t> chosen_ = std::vector<uint32_t>(12, 0);
    std::vector<uint32_t> gridPoints_ = std::vector<uint32_t>(12, 0);
};

class CLutB2APropertySheet : public CPropertySheet {
public:
    CLutB2APropertySheet(iccMlutType* mlut, const char* caption, CWnd* parent = nullptr);

    CLutB2APropertyPage1 page1;
    CLutB2APropertyPage2 page2;
    CLutB2APropertyPage3 page3;
    CLutB2APropertyPage4 page4;
    CLutB2APropertyPage5 page5;
    CLutB2APropertyPage6 page6;
    int32_t modified = 0;
};
