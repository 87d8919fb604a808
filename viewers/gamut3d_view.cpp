/*
 * Turns Lab geometry into screen geometry for a view made of two angles and a zoom, keeping no
 * state between calls. Keys and drags yield a new view through TurnedView and ZoomedView, which
 * enforce the limits. ProjectLab then places points by a parallel projection, so depth decides
 * what covers what but does not shrink distant parts. BuildScene uses it to cull, shade and sort
 * the solid together with the wireframe, while BuildAxes and SliceInView return segments that stay
 * out of that sort, leaving the caller to choose when to paint them.
 */
#include "viewers/gamut3d_view.h"

#include <algorithm>
#include <cmath>

#include "platform/win_types.h"

namespace {

constexpr double kPi = 3.14159265358979323846;
// The light's direction in the view's frame (right, up, towards the eye), before normalising.
constexpr double kLightRight = -0.35, kLightUp = 0.5, kLightTowards = 0.8;

double Radians(double degrees) {
    return degrees * kPi / 180.0;
}

// A vector of the frame (a*, b*, L* - 50) in the view's frame: right, up, depth.
struct Turned {
    double right, up, depth;
};
// Yaw turns a* and b* about the L* axis first, then pitch tips the result towards the eye; in the
// other order the L* axis could lean sideways on the window. At yaw 0 and pitch 90, up is b and
// depth is -l, so lighter points are nearer.
Turned Turn(double a, double b, double l, const Gamut3dView& view) {
    const double yaw = Radians(view.yaw), pitch = Radians(view.pitch);
    const double x = a * std::cos(yaw) - b * std::sin(yaw);
    const double y = a * std::sin(yaw) + b * std::cos(yaw);
    return {x, y * std::sin(pitch) + l * std::cos(pitch),
            y * std::cos(pitch) - l * std::sin(pitch)};
}

// The outward normal of a triangle counter-clockwise seen from outside, by its components.
LabPoint Normal(const LabPoint& p, const LabPoint& q, const LabPoint& r) {
    // The result is not of unit length: it is twice the triangle's area, and zero when the corners
    // lie in one line, so callers have to take its length into account.
    const double ua = q.a - p.a, ub = q.b - p.b, ul = q.L - p.L;
    const double va = r.a - p.a, vb = r.b - p.b, vl = r.L - p.L;
    // The cross product in (a*, b*, L*), a turn of (L*, a*, b*) that keeps its handedness.
    return {ua * vb - ub * va, ub * vl - ul * vb, ul * va - ua * vl};
}

// Pixels per CIELAB unit: 600 x 400 pixels at zoom 1 give 400 / 300, about 1.33. The floor of 1
// keeps the scale positive when the window has no width or height.
double Scale(const Gamut3dView& view, int32_t width, int32_t height) {
    return view.zoom * double(std::max(std::min(width, height), 1)) / kGamut3dSpan;
}

SceneSegment Segment(const LabPoint& p, const LabPoint& q, const Gamut3dView& view, int32_t width,
                     int32_t height) {
    const ViewPoint a = ProjectLab(p, view, width, height), b = ProjectLab(q, view, width, height);
    // One depth, that of the middle, stands for the whole segment; BuildScene sorts the
    // wireframe's edges by it.
    return {{a.x, a.y}, {b.x, b.y}, (a.depth + b.depth) / 2};
}

AxisLabel Label(const LabPoint& p, std::string text, const Gamut3dView& view, int32_t width,
                int32_t height) {
    const ViewPoint v = ProjectLab(p, view, width, height);
    return {{v.x, v.y}, std::move(text)};
}

std::string Number(double value) {
    return std::to_string(std::lround(value));
}

}  // namespace

Gamut3dView TurnedView(const Gamut3dView& view, double yawDegrees, double pitchDegrees) {
    Gamut3dView turned = view;
    // The remainder lies in -180..180 with both ends possible, so 180 is folded to -180 to give
    // each direction a single yaw: 175 + 5 becomes -180, and 175 + 10 becomes -175.
    turned.yaw = std::remainder(view.yaw + yawDegrees, 360.0);
    if (turned.yaw >= 180) turned.yaw -= 360;
    turned.pitch = std::clamp(view.pitch + pitchDegrees, -kGamut3dPitchLimit, kGamut3dPitchLimit);
    return turned;
}

Gamut3dView ZoomedView(const Gamut3dView& view, int notches) {
    Gamut3dView zoomed = view;
    // Negative notches divide. One in and one out cancel unless a bound cuts in: at 16 one notch
    // in stays at 16, and one out then gives 12.8.
    zoomed.zoom = std::clamp(view.zoom * std::pow(kGamut3dZoomStep, notches), kGamut3dMinZoom,
                             kGamut3dMaxZoom);
    return zoomed;
}

