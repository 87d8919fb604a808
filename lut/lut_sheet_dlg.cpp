/*
 * Runs the property sheet for a lut8 or lut16 table, from the first display to the write-back into
 * the profile. RunLutInspector builds the sheet and hands its pages pointers to the caller's one
 * table, so an import on the info page changes what the plot pages draw when they next become
 * active. The sheet owns a modified and a damaged flag, which the info page sets through pointers.
 * Once the dialog has closed, these flags and the OK result decide whether WriteTableBack stores
 * the table.
 */
#include "lut/lut_sheet_dlg.h"

#include <new>

#include "lut/clut_browse.h"
#include "lut/dump_clut_dlg.h"
#include "lut/lut_inspectors.h"
#include "lut/lut_texts.h"
#include "model/text_line_reader.h"
#include "platform/message_box.h"
#include "platform/paint_dc.h"
#include "resources/dialog_template.h"

// --- "LUT Info" ---

void CLutInfoPage::SetLut(iccLut8Type* lut8, iccLut16Type* lut16, int32_t* modified,
                          bool* damaged) {
    lut8_ = lut8;
    lut16_ = lut16;
    // Both flags are members of the sheet that also holds this page, so the pointers stay valid as
    // long as the page does.
    modified_ = modified;
    damaged_ = damaged;
}

const MessageMap& CLutInfoPage::GetMessageMap() const {
    static const MessageMap map = {
        MapClicked(kIdcLutExport, &CLutInfoPage::OnExport),
        MapClicked(kIdcLutImport, &CLutInfoPage::OnImport),
    };
    return map;
}

bool CLutInfoPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    Fill();
    return true;
}

void CLutInfoPage::Fill() {
    LutInfoTexts texts;
    if (lut8_)
        texts = LutInfoTextsOf(*lut8_);
    else if (lut16_)
        texts = LutInfoTextsOf(*lut16_);
    else
        return;
    SetDlgItemText(kIdcLutType, texts.type);
    SetDlgItemText(kIdcLutInputChannels, texts.inputChannels);
    SetDlgItemText(kIdcLutInputEntries, texts.inputEntries);
    SetDlgItemText(kIdcLutOutputChannels, texts.outputChannels);
    SetDlgItemText(kIdcLutOutputEntries, texts.outputEntries);
    SetDlgItemText(kIdcLutGridPoints, texts.gridPoints);
    // The matrix texts lie row by row: row 1, column 2 takes element 5.
    for (int row = 0; row < 3; ++row)
        for (int column = 0; column < 3; ++column)
            SetDlgItemText(LutMatrixControlId(row, column), texts.matrix[3 * row + column]);
}

void CLutInfoPage::OnExport() {
    CDumpCLUT folderDialog(kFolderKindLut);
    if (folderDialog.DoModal() != IDOK) return;
    const std::string& folder = folderDialog.folder;
    // Past this check a null lut8_ means that lut16_ is set, which the choice on the next line
    // relies on.
    if (!lut8_ && !lut16_) return;
    const iccStatus status = lut8_ ? lut8_->ExportToFolder(folder) : lut16_->ExportToFolder(folder);
    if (status.failed()) {
        AfxMessageBox("Failed in exporting...\n");
        return;
    }
    AfxMessageBox("Successfully export a Lut8/Lut16 tag to folder:" + folder + "\n");
}

void CLutInfoPage::OnImport() {
    CDumpCLUT folderDialog(kFolderKindLut);
    if (folderDialog.DoModal() != IDOK) return;
    if (lut8_)
        ImportInto(*lut8_, folderDialog.folder, "Successfully import a Lut8 tag from folder:");
    else if (lut16_)
        ImportInto(*lut16_, folderDialog.folder, "Successfully import a Lut16 tag from folder:");
}

template <class Lut>
void CLutInfoPage::ImportInto(Lut& lut, const std::string& folder, const char* done) {
    // The folder is read into a separate table, so a failed or refused import leaves the shown one
    // as it was.
    Lut scratch;
    iccTextFault fault;
    if (scratch.ImportFromFolder(folder, &fault).failed()) {
        AfxMessageBox(MessageWithFault("Failed in importing files...\n", fault));
        return;
    }
    // A tag may hold bytes after its tables; the folder holds only the tables.
    if (scratch.typeSignature != lut.typeSignature || scratch.size != lut.GetRequiredSize()) {
        AfxMessageBox(kLutMismatchText);
        return;
    }
    // Equal byte sizes can hide different shapes: in a lut8, 1 input, 3 outputs and 9 grid points
    // need 27 CLUT values and four tables, and so do 3 inputs, 1 output and 3 grid points.
    if (!scratch.SameShape(lut)) {
        AfxMessageBox(std::string(kLutMismatchText) + ShapeMismatchText(scratch, lut));
        return;
    }
    // The table checked above is the one stored: the folder is read once, so files that
    // change in the meantime cannot slip past the checks.
    if (const iccStatus taken = lut.TakeTables(scratch); taken.failed()) {
        // The table may be left broken: never write it back, whatever is accepted later.
        *damaged_ = true;
        ShowMessageBox(nullptr, "Error in updating LUT. Please exit the program.\n", nullptr, MB_OK,
                       StatusText(taken));
        return;
    }
    *modified_ = 1;
    // The matrix may have changed with the import. The plot pages need no call here, since they
    // rebuild their data in OnSetActive.
    Fill();
    AfxMessageBox(done + folder + "\n");
}

// --- "Input Channels" and "Output Channels" ---

