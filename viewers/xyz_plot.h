// The numbers of the XYZ dialog's chromaticity diagram: chromaticities, the mapping to plot
// pixels, the locus of the pure colours, the sRGB triangle, the display colour of a value and the
// grid.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "model/chromaticity_type.h"
#include "viewers/curve_plot.h"

struct XyzValue {
    double X = 0, Y = 0, Z = 0;
};
struct Chromaticity {
    double x = 0, y = 0;
};

// x = X / s and y = Y / s with s = X + Y + Z; (0.3333, 0.3333) when s is 0.00001 or less.
Chromaticity XyzChromaticity(const XyzValue& value);
// The same without the fallback, for the corners of the sRGB triangle.
Chromaticity CornerChromaticity(const XyzValue& value);

// The fixed settings of the diagram.
inline constexpr double kXyzAxisMax = 1.0;
inline constexpr int32_t kXyzPlotLeft = 20;
inline constexpr int32_t kXyzDivisions = 10;
inline constexpr int32_t kLocusPoints = 37;

// Plot pixels of a chromaticity in a plot of width W and height H (floating point).
struct PlotPosition {
    double x = 0, y = 0;
};
PlotPosition ChromaticityToPlot(const Chromaticity& c, int32_t width, int32_t height);

// One row of the locus of the pure colours outline: its chromaticity and the colour of the segment
// that ends at it.
struct LocusRow {
    Chromaticity point;
    PlotColour colour;
};
// Rows 0-30: 400 to 700 nm in steps of 10 nm; 31-35 on the purple line; 36 closes at 400 nm.
const std::array<LocusRow, kLocusPoints>& LocusOutline();

// The sRGB primaries adapted to D50: red, green, blue.
const std::array<XyzValue, 3>& SrgbPrimaries();

// The colour the point of a value is filled with: a rough XYZ to display RGB conversion,
// negative channels cut to 0 and bright values scaled so that the largest channel is 255.
PlotColour XyzDisplayColour(const XyzValue& value);

// Whether the value the user leaves differs enough from the tag's to be written back: more
// than 0.0001 in any component.
bool XyzChangedEnough(const XyzValue& original, const XyzValue& edited);

// The edit text of a component ("%1.5lf") and the label of a chromaticity ("%lf").
std::string XyzEditText(double value);
std::string ChromaticityText(double value);
// The number an edit's text holds (blanks around it allowed), or nothing while it is on its
// way to one ("", "-", ".", "1e") or is no number at all.
std::optional<double> XyzEditValue(const std::string& text);

// The grid and its axis labels for a plot of width W and height H.
struct XyzGridLayout {
    std::vector<PlotSegment> verticalLines, horizontalLines;
    std::vector<PlotText> xLabels, yLabels;  // the y axis has no label for 0
};
XyzGridLayout LayoutXyzGrid(int32_t width, int32_t height);

// The bounding box of the plotted point at the pixel position of chromaticity c.
struct PointBox {
    int32_t left = 0, top = 0, right = 0, bottom = 0;
    bool operator==(const PointBox&) const = default;
};
PointBox XyzPointBox(const Chromaticity& c, int32_t width, int32_t height);

// The chromaticities of a profile's 'chrm' tag, one per channel, and the box of the square
// mark each is drawn as on the diagram (smaller than the point of the value shown).
std::vector<Chromaticity> ChrmChromaticities(const std::vector<ChromaticityPoint>& points);
inline constexpr int32_t kChrmMarkHalf = 4;
PointBox ChrmMarkBox(const Chromaticity& c, int32_t width, int32_t height);
