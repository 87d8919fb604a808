/*
 * Compares a profile's gamut with the reference spaces and an optional second profile, as
 * chromaticity outlines or an a*b* slice, beside a list of figures. Compute does the evaluation
 * and fills the gamut members; painting only reads them, so a new plot kind or L* needs just a
 * repaint, while a new intent, black point setting or second profile runs Compute again.
 * OnInitDialog sets up layout and controls before started_ lets the handlers act. Each paint
 * places the legend first, because the plot gets the height left over, and legend entries share
 * their index with the gamuts drawn.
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
#include "viewers/gamut3d_dlg.h"
#include "viewers/gamut_plot.h"

namespace {

// The plot takes the window's left part, up to the controls' column.
constexpr int kControlsColumnUnits = 255;
// Pixels kept below the plot for its numbers. PaintLegend adds them back to reach the bottom of
// the client area, and OnPaint takes them off again above the legend.
constexpr int kPlotBottomRoom = 20;
constexpr const char* kProfileFilter =
    "ICC Profiles (*.icc;*.icm)|*.icc;*.icm|All Files (*.*)|*.*||";

// Lines on the window face, lightened where a dark palette would hide them.
COLORREF ToColorRef(PlotColour c) {
    const PlotColour drawn = OnWindowFace(c);
    return RGB(drawn.red, drawn.green, drawn.blue);
}

// The line is not closed here: an outline closes only if its last point repeats the first.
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

// Gives an empty vector when the file cannot be opened, the same as for an empty file; callers
// cannot tell the two apart.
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
    // Built on the first call and shared by all windows of the class, so entries must not depend
    // on one window's state.
    static const MessageMap map = {
        MapSelChange(kIdcGamutIntent, &CGamutDlg::OnIntent),
        MapSelChange(kIdcGamutPlotKind, &CGamutDlg::OnPlotKind),
        MapEditChange(kIdcGamutLightness, &CGamutDlg::OnLightness),
        MapClicked(kIdcGamutSecondProfile, &CGamutDlg::OnSecondProfile),
        MapClicked(kIdcGamutOpen3d, &CGamutDlg::OnOpen3d),
        MapClicked(kIdcGamutBlackPoint, &CGamutDlg::OnBlackPoint),
    };
    return map;
}

bool CGamutDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("Gamut - " + name_);
    CRect client;
    GetClientRect(&client);
    CRect column(kControlsColumnUnits, 0, kControlsColumnUnits, 0);
    MapDialogRect(&column);
    plotWidth = column.left - kXyzPlotLeft - 10;
    plotHeight = client.Height() - kPlotBottomRoom;
    // What stays beside the plot is measured once, and OnSize takes it off each new width: a
    // client 1000 wide with a plot of 700 leaves 300, so at 1200 the plot gets 900.
    rightRoom_ = client.Width() - plotWidth;
    SetGrowingArea(CRect(0, 0, plotWidth + kXyzPlotLeft, plotHeight));
    // The position in the list is used as the rendering intent number itself, here and in
    // OnIntent, so the entries must stand in the order of the INTENT_ constants.
    if (CComboBox* box = GetComboBox(kIdcGamutIntent)) box->SetCurSel(intent);
    if (CComboBox* box = GetComboBox(kIdcGamutPlotKind)) box->SetCurSel(plotKind);
    SetDlgItemText(kIdcGamutLightness, ValuesText({lightness}));
    // Only set once the controls hold their starting values: a change handler run while they are
    // being filled would otherwise read a half-set dialog back into the members or start a
    // computation early.
    started_ = true;
    Compute();
    return true;
}

// Results gather in locals and are moved to the members only after a finished run, so a stopped
// one returns false and leaves the gamuts and figures on show whole. Callers that changed a
// setting beforehand can use the result to put it back.
bool CGamutDlg::Compute() {
    GamutResult profile;
    std::array<GamutResult, kReferenceSpaces.size()> references;
    GamutResult second;
    const int chosen = intent;
    const bool bpc = blackPointCompensation;
    const bool finished =
        RunWithProgress(this, "Computing gamuts", [&](const WorkProgress& progress) {
            ColourEvaluator evaluator(bytes_, bpc);
            profile = ComputeGamut(evaluator, chosen);
            for (size_t i = 0; i < kReferenceSpaces.size(); ++i) {
                // The steps counted are the profile, each reference and the second profile, hence
                // size + 2. The profile is done by the first call, which reports 1 / (size + 2). A
                // false from progress asks to stop.
                if (!progress(double(i + 1) / double(kReferenceSpaces.size() + 2))) return;
                // References are taken at relative colorimetric whatever intent is chosen, so they
                // stay a fixed yardstick when the profile's own intent changes.
                ColourEvaluator reference(ReferenceProfileBytes(kReferenceSpaces[i]));
                references[i] = ComputeGamut(reference, INTENT_RELATIVE_COLORIMETRIC);
            }
            if (!secondBytes_.empty()) {
                ColourEvaluator other(secondBytes_, bpc);
                second = ComputeGamut(other, chosen);
            }
            progress(1.0);
        });
    if (!finished) return false;
    profileGamut = std::move(profile);
    // The local array hides the member of the same name, so this-> is needed to reach the member.
    this->references = std::move(references);
    secondGamut = std::move(second);
    ShowFigures();
    return true;
}

void CGamutDlg::ShowFigures() {
    // The entries point at the gamut members instead of copying them, so the list must not outlive
    // this call or a later Compute that replaces their contents.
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
    intent = box->GetCurSel();
    Compute();
}

void CGamutDlg::OnPlotKind() {
    const CComboBox* box = GetComboBox(kIdcGamutPlotKind);
    // A negative selection means nothing is chosen in the list; the last plot kind then stays.
    if (!started_ || !box || box->GetCurSel() < 0) return;
    plotKind = box->GetCurSel();
    InvalidateRect(nullptr, true);
}

void CGamutDlg::OnLightness() {
    if (!started_) return;
    std::vector<double> value;
    // A field being typed in may be empty or half a number for a moment; keep the last value.
    if (!ParseValues(GetDlgItemText(kIdcGamutLightness), 1, value)) return;
    // A value outside 0 to 100 is ignored like an unreadable one. Typing 150 passes through 1 and
    // 15, and the slice then stays at 15.
    if (value[0] < 0 || value[0] > 100) return;
    lightness = value[0];
    InvalidateRect(nullptr, true);
}

void CGamutDlg::OnBlackPoint() {
    const CButton* check = GetButton(kIdcGamutBlackPoint);
    if (!started_ || !check) return;
    // The member has to change before Compute, which reads the setting from there and not from the
    // check box.
    blackPointCompensation = check->GetCheck() == BST_CHECKED;
    if (Compute()) return;
    // Stopped: the figures shown are still those of the other setting.
    blackPointCompensation = !blackPointCompensation;
    GetButton(kIdcGamutBlackPoint)->SetCheck(blackPointCompensation ? BST_CHECKED : BST_UNCHECKED);
}

void CGamutDlg::OnOpen3d() {
    // The solid opens on what this window shows: intent, compensation, L* and second profile.
    CGamut3dDlg solid(bytes_, name_, this);
    solid.intent = intent;
    solid.blackPointCompensation = blackPointCompensation;
    solid.lightness = lightness;
    solid.showSlice = plotKind == kPlotKindAbSlice;
    if (!secondBytes_.empty()) solid.SetSecondProfileBytes(secondBytes_, secondName);
    solid.DoModal();
}

void CGamutDlg::OnSecondProfile() {
    CFileDialog dialog(true, "icc", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kProfileFilter,
                       this);
    if (dialog.DoModal() != IDOK) return;
    SetSecondProfile(dialog.GetPathName());
}

// No member is touched until the new bytes prove usable, so a refused file leaves the earlier
// second profile in place.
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

// Only the layout changes here; the gamuts do not depend on the window's size, so no computation
// is needed.
void CGamutDlg::OnSize(int cx, int cy) {
    plotWidth = cx - rightRoom_;
    plotHeight = cy - kPlotBottomRoom;
    InvalidateRect(nullptr, true);
}

// Entry k gives the pen for outline k in PaintChromaticity and for gamut k in PaintSlice: the
// profile, the references in the order of kReferenceSpaces, then the second profile if it has a
// name. A change of order or condition must be made in all three places, or lines get the wrong
// colour or the index runs past the end.
std::vector<GamutLegendEntry> CGamutDlg::Legend() const {
    const COLORREF text = GetSysColor(COLOR_WINDOWTEXT);
    std::vector<GamutLegendEntry> entries;
    entries.push_back(
        {name_,
         {uint8_t(GetRValue(text)), uint8_t(GetGValue(text)), uint8_t(GetBValue(text))},
         PS_SOLID,
         2});
    for (size_t i = 0; i < kReferenceSpaces.size(); ++i)
        entries.push_back(
            {ReferenceSpaceName(kReferenceSpaces[i]), ReferenceOutlineColour(i), PS_DASH, 1});
    if (!secondName.empty())
        entries.push_back(
            {secondName, ReferenceOutlineColour(kReferenceSpaces.size()), PS_SOLID, 1});
    return entries;
}

void CGamutDlg::OnPaint() {
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(GetSysColor(COLOR_WINDOWTEXT));
    const std::vector<GamutLegendEntry> legend = Legend();
    // The number of legend rows decides the plot's height, so the legend comes first. With
    // plotHeight 500 and two rows of 18 pixels, the legend starts at 500 + 20 - 36 = 484 and the
    // plot is 464 high.
    const int32_t legendTop = PaintLegend(dc, legend);
    // The plot and its numbers take what the legend leaves.
    const int32_t height = std::max<int32_t>(legendTop - kPlotBottomRoom, 1);
    if (plotKind == kPlotKindAbSlice)
        PaintSlice(dc, height, legend);
    else
        PaintChromaticity(dc, height, legend);
    CDialog::OnPaint();
}

int32_t CGamutDlg::PaintLegend(CDC& dc, const std::vector<GamutLegendEntry>& legend) {
    const int32_t width = plotWidth + kXyzPlotLeft;
    // The widest text that still fits on a row together with its sample line and the gap of 4
    // pixels.
    const int32_t room = std::max<int32_t>(width - kLegendSampleWidth - 4, 1);
    std::vector<std::string> texts;
    std::vector<int32_t> widths;
    for (const GamutLegendEntry& entry : legend) {
        texts.push_back(ElidedToWidth(dc, entry.name, room));
        widths.push_back(dc.GetTextExtent(texts.back()).cx);
    }
    const std::vector<LegendPlace> places = LayoutLegend(widths, width);
    const int32_t rowHeight = dc.GetTextExtent("Ag").cy + 2;
    const int32_t top = plotHeight + kPlotBottomRoom - LegendRows(places) * rowHeight;
    // Rebuilt on each paint, so that ToolTipAt tests the places last drawn, and marked as cut only
    // where the name was shortened.
    legendSpots.clear();
    for (size_t i = 0; i < legend.size(); ++i) {
        const int32_t y = top + places[i].row * rowHeight;
        legendSpots.push_back(
            {CRect(places[i].x, y, places[i].x + kLegendSampleWidth + 4 + widths[i], y + rowHeight),
             legend[i].name, texts[i] != legend[i].name});
        CPen pen(legend[i].style, legend[i].width, ToColorRef(legend[i].colour));
        CPen* old = dc.SelectObject(&pen);
        dc.MoveTo(places[i].x, y + rowHeight / 2);
        dc.LineTo(places[i].x + kLegendSampleWidth, y + rowHeight / 2);
        // The pen is destroyed at the end of each round and must not be selected in the device
        // context then, so the old one goes back first.
        dc.SelectObject(old);
        dc.TextOut(places[i].x + kLegendSampleWidth + 4, y, texts[i]);
    }
    return top;
}

// Only shortened names give a tip; elsewhere the text is empty, since the legend already shows the
// whole name.
std::string CGamutDlg::ToolTipAt(int x, int y) const {
    for (const LegendSpot& spot : legendSpots)
        if (spot.cut && spot.place.Contains(x, y)) return spot.name;
    return {};
}

// Takes characters from the middle, one at a time from the longer half and from the head when both
// are equal: abcdefgh becomes abc...efgh, then abc...fgh, then ab...fgh. It stops at the first
// text that fits, or at the bare dots once both halves are used up, even if those are still too
// wide.
std::string CGamutDlg::ElidedToWidth(CDC& dc, const std::string& text, int32_t width) {
    if (dc.GetTextExtent(text).cx <= width) return text;
    // Both ends stay: a file name's start and its extension tell it apart.
    std::string head = text.substr(0, text.size() / 2), tail = text.substr(text.size() / 2);
    std::string shown;
    do {
        if (head.size() >= tail.size() && !head.empty())
            head.pop_back();
        else if (!tail.empty())
            tail.erase(0, 1);
        shown = head + "..." + tail;
    } while ((!head.empty() || !tail.empty()) && dc.GetTextExtent(shown).cx > width);
    return shown;
}

void CGamutDlg::PaintChromaticity(CDC& dc, int32_t height,
                                  const std::vector<GamutLegendEntry>& legend) {
    CPen gridPen(PS_SOLID, 1, ToColorRef({160, 160, 160}));
    CPen* oldPen = dc.SelectObject(&gridPen);
    // The grid and its labels are drawn before the clipping below, because the numbers stand
    // outside the diagram and would be cut off.
    const XyzGridLayout grid = LayoutXyzGrid(plotWidth, height);
    DrawSegments(dc, grid.verticalLines);
    DrawSegments(dc, grid.horizontalLines);
    for (const PlotText& label : grid.xLabels) dc.TextOut(label.x, label.y, label.text);
    for (const PlotText& label : grid.yLabels) dc.TextOut(label.x, label.y, label.text);

    // Outlines that reach past the diagram (a Lab identity holds every colour) stop at its
    // edges instead of running across the controls.
    dc.IntersectClipRect(kXyzPlotLeft, 0, kXyzPlotLeft + plotWidth + 1, height + 1);
    std::vector<PlotPosition> locus;
    for (const LocusRow& row : LocusOutline())
        locus.push_back(ChromaticityToPlot(row.point, plotWidth, height));
    DrawPolyline(dc, locus);

    std::vector<const std::vector<XyPoint>*> outlines = {&profileGamut.xyOutline};
    for (const GamutResult& reference : references) outlines.push_back(&reference.xyOutline);
    if (!secondName.empty()) outlines.push_back(&secondGamut.xyOutline);
    // The profile's outline last, over the others.
    for (size_t k = outlines.size(); k-- > 0;) {
        CPen pen(legend[k].style, legend[k].width, ToColorRef(legend[k].colour));
        dc.SelectObject(&pen);
        DrawPolyline(dc, OutlineToPlot(*outlines[k], plotWidth, height));
        dc.SelectObject(&gridPen);
    }
    // Lifts the clipping, so that what is painted later in this device context is not cut to the
    // diagram.
    dc.SelectClipRgn(nullptr);
    dc.SelectObject(oldPen);
}

void CGamutDlg::PaintSlice(CDC& dc, int32_t height, const std::vector<GamutLegendEntry>& legend) {
    // A square plot gives a* and b* the same scale, so distances from the neutral axis compare in
    // all directions.
    const int32_t side = std::min(plotWidth, height);
    std::vector<const GamutSlices*> gamuts = {&profileGamut.slices};
    for (const GamutResult& reference : references) gamuts.push_back(&reference.slices);
    if (!secondName.empty()) gamuts.push_back(&secondGamut.slices);
    // The limit is taken from the stored slices without regard to the chosen L*, so the axes keep
    // their scale while the lightness is changed.
    abLimit = AbPlotLimit(gamuts);

    CPen axisPen(PS_SOLID, 1, ToColorRef({160, 160, 160}));
    CPen* oldPen = dc.SelectObject(&axisPen);
    const PlotPosition left = AbToPlot(-abLimit, 0, side, abLimit),
                       right = AbToPlot(abLimit, 0, side, abLimit);
    const PlotPosition bottom = AbToPlot(0, -abLimit, side, abLimit),
                       top = AbToPlot(0, abLimit, side, abLimit);
    dc.MoveTo(int(left.x), int(left.y));
    dc.LineTo(int(right.x), int(right.y));
    dc.MoveTo(int(bottom.x), int(bottom.y));
    dc.LineTo(int(top.x), int(top.y));
    const AbAxisNumbers numbers = LayoutAbAxisNumbers(side, abLimit);
    for (const AbAxisNumber& n : numbers.a) {
        dc.MoveTo(n.x, n.y - kAbTickHalf);
        // LineTo leaves out its end point, so the extra pixel makes the tick reach equally far on
        // both sides of the axis.
        dc.LineTo(n.x, n.y + kAbTickHalf + 1);
        dc.TextOut(n.x - dc.GetTextExtent(n.text).cx / 2, n.y + kAbTickHalf + 1, n.text);
    }
    for (const AbAxisNumber& n : numbers.b) {
        const CSize extent = dc.GetTextExtent(n.text);
        dc.MoveTo(n.x - kAbTickHalf, n.y);
        dc.LineTo(n.x + kAbTickHalf + 1, n.y);
        dc.TextOut(n.x + kAbTickHalf + 3, n.y - extent.cy / 2, n.text);
    }
    const CSize aExtent = dc.GetTextExtent("a*");
    dc.TextOut(int(right.x) - aExtent.cx - 2, int(right.y) - aExtent.cy - 2, "a*");
    dc.TextOut(int(top.x) + kAbTickHalf + 3, int(top.y), "b*");

    dc.IntersectClipRect(0, 0, side + 1, side + 1);
    for (size_t k = gamuts.size(); k-- > 0;) {
        CPen pen(legend[k].style, legend[k].width, ToColorRef(legend[k].colour));
        dc.SelectObject(&pen);
        // The slice is cut from the stored data at paint time, which is why OnLightness only has
        // to repaint.
        DrawSegments(dc, SliceToPlot(SliceAt(*gamuts[k], lightness), side, abLimit));
        // Selects the axis pen again before this round's pen is destroyed.
        dc.SelectObject(&axisPen);
    }
    dc.SelectClipRgn(nullptr);
    dc.SelectObject(oldPen);
}
