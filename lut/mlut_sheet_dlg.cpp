/*
 * Runs the property sheet for a lutAToB/lutBToA tag: tag information with export and import, the
 * B, M and A curve plots, the matrix and a browser for CLUT nodes. The pages are all given a
 * pointer to the same tag object. An import on the info page replaces that object's content and
 * sets the sheet's modified flag, and the other pages read the object again when they become
 * active. ShowMlutSheet chooses the curve colours, runs the dialog and writes the tag back after
 * OK if the flag is set.
 */
#include "lut/mlut_sheet_dlg.h"

#include <algorithm>

#include "lut/clut_browse.h"
#include "lut/dump_clut_dlg.h"
#include "lut/lut_inspectors.h"
#include "lut/lut_table_plot.h"
#include "lut/lut_texts.h"
#include "model/text_line_reader.h"
#include "platform/message_box.h"
#include "platform/paint_dc.h"
#include "resources/dialog_template.h"

// --- "LUT Info" ---

void CMlutInfoPage::SetMlut(iccMlutType* mlut, int32_t* modified) {
    mlut_ = mlut;
    modified_ = modified;
}

const MessageMap& CMlutInfoPage::GetMessageMap() const {
    static const MessageMap map = {
        MapClicked(kIdcMlutExport, &CMlutInfoPage::OnExport),
        MapClicked(kIdcMlutImport, &CMlutInfoPage::OnImport),
    };
    return map;
}

bool CMlutInfoPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    ShowInfo();
    return true;
}

bool CMlutInfoPage::OnSetActive() {
    // Shown again on each activation, so the texts follow the tag's present state.
    ShowInfo();
    return true;
}

void CMlutInfoPage::ShowInfo() {
    if (!mlut_) return;
    const MlutInfoTexts texts = MlutInfoTextsOf(*mlut_);
    SetDlgItemText(kIdcMlutType, texts.type);
    SetDlgItemText(kIdcMlutChain, texts.chain);
    SetDlgItemText(kIdcMlutInputChannels, texts.inputChannels);
    SetDlgItemText(kIdcMlutOutputChannels, texts.outputChannels);
    // Fields and texts are paired by index, in the order B curves, matrix, M curves, CLUT, A
    // curves. The field list sets the loop's length and must not outgrow the five offsets.
    for (size_t k = 0; k < kMlutOffsetFields.size(); ++k)
        SetDlgItemText(kMlutOffsetFields[k], texts.offsets[k]);
}

void CMlutInfoPage::OnExport() {
    // Checked before the dialog opens, so the user is not asked for a folder without a tag to
    // export.
    if (!mlut_) return;
    CDumpCLUT folderDialog(kFolderKindMlut);
    if (folderDialog.DoModal() != IDOK) return;
    if (mlut_->ExportToFolder(folderDialog.folder).failed()) {
        AfxMessageBox("Failed in exporting...\n");
        return;
    }
    AfxMessageBox("Successfully export MLUT to folder:" + folderDialog.folder + "\n");
}

void CMlutInfoPage::OnImport() {
    if (!mlut_) return;
    CDumpCLUT folderDialog(kFolderKindMlut);
    if (folderDialog.DoModal() != IDOK) return;
    const std::string& folder = folderDialog.folder;
    // The import goes into a separate object first; until CopyTable runs, a failure leaves the
    // shown tag untouched.
    iccMlutType scratch;
    iccTextFault fault;
    if (scratch.ImportFromFolder(folder, &fault).failed()) {
        AfxMessageBox(MessageWithFault("Failed in importing files...\n", fault));
        return;
    }
    // Only an import that keeps the tag's type, byte size and shape is accepted.
    if (scratch.typeSignature != mlut_->typeSignature || scratch.size != mlut_->size) {
        AfxMessageBox(kLutMismatchText);
        return;
    }
    // Type and byte size can agree while the channels or grid differ, so the shape is compared as
    // well, and the message then names both shapes.
    if (!scratch.SameShape(*mlut_)) {
        AfxMessageBox(std::string(kLutMismatchText) + ShapeMismatchText(scratch, *mlut_));
        return;
    }
    // The tag checked above is the one stored: the folder is read once.
    if (const iccStatus copied = CopyTable(scratch, *mlut_); copied.failed()) {
        // The tag may be half rebuilt: an earlier accepted import must not write it back.
        *modified_ = 0;
        ShowMessageBox(nullptr, "Error in updating the LUT. Please exit the program!\n", nullptr,
                       MB_OK, StatusText(copied));
        return;
    }
    *modified_ = 1;
    // Even with the same type, size and shape, the elements may lie at other offsets, so the texts
    // are read again.
    ShowInfo();
    AfxMessageBox("Successfully import MLUT from folder:" + folder + "\n");
}

