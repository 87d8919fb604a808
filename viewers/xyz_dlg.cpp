/*
 * Lets the user edit an XYZ value and paints its chromaticity on the x,y diagram. A usable edit
 * goes through OnEdit into working, then ShowChromaticity derives the chromaticity, updates its
 * texts and requests a repaint. OnPaint draws from that stored state and from the plot size and
 * locus pixels that SizePlot sets, so SizePlot has to run before the first paint and after each
 * change of size.
 */
#include "viewers/xyz_dlg.h"

#include <optional>
#include <utility>

#include "platform/display_profile.h"
#include "platform/paint_dc.h"
#include "viewers/curve_dlg.h"
#include "viewers/data_folder_path.h"

namespace {

constexpr int kPlotRightRoom = 150;
constexpr int kPlotBottomRoom = 20;

// Lines on the window face; the point's own fill keeps its exact colour.
COLORREF ToColorRef(PlotColour c) {
    const PlotColour drawn = OnWindowFace(c);
    return RGB(drawn.red, drawn.green, drawn.blue);
}

CPoint Pixel(const PlotPosition& p) {
    // The casts drop the fraction rather than round it.
    return {int(p.x), int(p.y)};
}

void DrawSegment(CDC& dc, const PlotSegment& s) {
    dc.MoveTo(s.x1, s.y1);
    dc.LineTo(s.x2, s.y2);
}

}  // namespace

// Members are initialised in the order they are declared, so working must stay declared before
// chromaticity, which is computed from it.
CcieXYZDlg::CcieXYZDlg(double X, double Y, double Z, const char* text, CWnd* parent)
    : CDialog(IDD_CIE_XYZ, parent),
      exchangeX(X),
      exchangeY(Y),
      exchangeZ(Z),
      working{X, Y, Z},
      caption(text ? CutText(text, kMaxViewerCaption) : std::string("XYZ Data")),
      chromaticity(XyzChromaticity(working)) {}

const MessageMap& CcieXYZDlg::GetMessageMap() const {
    // One map serves all instances, as it holds member function pointers and no object.
    static const MessageMap map = {
        MapEditChange(kIdcXyzX, &CcieXYZDlg::OnEditX),
        MapEditChange(kIdcXyzY, &CcieXYZDlg::OnEditY),
        MapEditChange(kIdcXyzZ, &CcieXYZDlg::OnEditZ),
    };
    return map;
}

// The exchange values are kept apart from working, which takes edits only through OnEdit.
void CcieXYZDlg::DoDataExchange(CDataExchange* dx) {
    DDX_Text(dx, kIdcXyzX, exchangeX);
    DDX_Text(dx, kIdcXyzY, exchangeY);
    DDX_Text(dx, kIdcXyzZ, exchangeZ);
}

bool CcieXYZDlg::OnInitDialog() {
    // The base fills the edits while started_ is still false, so OnEdit ignores those
    // notifications and working keeps its unrounded values until the texts are set below.
    CDialog::OnInitDialog();
    display = DisplayColours(DisplayProfileBytes(this));
    started_ = true;
    SetWindowText(caption);
    CRect client;
    GetClientRect(&client);
    // Comes before SetGrowingArea, which needs the plot size it computes.
    SizePlot(client.Width(), client.Height());
    SetGrowingArea(CRect(0, 0, plotWidth, plotHeight));
    ShowChromaticity();
    // These raise the edits' notifications: from here on the working value holds the values
    // as shown, rounded to five decimals.
    SetDlgItemText(kIdcXyzX, XyzEditText(working.X));
    SetDlgItemText(kIdcXyzY, XyzEditText(working.Y));
    SetDlgItemText(kIdcXyzZ, XyzEditText(working.Z));
    return true;
}

void CcieXYZDlg::SizePlot(int cx, int cy) {
    // The margins leave room for the fields at the right and a strip below: a client area of 650
    // by 520 gives a plot of 500 by 500.
    plotWidth = cx - kPlotRightRoom;
    plotHeight = cy - kPlotBottomRoom;
    // Kept in pixels so that painting need not convert the outline again; the points are stale if
    // the plot size changes without this loop.
    for (int32_t i = 0; i < kLocusPoints; ++i)
        locusPixels[size_t(i)] =
            ChromaticityToPlot(LocusOutline()[size_t(i)].point, plotWidth, plotHeight);
}

void CcieXYZDlg::OnSize(int cx, int cy) {
    // The diagram takes the window's new room; the fields beside it keep to the right edge.
    SizePlot(cx, cy);
    // Every plotted position depends on the size, so the whole window is redrawn, background
    // included.
    InvalidateRect(nullptr, true);
}

// The three handlers differ only in the component and the field they pass, which must belong
// together.
void CcieXYZDlg::OnEditX() {
    OnEdit(&XyzValue::X, kIdcXyzX);
}
void CcieXYZDlg::OnEditY() {
    OnEdit(&XyzValue::Y, kIdcXyzY);
}
void CcieXYZDlg::OnEditZ() {
    OnEdit(&XyzValue::Z, kIdcXyzZ);
}

