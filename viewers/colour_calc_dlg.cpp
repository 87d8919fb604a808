/*
 * Runs the colour calculator dialog: it reads the typed values, has them evaluated for the chosen
 * direction, and shows each answer as a line of text with a painted patch. The vector rows is the
 * shared state: OnCalculate fills it, ClearAnswers empties it together with the list, and OnPaint
 * draws patches from it. The evaluator is made from the kept profile bytes and is replaced when
 * black point compensation is switched.
 */
#include "viewers/colour_calc_dlg.h"

#include "colour/evaluation_texts.h"
#include "platform/display_profile.h"
#include "platform/message_box.h"
#include "platform/paint_dc.h"

namespace {

constexpr int kPatchSize = 14;

}  // namespace

// The evaluator is built from the member bytes_, as the parameter has been moved from by then.
// This relies on bytes_ being declared before evaluator_ in the class.
CColourCalcDlg::CColourCalcDlg(std::vector<uint8_t> profileBytes, VideoCardCurves videoCard,
                               std::string caption, CWnd* parent)
    : CDialog(IDD_COLOUR_CALCULATOR, parent),
      bytes_(std::move(profileBytes)),
      evaluator_(bytes_),
      videoCard_(std::move(videoCard)),
      caption_(std::move(caption)) {}

const MessageMap& CColourCalcDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapSelChange(kIdcCalcDirection, &CColourCalcDlg::OnDirection),
        MapClicked(kIdcCalcCalculate, &CColourCalcDlg::OnCalculate),
        MapClicked(kIdcCalcBlackPoint, &CColourCalcDlg::OnBlackPoint),
    };
    return map;
}

bool CColourCalcDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("Colour Calculator - " + caption_);
    // Has to come before OnCalculate below, which passes these colours on for the patches.
    display = DisplayColours(DisplayProfileBytes(this));
    SetDlgItemText(kIdcCalcPatchSpace, display.usesDisplayProfile()
                                           ? "Patches in the display's colours"
                                           : "Patches in sRGB (the display has no profile)");
    if (CComboBox* box = GetComboBox(kIdcCalcDirection)) box->SetCurSel(direction);
    SetDlgItemText(kIdcCalcInputLabel, CalculatorInputLabel(evaluator_, direction));
    // A profile that cannot be evaluated leaves its reason as the only line in the list, and the
    // controls that would calculate are disabled.
    if (!evaluator_.usable()) {
        if (CListBox* list = GetListBox(kIdcCalcResults)) list->AddString(evaluator_.reason());
        if (CWnd* calculate = GetDlgItem(kIdcCalcCalculate)) calculate->EnableWindow(false);
        if (CWnd* check = GetDlgItem(kIdcCalcBlackPoint)) check->EnableWindow(false);
        return true;
    }
    // One 0.5 for each channel, so four channels start at 0.5 four times; a Lab device starts at
    // 50, 0, 0 instead.
    std::vector<double> middle(size_t(evaluator_.channels()), 0.5);
    if (evaluator_.deviceIsLab()) middle = {50, 0, 0};
    SetDlgItemText(kIdcCalcInput, ValuesText(middle));
    OnCalculate();
    return true;
}

void CColourCalcDlg::OnDirection() {
    const CComboBox* box = GetComboBox(kIdcCalcDirection);
    if (!box || box->GetCurSel() < 0) return;
    // The list position is used as the direction itself, so the entries must stand in the order of
    // the direction constants.
    direction = box->GetCurSel();
    SetDlgItemText(kIdcCalcInputLabel, CalculatorInputLabel(evaluator_, direction));
    SetDlgItemText(kIdcCalcInput, direction == kDirectionLabToDevice ? "50, 0, 0" : "");
    // The answers were for the other direction's input.
    ClearAnswers();
}

void CColourCalcDlg::OnBlackPoint() {
    const CButton* check = GetButton(kIdcCalcBlackPoint);
    if (!check) return;
    blackPointCompensation = check->GetCheck() == BST_CHECKED;
    // The option is fixed when an evaluator is made, so switching it means building a new one from
    // the kept bytes.
    evaluator_ = ColourEvaluator(bytes_, blackPointCompensation);
    // The answers shown were made the other way: the input is answered again.
    if (!rows.empty()) OnCalculate();
}

void CColourCalcDlg::ClearAnswers() {
    rows.clear();
    if (CListBox* list = GetListBox(kIdcCalcResults)) list->ResetContent();
    InvalidateRect(nullptr, true);
}

void CColourCalcDlg::OnCalculate() {
    std::string problem;
    std::vector<CalculatorRow> answers = CalculateAllIntents(
        evaluator_, direction, GetDlgItemText(kIdcCalcInput), problem, videoCard_, &display);
    // Answers to an earlier input would stand under one that has none.
    ClearAnswers();
    if (!problem.empty()) {
        ShowMessageBox(this, problem, "Colour Calculator", MB_OK | MB_ICONWARNING);
        return;
    }
    // ClearAnswers has only marked the window for repainting. The paint message is handled after
    // this, and so finds the new rows.
    rows = std::move(answers);
    CListBox* list = GetListBox(kIdcCalcResults);
    for (const CalculatorRow& row : rows)
        if (list) list->AddString(row.text);
}

CRect CColourCalcDlg::PatchRect(size_t row) const {
    // In the window's right margin, beside the results.
    CRect column(388, 68, 388, 68);
    // The column's corner is given in dialog units and becomes pixels here. Patches then follow
    // every 14 + 4 = 18 pixels, so row 2 starts 36 pixels below row 0.
    MapDialogRect(&column);
    const int top = column.top + int(row) * (kPatchSize + 4);
    return CRect(column.left, top, column.left + kPatchSize * 2, top + kPatchSize);
}

void CColourCalcDlg::OnPaint() {
    CPaintDC dc(this);
    for (size_t i = 0; i < rows.size(); ++i) {
        // A row without a colour keeps its place, because the patch position comes from the row's
        // index.
        if (!rows[i].painted) continue;
        const auto& [red, green, blue] = rows[i].patch;
        CBrush brush(RGB(red, green, blue));
        CBrush* old = dc.SelectObject(&brush);
        const CRect patch = PatchRect(i);
        dc.Rectangle(patch.left, patch.top, patch.right, patch.bottom);
        // The old brush goes back before this one is destroyed at the end of the pass; a brush
        // must not be deleted while it is selected.
        dc.SelectObject(old);
    }
    CDialog::OnPaint();
}