// --- "B", "M" and "A" curves ---

void CMlutCurvePage::SetMlut(iccMlutType* mlut) {
    mlut_ = mlut;
    // The curves are set both here and in SetChannelSpace, so the two calls may come in either
    // order; without a tag SetCurves does nothing.
    SetCurves();
}

void CMlutCurvePage::SetChannelSpace(uint32_t space) {
    space_ = space;
    SetCurves();
}

void CMlutCurvePage::SetCurves() {
    if (!mlut_) return;
    const std::vector<iccCurve>* curves = nullptr;
    bool present = false;
    // There is no default case: a further curve set needs its own case, since curves is
    // dereferenced below.
    switch (set_) {
        case MlutCurveSet::B:
            curves = &mlut_->bCurves;
            present = mlut_->HasBCurves();
            break;
        case MlutCurveSet::M:
            curves = &mlut_->mCurves;
            present = mlut_->HasMCurves();
            break;
        case MlutCurveSet::A:
            curves = &mlut_->aCurves;
            present = mlut_->HasACurves();
            break;
    }
    // An absent set is plotted as "No data"; the count is what the set really holds.
    const iccCurve* first = present && !curves->empty() ? curves->data() : nullptr;
    // The list is empty unless the space has exactly as many channels as the set has curves.
    plot_.channelColours = ChannelColours(space_, int(curves->size()));
    // Only a lack of memory is raised as an exception; other results cause no message here.
    if (plot_.SetCurves(first, int32_t(curves->size())) == kStatusNoMemory)
        AfxThrowMemoryException();
}

PlotSize CMlutCurvePage::PlotSizeIn(int cx, int cy) {
    return PagePlotSize(cx, cy, plot_.left,
                        WidestPlotText(this, CurvePlotLegendTexts(plot_.curveCount)));
}

void CMlutCurvePage::LayOutPlot(int cx, int cy) {
    // Mapped from the curves' values at every size, not from the pixels of the last one.
    SetCurves();
    // The legend is measured for the curve count just set, and MapToPixels needs the new width and
    // height, so the order of these steps matters.
    const PlotSize size = PlotSizeIn(cx, cy);
    plot_.width = size.width;
    plot_.height = size.height;
    plot_.MapToPixels();
    Invalidate();
}

bool CMlutCurvePage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    // The plot takes the room the page gains; setting the area lays it out at the page's size.
    const CSize least = GetTemplateSize();
    // The curves were already set in the sheet's constructor, so the legend can be measured here.
    const PlotSize plot = PlotSizeIn(least.cx, least.cy);
    SetGrowingArea(CRect(0, 0, plot_.left + plot.width, plot.height));
    return true;
}

bool CMlutCurvePage::OnSetActive() {
    CRect client;
    GetClientRect(&client);
    // Laying out sets the curves afresh, which is how an import made on the info page reaches this
    // plot.
    LayOutPlot(client.Width(), client.Height());
    return true;
}

void CMlutCurvePage::OnSize(int cx, int cy) {
    LayOutPlot(cx, cy);
}

void CMlutCurvePage::OnPaint() {
    CPaintDC dc(this);
    plot_.Draw(&dc);
}

// --- "Matrix" ---

bool CMlutMatrixPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (!mlut_) return true;
    const auto texts = MlutMatrixTexts(*mlut_);
    // Paired by index, so the field list must not be longer than the twelve texts. A tag without a
    // matrix shows "N/A" in them.
    for (size_t k = 0; k < kMlutMatrixFields.size(); ++k)
        SetDlgItemText(kMlutMatrixFields[k], texts[k]);
    return true;
}

