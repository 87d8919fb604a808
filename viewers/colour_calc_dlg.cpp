/*
 * Drives a dialog that converts typed values through a profile and shows the answers as text and
 * colour patches. OnInitDialog fills the controls and, if the evaluator is usable, runs a first
 * calculation. OnDirection switches the direction and resets the input; OnCalculate reads both,
 * stores the answers in rows and fills the list. OnPaint draws its patches from rows, so
 * OnCalculate asks for a repaint after a successful run.
 */
#include "viewers/colour_calc_dlg.h"

#include "colour/evaluation_texts.h"
#include "platform/message_box.h"
#include "platform/paint_dc.h"
#include "viewers/xyz_plot.h"

namespace {

constexpr int kPatchSize = 14;

// Needs at least three values. The null white point makes Little CMS use D50.
std::vector<double> LabToXyz(const std::vector<double>& lab) {
    const cmsCIELab in{lab[0], lab[1], lab[2]};
    cmsCIEXYZ out;
    cmsLab2XYZ(nullptr, &out, &in);
    return {out.X, out.Y, out.Z};
}

}  // namespace

CColourCalcDlg::CColourCalcDlg(std::vector<uint8_t> profileBytes, VideoCardCurves videoCard,
                               std::string caption, CWnd* parent)
    : CDialog(IDD_COLOUR_CALCULATOR, parent),
      evaluator_(profileBytes),
      videoCard_(std::move(videoCard)),
      caption_(std::move(caption)) {}

const MessageMap& CColourCalcDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapSelChange(kIdcCalcDirection, &CColourCalcDlg::OnDirection),
        MapClicked(kIdcCalcCalculate, &CColourCalcDlg::OnCalculate),
    };
    return map;
}

bool CColourCalcDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("Colour Calculator - " + caption_);
    if (CComboBox* box = GetComboBox(kIdcCalcDirection)) box->SetCurSel(direction);
    SetDlgItemText(kIdcCalcInputLabel, CalculatorInputLabel(evaluator_, direction));
    // Without a usable evaluator the dialog still opens, but shows the reason in the list and
    // disables the button.
    if (!evaluator_.usable()) {
        if (CListBox* list = GetListBox(kIdcCalcResults)) list->AddString(evaluator_.reason());
        if (CWnd* calculate = GetDlgItem(kIdcCalcCalculate)) calculate->EnableWindow(false);
        return true;
    }
    // The input must be filled before OnCalculate reads it: 0.5 for each channel, or a neutral mid
    // grey if the device space is Lab.
    std::vector<double> middle(size_t(evaluator_.channels()), 0.5);
    if (evaluator_.deviceIsLab()) middle = {50, 0, 0};
    SetDlgItemText(kIdcCalcInput, ValuesText(middle));
    OnCalculate();
    return true;
}

void CColourCalcDlg::OnDirection() {
    const CComboBox* box = GetComboBox(kIdcCalcDirection);
    if (!box || box->GetCurSel() < 0) return;
    direction = box->GetCurSel();
    SetDlgItemText(kIdcCalcInputLabel, CalculatorInputLabel(evaluator_, direction));
    SetDlgItemText(kIdcCalcInput, direction == kDirectionLabToDevice ? "50, 0, 0" : "");
}

void CColourCalcDlg::OnCalculate() {
    std::string problem;
    rows = CalculateAllIntents(evaluator_, direction, GetDlgItemText(kIdcCalcInput), problem,
                               videoCard_);
    CListBox* list = GetListBox(kIdcCalcResults);
    // Cleared before the problem check, so old answers do not stay listed beside an error.
    if (list) list->ResetContent();
    if (!problem.empty()) {
        ShowMessageBox(this, problem, "Colour Calculator", MB_OK | MB_ICONWARNING);
        return;
    }
    for (const CalculatorRow& row : rows)
        if (list) list->AddString(row.text);
    InvalidateRect(nullptr, true);
}

void CColourCalcDlg::OnPaint() {
    CPaintDC dc(this);
    // A patch of each answer's colour beside the results, in the window's right margin.
    CRect column(388, 68, 388, 68);
    // Converts dialog units to pixels, so the patches follow the dialog's font size. Only the left
    // and top are used.
    MapDialogRect(&column);
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i].lab.size() != 3) continue;  // the video card's row has no colour
        const std::vector<double> xyz = LabToXyz(rows[i].lab);
        const PlotColour colour = XyzDisplayColour({xyz[0], xyz[1], xyz[2]});
        CBrush brush(RGB(colour.red, colour.green, colour.blue));
        // The old brush must be selected again before this one is destroyed at the end of the
        // pass.
        CBrush* old = dc.SelectObject(&brush);
        // Counting skipped rows too keeps each patch at its row's place: row 2 is 2 * 18 = 36
        // pixels down.
        const int top = column.top + int(i) * (kPatchSize + 4);
        dc.Rectangle(column.left, top, column.left + kPatchSize * 2, top + kPatchSize);
        dc.SelectObject(old);
    }
    CDialog::OnPaint();
}
