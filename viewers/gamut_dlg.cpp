/*
 * Computes the gamuts of the profile, the reference spaces and an optional second profile, and
 * draws them as chromaticity outlines or as a slice at one lightness. Opening the dialog, choosing
 * an intent and accepting a second profile each run Compute, which stores its results in members
 * and then has ShowFigures refill the list and request a repaint. Changing the plot kind or the
 * lightness only repaints from the stored results. started_ holds back the handlers of the two
 * combo boxes and the lightness field until OnInitDialog has filled them.
 */
#include "viewers/gamut_dlg.h"

#include <fstream>
#include <iterator>
#include <utility>

#include "colour/evaluation_texts.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paint_dc.h"
#include "platform/progress_run.h"
#include "viewers/gamut_plot.h"

namespace {

// The plot takes the window's left part, up to the controls' column.
constexpr int kControlsColumnUnits = 255;
constexpr int kPlotBottomRoom = 20;
constexpr const char* kProfileFilter =
    "ICC Profiles (*.icc;*.icm)|*.icc;*.icm|All Files (*.*)|*.*||";

// Lines on the window face, lightened where a dark palette would hide them.
COLORREF ToColorRef(PlotColour c) {
    const PlotColour drawn = OnWindowFace(c);
    return RGB(drawn.red, drawn.green, drawn.blue);
}

// Does not close the line itself: OutlineToPlot already repeats the first point at the end.
// Fractions of a pixel are dropped, not rounded.
void DrawPolyline(CDC& dc, const std::vector<PlotPosition>& points) {
    if (points.empty()) return;
    dc.MoveTo(int(points[0].x), int(points[0].y));
    for (size_t i = 1; i < points.size(); ++i) dc.LineTo(int(points[i].x), int(points[i].y));
}

void DrawSegments(CDC& dc, const std::vector<PlotSegment>& segments) {
    for (const PlotSegment& s : segments) {
        dc.MoveTo(s.x1, s.y1);
        dc.LineTo(s.x2, s.y2);
    }
}

// A file that cannot be opened gives the same empty vector as an empty file; SetSecondProfile then
// lets the evaluator judge the bytes, with no separate message for a failed open.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

}  // namespace

CGamutDlg::CGamutDlg(std::vector<uint8_t> profileBytes, std::string profileName, CWnd* parent)
    : CDialog(IDD_GAMUT_VIEW, parent),
      bytes_(std::move(profileBytes)),
      name_(std::move(profileName)) {}

const MessageMap& CGamutDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapSelChange(kIdcGamutIntent, &CGamutDlg::OnIntent),
        MapSelChange(kIdcGamutPlotKind, &CGamutDlg::OnPlotKind),
        MapEditChange(kIdcGamutLightness, &CGamutDlg::OnLightness),
        MapClicked(kIdcGamutSecondProfile, &CGamutDlg::OnSecondProfile),
    };
    return map;
}

bool CGamutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("Gamut - " + name_);
    CRect client;
    GetClientRect(&client);
    // The rectangle carries one dialog-unit width through MapDialogRect, which converts it to
    // pixels in place for the dialog's font.
    CRect column(kControlsColumnUnits, 0, kControlsColumnUnits, 0);
    MapDialogRect(&column);
    plotWidth = column.left - kXyzPlotLeft - 10;
    plotHeight = client.Height() - kPlotBottomRoom;
    rightRoom_ = client.Width() - plotWidth;
    SetGrowingArea(CRect(0, 0, plotWidth + kXyzPlotLeft, plotHeight));
    if (CComboBox* box = GetComboBox(kIdcGamutIntent)) box->SetCurSel(intent);
    if (CComboBox* box = GetComboBox(kIdcGamutPlotKind)) box->SetCurSel(plotKind);
    SetDlgItemText(kIdcGamutLightness, ValuesText({lightness}));
    // Set only after the controls are filled, so change notifications raised by filling them are
    // ignored and the first computation is the one below.
    started_ = true;
    Compute();
    return true;
}