bool CMlutMatrixPage::OnSetActive() {
    // Runs the whole initialisation again on each activation so that imported matrix values
    // appear.
    OnInitDialog();
    return true;
}

// --- "Multidimensional LUT" ---

const MessageMap& CMlutClutPage::GetMessageMap() const {
    static const MessageMap map = {MapVScroll(&CMlutClutPage::OnVScroll)};
    return map;
}

bool CMlutClutPage::HasClutData() const {
    // The page's methods test this before they dereference the CLUT, and an empty data array
    // counts as no CLUT.
    return mlut_ && mlut_->clut && !mlut_->clut->data.empty();
}

uint32_t CMlutClutPage::ShownInputs() const {
    // Limits the inputs to the columns the page has, so that loops over the control id arrays stay
    // within them.
    return std::min<uint32_t>(uint32_t(inputs_), kClutPageChannels);
}

void CMlutClutPage::TakeObject() {
    // Without a CLUT the earlier counts and indices stay as they are; OnInitDialog and ShowValues
    // make their own test.
    if (!mlut_ || mlut_->offsetClut == 0 || !HasClutData()) return;
    inputs_ = int32_t(mlut_->inputChannels);
    outputs_ = int32_t(mlut_->outputChannels);
    // The node number uses every input channel; those without a column stay at index 0.
    chosen_.assign(std::max<size_t>(size_t(inputs_), kClutPageChannels), 0);
    gridPoints_ = MlutGridPoints(*mlut_->clut, uint32_t(inputs_));
    // Padded with zeros to the length of chosen_, so both vectors can be indexed by any column and
    // by any input.
    gridPoints_.resize(chosen_.size(), 0);
}

bool CMlutClutPage::OnSetActive() {
    // Must come first: OnInitDialog indexes chosen_ and gridPoints_, which are sized here. Each
    // activation therefore starts again at node 0 and repeats any warning.
    TakeObject();
    OnInitDialog();
    return true;
}

bool CMlutClutPage::OnInitDialog() {
    CPropertyPage::OnInitDialog();
    if (!HasClutData()) {
        // Without CLUT data the scroll bars and their labels are hidden, whereas columns beyond
        // the inputs of an existing CLUT are only disabled.
        for (size_t k = 0; k < kClutPageChannels; ++k) {
            for (int id : {kMlutScrollBars[k], kMlutPositionLabels[k], kMlutMaxIndexLabels[k]})
                if (CWnd* control = GetDlgItem(id)) control->ShowWindow(SW_HIDE);
        }
        return true;
    }
    const uint32_t precision = mlut_->clut->GetPrecision();
    SetDlgItemText(kIdcMlutPrecision, MlutPrecisionText(precision));
    if (!MlutPrecisionValid(precision)) AfxMessageBox(kMlutPrecisionInvalidText);
    // Only a warning: the page goes on and shows as many channels as it has columns.
    if (inputs_ > 12 || outputs_ > 12) AfxMessageBox(kMlutTooManyChannelsText, MB_ICONERROR);
    for (uint32_t k = 0; k < ShownInputs(); ++k) {
        chosen_[k] = 0;
        for (int id : {kMlutScrollBars[k], kMlutPositionLabels[k], kMlutMaxIndexLabels[k]})
            if (CWnd* control = GetDlgItem(id)) control->EnableWindow(true);
        SetDlgItemText(kMlutMaxIndexLabels[k], std::to_string(int(gridPoints_[k]) - 1));
        SetDlgItemText(kMlutPositionLabels[k], "0");
        if (CScrollBar* bar = GetScrollBar(kMlutScrollBars[k])) {
            // The last index is one below the grid count: 9 grid points scroll from 0 to 8. The
            // clamp keeps a count of 0 from giving a negative range.
            bar->SetScrollRange(0, std::max(int(gridPoints_[k]) - 1, 0), true);
            bar->SetScrollPos(0, true);
        }
    }
    for (uint32_t k = ShownInputs(); k < kClutPageChannels; ++k) {
        for (int id : {kMlutScrollBars[k], kMlutPositionLabels[k], kMlutMaxIndexLabels[k]})
            if (CWnd* control = GetDlgItem(id)) control->EnableWindow(false);
    }
    ShowValues();
    return true;
}

