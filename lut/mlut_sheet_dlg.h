// The lutAToB/lutBToA inspector: a property sheet of the "LUT Info" page (type, chain,
// channels, offsets, export and import), the plots of the B, M and A curves, the matrix and
// the CLUT node browser.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "model/mlut_type.h"
#include "platform/property_sheet.h"
#include "resources/ids_lut.h"
#include "viewers/curve_plot.h"

inline constexpr const char* kMlutTooManyChannelsText =
    "Error: Input channels or output channels are greater than 12. \nThe program will not "
    "work correctly.";
inline constexpr const char* kMlutPrecisionInvalidText =
    "ERROR: byte/channel in CLUT invalid. It must be 1 or 2.\n";

class CMlutInfoPage : public CPropertyPage {
public:
    CMlutInfoPage() : CPropertyPage(IDD_MLUT_INFO_PAGE) {}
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
class CMlutCurvePage : public CPropertyPage {
public:
    CMlutCurvePage(int templateId, MlutCurveSet set) : CPropertyPage(templateId), set_(set) {}
    // Samples the page's curve set of the object into the plot.
    void SetMlut(iccMlutType* mlut);
    // The colour space of the set's channels (MlutCurveColourSpace), whose meaning colours
    // the curves; 0 draws them in the fixed order.
    void SetChannelSpace(uint32_t space);
    bool OnInitDialog() override;
    bool OnSetActive() override;
    // The plot takes the page's new size.
    void OnSize(int cx, int cy) override;
    void OnPaint() override;
    const CCurvePlot& Plot() const { return plot_; }

private:
    void SetCurves();
    // The plot's size in a page of that size, its legend measured in the page's font.
    PlotSize PlotSizeIn(int cx, int cy);
    void LayOutPlot(int cx, int cy);
    MlutCurveSet set_;
    uint32_t space_ = 0;
    iccMlutType* mlut_ = nullptr;
    CCurvePlot plot_;
};

class CMlutBCurvesPage : public CMlutCurvePage {
public:
    CMlutBCurvesPage() : CMlutCurvePage(IDD_MLUT_B_CURVE_PAGE, MlutCurveSet::B) {}
};
class CMlutMCurvesPage : public CMlutCurvePage {
public:
    CMlutMCurvesPage() : CMlutCurvePage(IDD_MLUT_M_CURVE_PAGE, MlutCurveSet::M) {}
};
class CMlutACurvesPage : public CMlutCurvePage {
public:
    CMlutACurvesPage() : CMlutCurvePage(IDD_MLUT_A_CURVE_PAGE, MlutCurveSet::A) {}
};

class CMlutMatrixPage : public CPropertyPage {
public:
    CMlutMatrixPage() : CPropertyPage(IDD_MLUT_MATRIX_PAGE) {}
    void SetMlut(iccMlutType* mlut) { mlut_ = mlut; }
    bool OnInitDialog() override;
    bool OnSetActive() override;

private:
    iccMlutType* mlut_ = nullptr;
};

class CMlutClutPage : public CPropertyPage {
public:
    CMlutClutPage() : CPropertyPage(IDD_MLUT_CLUT_PAGE) {}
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

class CMlutPropertySheet : public CPropertySheet {
public:
    CMlutPropertySheet(iccMlutType* mlut, const char* caption, CWnd* parent = nullptr);

    CMlutInfoPage infoPage;
    CMlutBCurvesPage bCurvesPage;
    CMlutMatrixPage matrixPage;
    CMlutMCurvesPage mCurvesPage;
    CMlutClutPage clutPage;
    CMlutACurvesPage aCurvesPage;
    int32_t modified = 0;
};