// Works on local results and moves them into the members at the end, so a run that stops halfway
// cannot leave a mixture of old and new gamuts.
void CGamutDlg::Compute() {
    GamutResult profile;
    std::array<GamutResult, kReferenceSpaces.size()> references;
    GamutResult second;
    // One copy serves the profile and the second profile, so both are compared under the same
    // intent.
    const int chosen = intent;
    const bool finished =
        RunWithProgress(this, "Computing gamuts", [&](const WorkProgress& progress) {
            ColourEvaluator evaluator(bytes_);
            profile = ComputeGamut(evaluator, chosen);
            for (size_t i = 0; i < kReferenceSpaces.size(); ++i) {
                // The step total is the reference spaces plus two, for the profile before them and
                // the second profile after them. With three spaces the loop reports 1/5, 2/5 and
                // 3/5, and the end reports 1. A false answer ends the work early.
                if (!progress(double(i + 1) / double(kReferenceSpaces.size() + 2))) return;
                ColourEvaluator reference(ReferenceProfileBytes(kReferenceSpaces[i]));
                // The reference spaces keep the relative colorimetric intent whatever the user
                // picks; another choice affects only the profile and the second profile.
                references[i] = ComputeGamut(reference, INTENT_RELATIVE_COLORIMETRIC);
            }
            // Without a second profile this result stays empty; the list and the painters test
            // secondName to decide whether to show it.
            if (!secondBytes_.empty()) {
                ColourEvaluator other(secondBytes_);
                second = ComputeGamut(other, chosen);
            }
            progress(1.0);
        });
    if (!finished) return;  // the figures of the last complete computation stay
    profileGamut = std::move(profile);
    // The local array hides the member of the same name, hence the explicit this.
    this->references = std::move(references);
    secondGamut = std::move(second);
    ShowFigures();
}

// The entries passed on point into this dialog's members, so Compute must store its results before
// calling this. figureLines is filled even when there is no list box.
void CGamutDlg::ShowFigures() {
    std::vector<NamedGamut> others;
    for (size_t i = 0; i < kReferenceSpaces.size(); ++i)
        others.push_back({ReferenceSpaceName(kReferenceSpaces[i]), &references[i]});
    if (!secondName.empty()) others.push_back({secondName, &secondGamut});
    figureLines = GamutFigureLines({name_, &profileGamut}, others);
    if (CListBox* list = GetListBox(kIdcGamutFigures)) {
        list->ResetContent();
        for (const std::string& line : figureLines) list->AddString(line);
    }
    InvalidateRect(nullptr, true);
}

void CGamutDlg::OnIntent() {
    const CComboBox* box = GetComboBox(kIdcGamutIntent);
    if (!started_ || !box || box->GetCurSel() < 0) return;
    // The row number is used directly as the rendering intent, so the combo box must list the
    // intents in numerical order.
    intent = box->GetCurSel();
    Compute();
}

void CGamutDlg::OnPlotKind() {
    const CComboBox* box = GetComboBox(kIdcGamutPlotKind);
    if (!started_ || !box || box->GetCurSel() < 0) return;
    plotKind = box->GetCurSel();
    // No computation is needed: a GamutResult holds both the xy outline and the slices.
    InvalidateRect(nullptr, true);
}

void CGamutDlg::OnLightness() {
    if (!started_) return;
    std::vector<double> value;
    // A field being typed in may be empty or half a number for a moment; keep the last value.
    if (!ParseValues(GetDlgItemText(kIdcGamutLightness), 1, value)) return;
    // Values outside the L* range leave the plot alone. Typing 150 shows the slice at 1, then at
    // 15, and the final digit changes nothing.
    if (value[0] < 0 || value[0] > 100) return;
    lightness = value[0];
    InvalidateRect(nullptr, true);
}

void CGamutDlg::OnSecondProfile() {
    CFileDialog dialog(true, "icc", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kProfileFilter,
                       this);
    if (dialog.DoModal() != IDOK) return;
    SetSecondProfile(dialog.GetPathName());
}

// The bytes are checked before any member changes, so a refused file leaves the previous second
// profile, its name and its figures in place.
bool CGamutDlg::SetSecondProfile(const std::string& path) {
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    ColourEvaluator other(bytes);
    if (!other.usable()) {
        ShowMessageBox(this, "The profile cannot be evaluated.", "Gamut", MB_OK | MB_ICONWARNING,
                       path + ": " + other.reason());
        return false;
    }
    // Every computation uses the bytes checked here: the file is read once.
    secondBytes_ = std::move(bytes);
    const size_t slash = path.find_last_of('/');
    secondName = slash == std::string::npos ? path : path.substr(slash + 1);
    Compute();
    return true;
}

// The controls' column keeps its width and the plot takes the rest. If the client was 800 wide
// with a plot of 500, rightRoom_ is 300, and a new width of 1000 gives a plot of 700.
void CGamutDlg::OnSize(int cx, int cy) {
    plotWidth = cx - rightRoom_;
    plotHeight = cy - kPlotBottomRoom;
    InvalidateRect(nullptr, true);
}

void CGamutDlg::OnPaint() {
    CPaintDC dc(this);
    if (plotKind == kPlotKindAbSlice)
        PaintSlice(dc);
    else
        PaintChromaticity(dc);
    CDialog::OnPaint();
}