void CMlutClutPage::OnVScroll(UINT code, UINT pos, CScrollBar* bar) {
    if (!bar) return;
    const auto column =
        std::find(kMlutScrollBars.begin(), kMlutScrollBars.end(), bar->GetDlgCtrlID());
    // For a bar that is not in the list this is just the list's length; the test on the next line
    // returns before k is used as an index.
    const auto k = uint32_t(column - kMlutScrollBars.begin());
    if (column == kMlutScrollBars.end() || k >= ShownInputs()) return;
    const int last = std::max(int(gridPoints_[k]) - 1, 0);
    // The target is worked out from the scroll code, the bar's present position, the reported
    // position and the last index.
    const int position = ScrollTarget(code, bar->GetScrollPos(), int(pos), last);
    // A scroll bar control does not keep a new position by itself, so it has to be set here.
    bar->SetScrollPos(position, true);
    // Stored before ShowValues runs, which computes the node from these indices.
    chosen_[k] = uint32_t(position);
    SetDlgItemText(kMlutPositionLabels[k], std::to_string(position));
    CPropertyPage::OnVScroll(code, pos, bar);
    ShowValues();
}

void CMlutClutPage::ShowValues() {
    if (!HasClutData()) return;
    // Every input takes part, including those without a column, whose index stays 0. TakeObject
    // makes chosen_ at least inputs_ long, so the first span stays within it.
    const uint64_t node =
        ClutNodeNumber(std::span<const uint32_t>(chosen_.data(), size_t(inputs_)),
                       std::span<const uint32_t>(gridPoints_.data(),
                                                 std::min(size_t(inputs_), gridPoints_.size())));
    const std::vector<std::string> texts = MlutNodeValueTexts(*mlut_->clut, node);
    // Stops at whichever runs out first, the node's values or the page's columns.
    for (size_t j = 0; j < texts.size() && j < kClutPageChannels; ++j)
        SetDlgItemText(kMlutValueFields[j], texts[j]);
}

// --- the sheet ---

CMlutPropertySheet::CMlutPropertySheet(iccMlutType* mlut, const char* caption, CWnd* parent)
    : CPropertySheet(IDS_MLUT_SHEET, parent) {
    // The pages are added in tab order. All get the same pointer, and the curve pages build their
    // plot data at once, before a window exists.
    AddPage(&infoPage);
    infoPage.SetMlut(mlut, &modified);
    AddPage(&bCurvesPage);
    bCurvesPage.SetMlut(mlut);
    AddPage(&matrixPage);
    matrixPage.SetMlut(mlut);
    AddPage(&mCurvesPage);
    mCurvesPage.SetMlut(mlut);
    AddPage(&clutPage);
    clutPage.SetMlut(mlut);
    AddPage(&aCurvesPage);
    aCurvesPage.SetMlut(mlut);
    SetTitle(caption ? caption : "");
}

void ShowMlutSheet(iccProfileRW& profile, iccMlutType& mlut, uint32_t tagSignature,
                   const char* caption) {
    CMlutPropertySheet sheet(&mlut, caption);
    const uint32_t pcs = profile.header.pcs, space = profile.header.colorSpace;
    // B and M curves are both on the PCS side and share one space; the A curves get the device
    // side. For A2B0 in an RGB profile with a Lab PCS, that is Lab, Lab and RGB.
    sheet.bCurvesPage.SetChannelSpace(MlutCurveColourSpace(tagSignature, false, pcs, space));
    sheet.mCurvesPage.SetChannelSpace(MlutCurveColourSpace(tagSignature, false, pcs, space));
    sheet.aCurvesPage.SetChannelSpace(MlutCurveColourSpace(tagSignature, true, pcs, space));
    // Set before DoModal, which creates the sheet from these flags.
    sheet.m_psh.dwFlags &= ~PSH_HASHELP;
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // Cancel or an unchanged tag leaves the profile as it is. The flag is also 0 after an import
    // that failed while storing, unless a later one succeeded.
    if (sheet.DoModal() != IDOK || sheet.modified == 0) return;
    WriteTableBack(profile, tagSignature, mlut);
}