// A keystroke may leave the field on its way to a number ("", "-", "."): the value and the
// plot follow the field only while it holds one, and the field is checked on OK.
void CcieXYZDlg::OnEdit(double XyzValue::*component, int id) {
    if (!started_) return;
    const std::optional<double> value = XyzEditValue(GetDlgItemText(id));
    // Text that is not yet a number leaves working, the chromaticity and the plot at the last good
    // value.
    if (!value) return;
    working.*component = *value;
    ShowChromaticity();
}

void CcieXYZDlg::OnOK() {
    // A field left empty keeps the value it had.
    const std::pair<int, double XyzValue::*> fields[] = {
        {kIdcXyzX, &XyzValue::X}, {kIdcXyzY, &XyzValue::Y}, {kIdcXyzZ, &XyzValue::Z}};
    for (const auto& [id, component] : fields) {
        // A field of blanks counts as empty and gets the text of its last good value, before the
        // base's OnOK runs, so that it holds a number by then.
        if (GetDlgItemText(id).find_first_not_of(" \t") == std::string::npos)
            SetDlgItemText(id, XyzEditText(working.*component));
    }
    CDialog::OnOK();
}

// Has to follow each change of working, as the chromaticity is stored and not derived while
// painting.
void CcieXYZDlg::ShowChromaticity() {
    chromaticity = XyzChromaticity(working);
    SetDlgItemText(kIdcChromaticityX, ChromaticityText(chromaticity.x));
    SetDlgItemText(kIdcChromaticityY, ChromaticityText(chromaticity.y));
    InvalidateRect(nullptr, true);
}

std::array<uint8_t, 3> CcieXYZDlg::PointFill() const {
    // Computed from working on each call, so the fill follows every accepted edit.
    return display.FromXyz(working.X, working.Y, working.Z);
}

void CcieXYZDlg::OnPaint() {
    CPaintDC dc(this);
    CPen gridPen(PS_SOLID, 1, ToColorRef(gridColour));
    // The original pen, like the font and brush later, is kept to be put back at the end; the
    // local objects are destroyed before dc and must not still be selected in it.
    CPen* oldPen = dc.SelectObject(&gridPen);
    CFont font;
    font.CreateFont(11, 0, 0, 0, FW_DONTCARE, false, false, false, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    FF_ROMAN | DEFAULT_PITCH, nullptr);
    CFont* oldFont = dc.SelectObject(&font);

    const XyzGridLayout grid = LayoutXyzGrid(plotWidth, plotHeight);
    // Lines and labels are paired by index, so the layout must give a label for each vertical
    // line.
    for (size_t i = 0; i < grid.verticalLines.size(); ++i) {
        DrawSegment(dc, grid.verticalLines[i]);
        dc.TextOut(grid.xLabels[i].x, grid.xLabels[i].y, grid.xLabels[i].text);
    }
    for (const PlotSegment& line : grid.horizontalLines) DrawSegment(dc, line);
    for (const PlotText& label : grid.yLabels) dc.TextOut(label.x, label.y, label.text);

    dc.MoveTo(Pixel(locusPixels[0]));
    for (int32_t i = 1; i < kLocusPoints; ++i) {
        // The segment takes the colour of the point it ends at, so the first point's colour is not
        // used.
        CPen pen(PS_SOLID, 1, ToColorRef(LocusOutline()[size_t(i)].colour));
        dc.SelectObject(&pen);
        dc.LineTo(Pixel(locusPixels[size_t(i)]));
        // The segment's pen is destroyed at the end of this pass, so another one has to be
        // selected first.
        dc.SelectObject(&gridPen);
    }

    CPen dashed(PS_DASH, 1, ToColorRef(gridColour));
    dc.SelectObject(&dashed);
    const auto& primaries = SrgbPrimaries();
    CPoint corners[4];
    for (size_t i = 0; i < 3; ++i)
        corners[i] =
            Pixel(ChromaticityToPlot(CornerChromaticity(primaries[i]), plotWidth, plotHeight));
    // Repeating the first corner closes the triangle with the third line.
    corners[3] = corners[0];
    dc.MoveTo(corners[0]);
    for (size_t i = 1; i < 4; ++i) dc.LineTo(corners[i]);

    CPen outline(PS_SOLID, 2, ToColorRef(PlotColour{0, 0, 0}));
    dc.SelectObject(&outline);
    const auto [red, green, blue] = PointFill();
    CBrush fill(RGB(red, green, blue));
    CBrush* oldBrush = dc.SelectObject(&fill);
    // The hollow brush leaves the diagram visible inside the square marks. oldBrush was saved by
    // the selection before it, so it still holds the original brush.
    dc.SelectStockObject(NULL_BRUSH);
    for (const Chromaticity& c : profileChromaticities) {
        const PointBox mark = ChrmMarkBox(c, plotWidth, plotHeight);
        dc.Rectangle(mark.left, mark.top, mark.right, mark.bottom);
    }
    // Brings back the solid brush for the value's own point, which is drawn last and so lies over
    // the marks.
    dc.SelectObject(&fill);
    const PointBox box = XyzPointBox(chromaticity, plotWidth, plotHeight);
    dc.Ellipse(box.left, box.top, box.right, box.bottom);

    dc.SelectObject(oldBrush);
    dc.SelectObject(oldFont);
    dc.SelectObject(oldPen);
    CDialog::OnPaint();
}