// Draws from back to front: grid, spectral locus, dashed references, second profile, then the
// profile with a two-pixel pen so that the others do not cover it. PaintSlice keeps the same order
// for its outlines.
void CGamutDlg::PaintChromaticity(CDC& dc) {
    CPen gridPen(PS_SOLID, 1, ToColorRef({160, 160, 160}));
    CPen* oldPen = dc.SelectObject(&gridPen);
    const XyzGridLayout grid = LayoutXyzGrid(plotWidth, plotHeight);
    DrawSegments(dc, grid.verticalLines);
    DrawSegments(dc, grid.horizontalLines);
    for (const PlotText& label : grid.xLabels) dc.TextOut(label.x, label.y, label.text);
    for (const PlotText& label : grid.yLabels) dc.TextOut(label.x, label.y, label.text);

    std::vector<PlotPosition> locus;
    for (const LocusRow& row : LocusOutline())
        locus.push_back(ChromaticityToPlot(row.point, plotWidth, plotHeight));
    DrawPolyline(dc, locus);

    for (size_t i = 0; i < references.size(); ++i) {
        CPen pen(PS_DASH, 1, ToColorRef(ReferenceOutlineColour(i)));
        dc.SelectObject(&pen);
        DrawPolyline(dc, OutlineToPlot(references[i].xyOutline, plotWidth, plotHeight));
        // The grid pen goes back in before the loop's pen is destroyed at the closing brace, so
        // the context is not left holding a dead pen. The restore of oldPen at the end does the
        // same for the function's own pens.
        dc.SelectObject(&gridPen);
    }
    if (!secondName.empty()) {
        // The second profile takes the colour after the last reference: with three references it
        // gets index 3.
        CPen pen(PS_SOLID, 1, ToColorRef(ReferenceOutlineColour(references.size())));
        dc.SelectObject(&pen);
        DrawPolyline(dc, OutlineToPlot(secondGamut.xyOutline, plotWidth, plotHeight));
        dc.SelectObject(&gridPen);
    }
    CPen profilePen(PS_SOLID, 2, ToColorRef(kProfileOutlineColour));
    dc.SelectObject(&profilePen);
    DrawPolyline(dc, OutlineToPlot(profileGamut.xyOutline, plotWidth, plotHeight));
    dc.SelectObject(oldPen);
}

void CGamutDlg::PaintSlice(CDC& dc) {
    // The shorter side gives a square, so a* and b* share one scale; a plot of 500 by 400 uses 400
    // pixels each way.
    const int32_t side = std::min(plotWidth, plotHeight);
    CPen axisPen(PS_SOLID, 1, ToColorRef({160, 160, 160}));
    CPen* oldPen = dc.SelectObject(&axisPen);
    const PlotPosition left = AbToPlot(-kAbPlotLimit, 0, side),
                       right = AbToPlot(kAbPlotLimit, 0, side);
    // AbToPlot turns b* upside down for the screen, so bottom lies at y = side and top at y = 0.
    const PlotPosition bottom = AbToPlot(0, -kAbPlotLimit, side),
                       top = AbToPlot(0, kAbPlotLimit, side);
    dc.MoveTo(int(left.x), int(left.y));
    dc.LineTo(int(right.x), int(right.y));
    dc.MoveTo(int(bottom.x), int(bottom.y));
    dc.LineTo(int(top.x), int(top.y));
    dc.TextOut(int(right.x) - 20, int(right.y) + 2, "a*");
    dc.TextOut(int(top.x) + 4, int(top.y), "b*");
    for (size_t i = 0; i < references.size(); ++i) {
        CPen pen(PS_DASH, 1, ToColorRef(ReferenceOutlineColour(i)));
        dc.SelectObject(&pen);
        // The slice is picked at paint time from the current lightness, which is why OnLightness
        // only has to invalidate the window.
        DrawSegments(dc, SliceToPlot(SliceAt(references[i].slices, lightness), side));
        dc.SelectObject(&axisPen);
    }
    if (!secondName.empty()) {
        CPen pen(PS_SOLID, 1, ToColorRef(ReferenceOutlineColour(references.size())));
        dc.SelectObject(&pen);
        DrawSegments(dc, SliceToPlot(SliceAt(secondGamut.slices, lightness), side));
        dc.SelectObject(&axisPen);
    }
    CPen profilePen(PS_SOLID, 2, ToColorRef(kProfileOutlineColour));
    dc.SelectObject(&profilePen);
    DrawSegments(dc, SliceToPlot(SliceAt(profileGamut.slices, lightness), side));
    dc.SelectObject(oldPen);
}
