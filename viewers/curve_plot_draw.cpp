// The painting of CCurvePlot and of the plots that share its layout, on the windowing layer.
#include <algorithm>

#include "platform/paint_dc.h"
#include "viewers/curve_plot.h"
#include "viewers/plot_colours.h"

namespace {

// The pens in DrawPlotLayout take their colours through here, so the grid and the curves are
// adapted to the window face in force at the time of painting. Texts do not pass through it.
COLORREF ToColorRef(PlotColour c) {
    const PlotColour drawn = OnWindowFace(c);
    return RGB(drawn.red, drawn.green, drawn.blue);
}

void DrawSegment(CDC* dc, const PlotSegment& s) {
    dc->MoveTo(s.x1, s.y1);
    dc->LineTo(s.x2, s.y2);
}

// WidestPlotText and DrawPlotLayout both build their font here. A plot width chosen from measured
// legend texts fits the painted ones only as long as the two use the same font.
void CreatePlotFont(CFont& font) {
    font.CreateFont(12, 0, 0, 0, FW_DONTCARE, false, false, false, DEFAULT_CHARSET,
                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                    FF_ROMAN | DEFAULT_PITCH, nullptr);
}

}  // namespace

int32_t WidestPlotText(CWnd* window, const std::vector<std::string>& texts) {
    CFont font;
    CreatePlotFont(font);
    // Starting from 0 makes an empty list give 0.
    int32_t widest = 0;
    for (const std::string& text : texts)
        widest = std::max(widest, int32_t(TextWidthInFont(window, font, text)));
    return widest;
}

PlotColour OnWindowFace(PlotColour colour) {
    const COLORREF face = GetSysColor(COLOR_3DFACE);
    return ReadableOn(
        colour, {uint8_t(GetRValue(face)), uint8_t(GetGValue(face)), uint8_t(GetBValue(face))});
}

void DrawPlotLayout(CDC* dc, PlotColour gridColour, const std::vector<std::string>& labels,
                    const std::function<CurvePlotLayout(int32_t widestLabel)>& layoutFor) {
    CPen gridPen(PS_SOLID, 1, ToColorRef(gridColour));
    CPen* oldPen = dc->SelectObject(&gridPen);
    CFont font;
    CreatePlotFont(font);
    CFont* oldFont = dc->SelectObject(&font);

    // The labels are measured after the font is selected, because GetTextExtent uses the font the
    // device context holds. The layout needs the result, so it is computed here and not by the
    // caller.
    int32_t widest = 0;
    for (const std::string& label : labels) widest = std::max(widest, dc->GetTextExtent(label).cx);
    const CurvePlotLayout layout = layoutFor(widest);

    // Line i and number i are painted as a pair, so the layout must hold at least as many numbers
    // as lines in each direction.
    for (size_t i = 0; i < layout.verticalLines.size(); ++i) {
        DrawSegment(dc, layout.verticalLines[i]);
        dc->TextOut(layout.xNumbers[i].x, layout.xNumbers[i].y, layout.xNumbers[i].text);
    }
    for (size_t i = 0; i < layout.horizontalLines.size(); ++i) {
        DrawSegment(dc, layout.horizontalLines[i]);
        dc->TextOut(layout.yNumbers[i].x, layout.yNumbers[i].y, layout.yNumbers[i].text);
    }
    for (const PlottedCurve& curve : layout.curves) {
        // Each curve has its own pen, which lives for one pass of the loop. Selecting gridPen
        // again at the end of the pass keeps the device context from holding a pen that has been
        // destroyed.
        CPen pen(PS_SOLID, 1, ToColorRef(curve.colour));
        dc->SelectObject(&pen);
        std::vector<CPoint> points;
        points.reserve(curve.points.size());
        for (const PlotPoint& p : curve.points) points.emplace_back(p.x, p.y);
        dc->Polyline(points);
        DrawSegment(dc, curve.legendLine);
        dc->TextOut(curve.legendText.x, curve.legendText.y, curve.legendText.text);
        dc->SelectObject(&gridPen);
    }
    for (const PlotText& label : layout.labels) dc->TextOut(label.x, label.y, label.text);

    // The font and gridPen are destroyed on return, so the previous objects must be back in the
    // device context before that.
    dc->SelectObject(oldFont);
    dc->SelectObject(oldPen);
}

void CCurvePlot::Draw(CDC* dc) const {
    // The font DrawPlotLayout selects measures the label lines.
    DrawPlotLayout(dc, gridColour, labels, [this, dc](int32_t widest) {
        // This runs inside DrawPlotLayout, while the plot and dc are still alive, so capturing
        // plain pointers is enough.
        return LayoutCurvePlot(*this, widest, [dc](const std::string& text) {
            return int32_t(dc->GetTextExtent(text).cx);
        });
    });
}
