// The lut8/lut16 inspector: a property sheet of the "LUT Info" page (counts, matrix, export
// and import), the plots of the input and output tables and the CLUT page.
#pragma once

#include <cstdint>
#include <vector>

#include "lut/lut_clut_page_dlg.h"
#include "lut/lut_table_plot.h"
#include "model/lut_type.h"
#include "platform/property_sheet.h"
#include "resources/ids_lut.h"

class CLutInfoPage : public CPropertyPage {
public:
    CLutInfoPage() : CPropertyPage(IDD_LUT_INFO_PAGE) {}
    void SetLut(iccLut8Type* lut8, iccLut16Type* lut16, int32_t* modified, bool* damaged);
    bool OnInitDialog() override;
    const MessageMap& GetMessageMap() const override;
    void Fill();

private:
    void OnExport();
    void OnImport();
    template <class Lut>
    void ImportInto(Lut& lut, const std::string& folder, const char* done);

    int32_t* modified_ = nullptr;
    bool* damaged_ = nullptr;
    iccLut16Type* lut16_ = nullptr;
    iccLut8Type* lut8_ = nullptr;
};

// The plot of the input (page 2) or the output tables (page 4).
class CiccLutTablePage : public CPropertyPage {
public:
    CiccLutTablePage(int templateId, LutTables tables)
        : CPropertyPage(templateId), tables_(tables) {}
    void SetLut(iccLut8Type* lut8, iccLut16Type* lut16);
    // The colour space of the page's side of the table, whose channels the curves are drawn
    // as (LutSideColourSpace); 0 draws them in the fixed order.
    void SetChannelSpace(uint32_t space);
    // Builds the plot data from the lut.
    void Prepare();
    bool OnInitDialog() override;
    bool OnSetActive() override;
    // The plot takes the page's new size.
    void OnSize(int cx, int cy) override;
    void OnPaint() override;
    const LutTablePlot& Plot() const { return plot_; }
    // Pixels of each curve after the mapping.
    const std::vector<std::vector<LutPlotPoint>>& Pixels() const { return pixels_; }

private:
    // The plot's size in a page of that size, its legend and point count measured in the
    // page's font.
    PlotSize PlotSizeIn(int cx, int cy);
    void LayOutPlot(int cx, int cy);
    LutTables tables_;
    uint32_t space_ = 0;
    LutTablePlot plot_;
    std::vector<std::vector<LutPlotPoint>> pixels_;
    iccLut8Type* lut8_ = nullptr;
    iccLut16Type* lut16_ = nullptr;
};

class CLutInputTablesPage : public CiccLutTablePage {
public:
    CLutInputTablesPage() : CiccLutTablePage(IDD_LUT_INPUT_PAGE, LutTables::Input) {}
};
class CLutOutputTablesPage : public CiccLutTablePage {
public:
    CLutOutputTablesPage() : CiccLutTablePage(IDD_LUT_OUTPUT_PAGE, LutTables::Output) {}
};

class CiccLutPropertySheet : public CPropertySheet {
public:
    CiccLutPropertySheet(iccLut8Type* lut8, iccLut16Type* lut16, uint32_t outputColourSpace,
                         const char* caption, CWnd* parent = nullptr);

    CLutInfoPage infoPage;
    CLutInputTablesPage inputPage;
    CLutClutPage clutPage;
    CLutOutputTablesPage outputPage;
    int32_t modified = 0;
    // Set when an import could not be stored whole: the table is then never written back,
    // not even with changes accepted before or after.
    bool damaged = false;
};