// On false, after is left as it was, so callers must test the result before using it.
bool ViewAfterKey(const Gamut3dView& view, int virtualKey, Gamut3dView& after) {
    switch (virtualKey) {
        case VK_LEFT:
            after = TurnedView(view, -kGamut3dKeyTurn, 0);
            return true;
        case VK_RIGHT:
            after = TurnedView(view, kGamut3dKeyTurn, 0);
            return true;
        case VK_UP:
            after = TurnedView(view, 0, kGamut3dKeyTurn);
            return true;
        case VK_DOWN:
            after = TurnedView(view, 0, -kGamut3dKeyTurn);
            return true;
        case VK_ADD:
        case VK_OEM_PLUS:
            after = ZoomedView(view, 1);
            return true;
        case VK_SUBTRACT:
            after = ZoomedView(view, -1);
            return true;
        case VK_HOME:
        case '0':
            after = kGamut3dStartView;
            return true;
        default:
            return false;
    }
}

// dx and dy count from the start of the drag, not from the last move, so start must stay the same
// view throughout: 10 pixels to the right are 5 degrees however many moves they took.
Gamut3dView DraggedView(const Gamut3dView& start, int dx, int dy) {
    // The solid follows the hand: dragging right turns its front to the right, dragging down
    // tips its top towards the viewer.
    return TurnedView(start, dx * kGamut3dDegreesPerPixel, dy * kGamut3dDegreesPerPixel);
}

ViewPoint ProjectLab(const LabPoint& p, const Gamut3dView& view, int32_t width, int32_t height) {
    const Turned t = Turn(p.a, p.b, p.L - kGamut3dCentreL, view);
    const double scale = Scale(view, width, height);
    // Pixel y grows downwards, so up is subtracted. Depth stays in CIELAB units whatever the zoom.
    return {width / 2.0 + scale * t.right, height / 2.0 - scale * t.up, t.depth};
}

bool FacesViewer(const LabPoint& p, const LabPoint& q, const LabPoint& r, const Gamut3dView& view) {
    const LabPoint n = Normal(p, q, r);
    // A face seen edge on shows nothing; the rounding of the turn must not make it show.
    const double length = std::sqrt(n.L * n.L + n.a * n.a + n.b * n.b);
    // Depth grows away from the eye, so a normal pointing at the viewer has a negative one. The
    // tolerance is scaled by the length because the normal grows with the triangle's area; a
    // triangle without area fails the strict comparison and is dropped.
    return Turn(n.a, n.b, n.L, view).depth < -1e-9 * length;
}

PlotColour ShadedColour(const PlotColour& colour, const LabPoint& normal, const Gamut3dView& view) {
    const Turned n = Turn(normal.a, normal.b, normal.L, view);
    const double length = std::sqrt(n.right * n.right + n.up * n.up + n.depth * n.depth);
    const double light =
        std::sqrt(kLightRight * kLightRight + kLightUp * kLightUp + kLightTowards * kLightTowards);
    // A normal of zero length has no direction, so it gets the ambient share alone instead of a
    // division by zero.
    double lambert = 0;
    if (length > 0)
        lambert =
            std::max(0.0, (n.right * kLightRight + n.up * kLightUp - n.depth * kLightTowards) /
                              (length * light));
    // A face turned straight at the eye has lambert 0.8 / 1.006, about 0.795, and shade 0.4 + 0.6
    // * 0.795, about 0.877: a channel of 200 becomes 175.
    const double shade = kGamut3dAmbient + (1 - kGamut3dAmbient) * lambert;
    const auto scaled = [shade](uint8_t c) { return uint8_t(std::lround(c * shade)); };
    return {scaled(colour.red), scaled(colour.green), scaled(colour.blue)};
}