void CiccLutTablePage::SetLut(iccLut8Type* lut8, iccLut16Type* lut16) {
    lut8_ = lut8;
    lut16_ = lut16;
    Prepare();
}

void CiccLutTablePage::SetChannelSpace(uint32_t space) {
    space_ = space;
    // SetLut and this method both rebuild the plot, so they may be called in either order. Neither
    // needs a window, and both run before the sheet is shown.
    Prepare();
}

void CiccLutTablePage::Prepare() {
    // The reset also returns the plot's width and height to 0, so LayOutPlot has to run before the
    // curves can be drawn again.
    plot_ = {};
    pixels_.clear();
    try {
        if (lut8_)
            plot_ = BuildLutTablePlot(*lut8_, tables_, space_);
        else if (lut16_)
            plot_ = BuildLutTablePlot(*lut16_, tables_, space_);
    } catch (const std::bad_alloc&) {
        plot_ = {};
        AfxThrowMemoryException();
    }
}

// Reads the curve and point counts from plot_, so Prepare must have run for the measured texts to
// fit the table.
PlotSize CiccLutTablePage::PlotSizeIn(int cx, int cy) {
    return LutTablePlotSize(cx, cy, plot_.left,
                            WidestPlotText(this, CurvePlotLegendTexts(plot_.curveCount)),
                            WidestPlotText(this, {PointCountText(plot_)}));
}

void CiccLutTablePage::LayOutPlot(int cx, int cy) {
    const PlotSize size = PlotSizeIn(cx, cy);
    plot_.width = size.width;
    plot_.height = size.height;
    pixels_.clear();
    try {
        // The mapping uses the width and height set above. If memory runs out, the curves already
        // mapped are dropped too, so no partial set is painted.
        for (int c = 0; c < plot_.curveCount; ++c) pixels_.push_back(MapCurveToPixels(plot_, c));
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        AfxThrowMemoryException();
    }
    Invalidate();
}

bool CiccLutTablePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The plot takes the room the page gains; setting the area lays it out at the page's size.
    const CSize least = GetTemplateSize();
    const PlotSize plot = PlotSizeIn(least.cx, least.cy);
    SetGrowingArea(CRect(0, 0, plot_.left + plot.width, plot.height));
    return true;
}

bool CiccLutTablePage::OnSetActive() {
    // An import may have replaced the values since the page was last active. The layout must
    // follow, because Prepare clears the size and the pixels.
    Prepare();
    CRect client;
    GetClientRect(&client);
    LayOutPlot(client.Width(), client.Height());
    return true;
}

void CiccLutTablePage::OnSize(int cx, int cy) {
    LayOutPlot(cx, cy);
}

void CiccLutTablePage::OnPaint() {
    CPaintDC dc(this);
    // The callback ignores its argument, as this layout does not depend on it.
    DrawPlotLayout(&dc, plot_.gridColour, {},
                   [this](int32_t) { return LayoutLutTablePlot(plot_, pixels_); });
}

// --- the sheet ---

CiccLutPropertySheet::CiccLutPropertySheet(iccLut8Type* lut8, iccLut16Type* lut16,
                                           uint32_t outputColourSpace, const char* caption,
                                           CWnd* parent)
    : CPropertySheet(IDS_LUT_SHEET, parent) {
    // The order of the AddPage calls is the order of the tabs.
    AddPage(&infoPage);
    infoPage.SetLut(lut8, lut16, &modified, &damaged);
    AddPage(&inputPage);
    inputPage.SetLut(lut8, lut16);
    AddPage(&clutPage);
    clutPage.SetLut(lut8, lut16, &modified, outputColourSpace);
    AddPage(&outputPage);
    outputPage.SetLut(lut8, lut16);
    SetTitle(caption ? caption : "");
}

void WriteTableBack(iccProfileRW& profile, uint32_t tagSignature, iccTagType& table) {
    const iccStatus status = profile.SetTag(tagSignature, table.EncodedBytes());
    if (status.failed())
        ShowMessageBox(nullptr, kLutWriteBackFailedText, nullptr, MB_OK, StatusText(status));
}

void RunLutInspector(iccProfileRW& profile, iccLut8Type* lut8, iccLut16Type* lut16,
                     uint32_t tagSignature, const char* caption) {
    const uint32_t colourSpace =
        LutOutputColourSpace(tagSignature, profile.header.pcs, profile.header.colorSpace);
    CiccLutPropertySheet sheet(lut8, lut16, colourSpace, caption);
    const uint32_t pcs = profile.header.pcs, space = profile.header.colorSpace;
    // For B2A0 in a CMYK profile with a Lab PCS, the input curves get the Lab space and the output
    // curves CMYK.
    sheet.inputPage.SetChannelSpace(LutSideColourSpace(tagSignature, LutTables::Input, pcs, space));
    sheet.outputPage.SetChannelSpace(
        LutSideColourSpace(tagSignature, LutTables::Output, pcs, space));
    // The flags must be set before DoModal creates the sheet. Without an Apply button, OK is the
    // one way to accept changes.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    // An accepted import has already changed the table in memory; this test decides only whether
    // it reaches the profile.
    if (sheet.DoModal() != IDOK || sheet.modified == 0 || sheet.damaged) return;
    // The cast gives both branches the common base type. When lut8 is null, lut16 is dereferenced
    // below, so one of them must be given.
    iccTagType* lut = lut8 ? static_cast<iccTagType*>(lut8) : lut16;
    WriteTableBack(profile, tagSignature, *lut);
}
