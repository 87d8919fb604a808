// What the 3D gamut window draws, as plain functions: the turn and zoom of the view, Lab seen
// through it on the window, the shaded triangles of the solid in the painter's order (far to
// near) with a second gamut's edges among them, the axes with their ticks, and a slice at L*.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/gamut_mesh.h"
#include "viewers/curve_plot.h"
#include "viewers/xyz_plot.h"

// Degrees: the turn about the L* axis (0: a* to the right, b* away from the viewer) and the
// height of the eye above the a*b* plane (90: looking down the L* axis).
struct Gamut3dView {
    double yaw = -35;
    double pitch = 25;
    double zoom = 1;
    bool operator==(const Gamut3dView&) const = default;
};
inline constexpr Gamut3dView kGamut3dStartView{};
// A turn by the arrow keys, and by dragging, in degrees.
inline constexpr double kGamut3dKeyTurn = 5;
inline constexpr double kGamut3dDegreesPerPixel = 0.5;
inline constexpr double kGamut3dPitchLimit = 90;
// Each +/- key or wheel notch zooms by this factor, within these bounds.
inline constexpr double kGamut3dZoomStep = 1.25;
inline constexpr double kGamut3dMinZoom = 0.25;
inline constexpr double kGamut3dMaxZoom = 16;
// At zoom 1 the smaller side of the window spans this many CIELAB units, about the middle grey
// (L* 50, a* 0, b* 0): the widest display gamuts fit.
inline constexpr double kGamut3dSpan = 300;
inline constexpr double kGamut3dCentreL = 50;

// The view turned by degrees (yaw wrapped to -180..180, pitch held within the limit), zoomed by
// notches of kGamut3dZoomStep (within its bounds).
Gamut3dView TurnedView(const Gamut3dView& view, double yawDegrees, double pitchDegrees);
Gamut3dView ZoomedView(const Gamut3dView& view, int notches);
// The view after a key (VK_*): arrows turn, + and = zoom in, - zooms out, Home and 0 go back
// to the start view; false for a key of none of these.
bool ViewAfterKey(const Gamut3dView& view, int virtualKey, Gamut3dView& after);
// The view after a drag of the mouse by dx, dy pixels from where it started as view.
Gamut3dView DraggedView(const Gamut3dView& start, int dx, int dy);

// A Lab point seen in the view on a window of width x height pixels: its pixel (y down) and
// its depth (larger is farther from the eye).
struct ViewPoint {
    double x = 0, y = 0, depth = 0;
};
ViewPoint ProjectLab(const LabPoint& p, const Gamut3dView& view, int32_t width, int32_t height);
// Whether a triangle counter-clockwise seen from outside faces the eye.
bool FacesViewer(const LabPoint& p, const LabPoint& q, const LabPoint& r, const Gamut3dView& view);

// Light falls from over the viewer's left shoulder; a face turned away from it keeps this much
// of its colour, so that no side of the solid goes black.
inline constexpr double kGamut3dAmbient = 0.4;
// The colour of a face of mean vertex colour colour whose outward normal is normal (L*, a*, b*).
PlotColour ShadedColour(const PlotColour& colour, const LabPoint& normal, const Gamut3dView& view);

struct SceneTriangle {
    std::array<PlotPosition, 3> points;
    PlotColour colour;
    double depth = 0;
};
struct SceneSegment {
    PlotPosition from, to;
    double depth = 0;
};
// What is painted, in order: each entry is a triangle of the solid or an edge of the second
// gamut's wireframe, far to near.
struct SceneItem {
    bool triangle = true;
    size_t index = 0;
};
struct Gamut3dScene {
    std::vector<SceneTriangle> triangles;  // facing the eye only
    std::vector<SceneSegment> edges;
    std::vector<SceneItem> order;
};
// The solid of mesh and the edges of wire (may be null) in the view on width x height pixels.
Gamut3dScene BuildScene(const GamutMesh& mesh, const GamutMesh* wire, const Gamut3dView& view,
                        int32_t width, int32_t height);

// The axes through the middle grey: L* from 0 to 100, a* and b* from -kGamut3dAxisReach to
// +kGamut3dAxisReach at L* 50, each with ticks every kGamut3dTickStep (L* every 25), the
// numbers beside the ticks and the name at the positive end.
inline constexpr double kGamut3dAxisReach = 130;
inline constexpr double kGamut3dTickStep = 50;
inline constexpr double kGamut3dLightnessTickStep = 25;
inline constexpr double kGamut3dTickLength = 3;  // CIELAB units either side
struct AxisLabel {
    PlotPosition at;  // where the text's middle stands
    std::string text;
};
struct Gamut3dAxes {
    std::vector<SceneSegment> lines;  // the axes and their ticks
    std::vector<AxisLabel> labels;    // the names (L*, a*, b*) and the numbers
};
Gamut3dAxes BuildAxes(const Gamut3dView& view, int32_t width, int32_t height);

// The cross-section of the gamut at L* as segments in the view, where the slice plane cuts it.
std::vector<SceneSegment> SliceInView(const std::vector<AbSegment>& slice, double lightness,
                                      const Gamut3dView& view, int32_t width, int32_t height);