Gamut3dScene BuildScene(const GamutMesh& mesh, const GamutMesh* wire, const Gamut3dView& view,
                        int32_t width, int32_t height) {
    Gamut3dScene scene;
    std::vector<ViewPoint> points;
    points.reserve(mesh.vertices.size());
    for (const LabPoint& p : mesh.vertices) points.push_back(ProjectLab(p, view, width, height));
    for (const auto& t : mesh.triangles) {
        if (t[0] >= points.size() || t[1] >= points.size() || t[2] >= points.size()) continue;
        const LabPoint &p = mesh.vertices[t[0]], &q = mesh.vertices[t[1]], &r = mesh.vertices[t[2]];
        if (!FacesViewer(p, q, r, view)) continue;
        int sum[3] = {0, 0, 0};
        for (uint32_t v : t) {
            const std::array<uint8_t, 3> c =
                v < mesh.colours.size() ? mesh.colours[v] : std::array<uint8_t, 3>{128, 128, 128};
            for (int k = 0; k < 3; ++k) sum[k] += c[size_t(k)];
        }
        // Adding 1 before dividing by 3 rounds to the nearest: a sum of 4 gives 1 and a sum of 5
        // gives 2. The largest sum, 765, still gives 255.
        const PlotColour mean{uint8_t((sum[0] + 1) / 3), uint8_t((sum[1] + 1) / 3),
                              uint8_t((sum[2] + 1) / 3)};
        SceneTriangle triangle;
        for (size_t k = 0; k < 3; ++k) triangle.points[k] = {points[t[k]].x, points[t[k]].y};
        triangle.colour = ShadedColour(mean, Normal(p, q, r), view);
        triangle.depth = (points[t[0]].depth + points[t[1]].depth + points[t[2]].depth) / 3;
        scene.triangles.push_back(triangle);
    }
    if (wire) {
        // A closed mesh holds each edge twice, once each way: the way up in index is kept.
        for (const auto& t : wire->triangles)
            for (size_t k = 0; k < 3; ++k) {
                const uint32_t u = t[k], v = t[(k + 1) % 3];
                // Since u is the smaller index, checking v against the vertex count covers both.
                if (u < v && v < wire->vertices.size())
                    scene.edges.push_back(
                        Segment(wire->vertices[u], wire->vertices[v], view, width, height));
            }
    }
    scene.order.reserve(scene.triangles.size() + scene.edges.size());
    for (size_t i = 0; i < scene.triangles.size(); ++i) scene.order.push_back({true, i});
    for (size_t i = 0; i < scene.edges.size(); ++i) scene.order.push_back({false, i});
    const auto depth = [&scene](const SceneItem& item) {
        return item.triangle ? scene.triangles[item.index].depth : scene.edges[item.index].depth;
    };
    // Only the order entries move; their indices keep pointing into the two unsorted vectors. At
    // equal depth the stable sort leaves triangles before edges, so an edge lying on a face is
    // painted over it.
    std::stable_sort(scene.order.begin(), scene.order.end(),
                     [&](const SceneItem& x, const SceneItem& y) { return depth(x) > depth(y); });
    return scene;
}

Gamut3dAxes BuildAxes(const Gamut3dView& view, int32_t width, int32_t height) {
    Gamut3dAxes axes;
    const double c = kGamut3dCentreL, reach = kGamut3dAxisReach, tick = kGamut3dTickLength;
    const auto line = [&](const LabPoint& p, const LabPoint& q) {
        axes.lines.push_back(Segment(p, q, view, width, height));
    };
    const auto label = [&](const LabPoint& p, std::string text) {
        axes.labels.push_back(Label(p, std::move(text), view, width, height));
    };
    line({0, 0, 0}, {100, 0, 0});
    line({c, -reach, 0}, {c, reach, 0});
    line({c, 0, -reach}, {c, 0, reach});
    // The numbers stand a few ticks' lengths off their axis.
    const double off = 4 * tick;
    for (double l = 0; l <= 100; l += kGamut3dLightnessTickStep) {
        line({l, -tick, 0}, {l, tick, 0});
        label({l, -off, -off}, Number(l));
    }
    // Starts at the first multiple of the step inside the reach: -130 + fmod(130, 50) is -100, so
    // the ticks fall at -100, -50, 50 and 100. Starting at -reach would put them on odd values.
    for (double v = -reach + std::fmod(reach, kGamut3dTickStep); v <= reach;
         v += kGamut3dTickStep) {
        if (std::fabs(v) < 1e-9) continue;  // the axes cross there
        line({c - tick, v, 0}, {c + tick, v, 0});
        label({c - off, v, 0}, Number(v));
        line({c - tick, 0, v}, {c + tick, 0, v});
        label({c - off, 0, v}, Number(v));
    }
    label({100 + 2 * off, 0, 0}, "L*");  // above the number 100 beside the axis
    label({c, reach + off, 0}, "a*");
    label({c, 0, reach + off}, "b*");
    return axes;
}

// The segments carry only a* and b*, so lightness has to be the L* the slice was cut at; another
// value would draw the outline off the solid's surface.
std::vector<SceneSegment> SliceInView(const std::vector<AbSegment>& slice, double lightness,
                                      const Gamut3dView& view, int32_t width, int32_t height) {
    std::vector<SceneSegment> segments;
    segments.reserve(slice.size());
    for (const AbSegment& s : slice)
        segments.push_back(
            Segment({lightness, s.a0, s.b0}, {lightness, s.a1, s.b1}, view, width, height));
    return segments;
}
