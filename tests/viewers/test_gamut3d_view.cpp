// The numbers of the 3D gamut window: where Lab lands on the window in each view, which faces
// show, the painter's order, the shading, the keys and the drag, the axes and the slice.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/win_types.h"
#include "viewers/gamut3d_view.h"

namespace {

// The unit cube scaled to a box in Lab: L* from 0 to 100, a* and b* from -50 to 50, outward.
GamutMesh LabBox(int steps = 2) {
    const CubeSurface cube = WeldedCubeSurface(steps);
    GamutMesh mesh;
    mesh.channels = 3;
    for (const auto& v : cube.vertices) {
        mesh.vertices.push_back({v[0] * 100, v[1] * 100 - 50, v[2] * 100 - 50});
        mesh.colours.push_back({200, 100, 50});
    }
    mesh.triangles = cube.triangles;
    return mesh;
}

constexpr Gamut3dView kFront{0, 0, 1};   // a* right, L* up, b* away
constexpr Gamut3dView kAbove{0, 90, 1};  // looking down L*, a* right, b* up

}  // namespace

TEST(Gamut3dProjection, LabLandsWhereTheViewPutsIt) {
    struct Case {
        Gamut3dView view;
        LabPoint lab;
        double x, y, depth;
    };
    // 300 x 300 pixels at zoom 1: one pixel per CIELAB unit about the middle.
    const Case cases[] = {
        {kFront, {50, 0, 0}, 150, 150, 0},
        {kFront, {50, 100, 0}, 250, 150, 0},
        {kFront, {100, 0, 0}, 150, 100, 0},
        {kFront, {50, 0, 100}, 150, 150, 100},
        {kAbove, {50, 0, 100}, 150, 50, 0},
        {kAbove, {100, 0, 0}, 150, 150, -50},
        {Gamut3dView{90, 0, 1}, {50, 100, 0}, 150, 150, 100},  // a* turned away
        {Gamut3dView{0, 0, 2}, {50, 50, 0}, 250, 150, 0},
    };
    for (const Case& c : cases) {
        const ViewPoint p = ProjectLab(c.lab, c.view, 300, 300);
        EXPECT_NEAR(p.x, c.x, 1e-9) << c.lab.L << " " << c.lab.a << " " << c.lab.b;
        EXPECT_NEAR(p.y, c.y, 1e-9) << c.lab.L << " " << c.lab.a << " " << c.lab.b;
        EXPECT_NEAR(p.depth, c.depth, 1e-9) << c.lab.L << " " << c.lab.a << " " << c.lab.b;
    }
    // The smaller side sets the scale, the middle stays in the middle.
    const ViewPoint wide = ProjectLab({50, 100, 0}, kFront, 600, 300);
    EXPECT_NEAR(wide.x, 400, 1e-9);
    EXPECT_NEAR(wide.y, 150, 1e-9);
}

TEST(Gamut3dScene, ShowsTheFacesTowardTheEyeOnly) {
    const GamutMesh box = LabBox();
    struct Case {
        Gamut3dView view;
        size_t triangles;
    };
    // Square on, one face of two triangles shows; from a corner, three faces.
    for (const Case c : {Case{kFront, 2}, Case{kAbove, 2}, Case{kGamut3dStartView, 6},
                         Case{Gamut3dView{150, -40, 1}, 6}}) {
        const Gamut3dScene scene = BuildScene(box, nullptr, c.view, 400, 300);
        EXPECT_EQ(scene.triangles.size(), c.triangles) << c.view.yaw << " " << c.view.pitch;
    }
    // From the front, the face that shows is the one at b* -50 (nearest the eye).
    const Gamut3dScene front = BuildScene(box, nullptr, kFront, 300, 300);
    for (const SceneTriangle& t : front.triangles) EXPECT_NEAR(t.depth, -50, 1e-9);
}

TEST(Gamut3dScene, PaintsFarToNearWithTheWireframeAmongTheFaces) {
    const GamutMesh box = LabBox(5);
    const GamutMesh wire = LabBox(3);
    const Gamut3dScene scene = BuildScene(box, &wire, kGamut3dStartView, 400, 300);
    // A closed mesh of V vertices has 3V - 6 edges, each drawn once.
    EXPECT_EQ(scene.edges.size(), 3 * wire.vertices.size() - 6);
    ASSERT_EQ(scene.order.size(), scene.triangles.size() + scene.edges.size());
    double last = INFINITY;
    bool edgeBeforeTriangle = false, triangleBeforeEdge = false;
    for (size_t i = 0; i < scene.order.size(); ++i) {
        const SceneItem& item = scene.order[i];
        const double depth =
            item.triangle ? scene.triangles[item.index].depth : scene.edges[item.index].depth;
        EXPECT_LE(depth, last) << i;
        last = depth;
        if (i > 0 && item.triangle && !scene.order[i - 1].triangle) edgeBeforeTriangle = true;
        if (i > 0 && !item.triangle && scene.order[i - 1].triangle) triangleBeforeEdge = true;
    }
    // The far edges go under the solid's faces and the near ones over them.
    EXPECT_TRUE(edgeBeforeTriangle);
    EXPECT_TRUE(triangleBeforeEdge);
}

TEST(Gamut3dShading, FacesTowardTheLightAreBrightestAndNoneGoesBlack) {
    const PlotColour white{255, 255, 255};
    // A face toward the eye and up-left, where the light comes from, against one facing away.
    const PlotColour lit = ShadedColour(white, {0.5, -0.35, -0.8}, kFront);
    const PlotColour away = ShadedColour(white, {-0.5, 0.35, 0.8}, kFront);
    EXPECT_GE(lit.red, 250);
    EXPECT_EQ(away.red, uint8_t(std::lround(255 * kGamut3dAmbient)));
    EXPECT_EQ(away.red, away.green);
    // The shade keeps the hue: each channel scaled alike.
    const PlotColour orange = ShadedColour({200, 100, 0}, {0, 0, -1}, kFront);
    EXPECT_NEAR(orange.red, 2.0 * orange.green, 1.0);
    EXPECT_EQ(orange.blue, 0);
}

TEST(Gamut3dKeys, ArrowsTurnPlusAndMinusZoomHomeResets) {
    const Gamut3dView start{10, 20, 1};
    struct Case {
        int key;
        Gamut3dView after;
    };
    const Case cases[] = {
        {VK_LEFT, {10 - kGamut3dKeyTurn, 20, 1}},
        {VK_RIGHT, {10 + kGamut3dKeyTurn, 20, 1}},
        {VK_UP, {10, 20 + kGamut3dKeyTurn, 1}},
        {VK_DOWN, {10, 20 - kGamut3dKeyTurn, 1}},
        {VK_ADD, {10, 20, kGamut3dZoomStep}},
        {VK_OEM_PLUS, {10, 20, kGamut3dZoomStep}},
        {VK_SUBTRACT, {10, 20, 1 / kGamut3dZoomStep}},
        {VK_HOME, kGamut3dStartView},
        {'0', kGamut3dStartView},
    };
    for (const Case& c : cases) {
        Gamut3dView after;
        ASSERT_TRUE(ViewAfterKey(start, c.key, after)) << c.key;
        EXPECT_NEAR(after.yaw, c.after.yaw, 1e-9) << c.key;
        EXPECT_NEAR(after.pitch, c.after.pitch, 1e-9) << c.key;
        EXPECT_NEAR(after.zoom, c.after.zoom, 1e-9) << c.key;
    }
    Gamut3dView untouched = start;
    EXPECT_FALSE(ViewAfterKey(start, 'X', untouched));
    EXPECT_FALSE(ViewAfterKey(start, VK_RETURN, untouched));
    EXPECT_EQ(untouched, start);
}

TEST(Gamut3dKeys, TurnsWrapAndTiltAndZoomStopAtTheirLimits) {
    EXPECT_NEAR(TurnedView({175, 0, 1}, 10, 0).yaw, -175, 1e-9);
    EXPECT_NEAR(TurnedView({-175, 0, 1}, -10, 0).yaw, 175, 1e-9);
    EXPECT_NEAR(TurnedView({0, 85, 1}, 0, 10).pitch, kGamut3dPitchLimit, 1e-9);
    EXPECT_NEAR(TurnedView({0, -85, 1}, 0, -10).pitch, -kGamut3dPitchLimit, 1e-9);
    EXPECT_NEAR(ZoomedView({0, 0, 1}, 100).zoom, kGamut3dMaxZoom, 1e-9);
    EXPECT_NEAR(ZoomedView({0, 0, 1}, -100).zoom, kGamut3dMinZoom, 1e-9);
    EXPECT_NEAR(ZoomedView({0, 0, 1}, 2).zoom, kGamut3dZoomStep * kGamut3dZoomStep, 1e-9);
}

TEST(Gamut3dDrag, TheSolidFollowsTheHand) {
    const Gamut3dView dragged = DraggedView({0, 0, 1}, 20, -10);
    EXPECT_NEAR(dragged.yaw, 20 * kGamut3dDegreesPerPixel, 1e-9);
    EXPECT_NEAR(dragged.pitch, -10 * kGamut3dDegreesPerPixel, 1e-9);
    // Dragging right brings what was on the left of the front toward the eye's right: a point
    // at -a* (left) moves right on the window.
    const double before = ProjectLab({50, -50, -50}, {0, 0, 1}, 300, 300).x;
    const double after = ProjectLab({50, -50, -50}, DraggedView({0, 0, 1}, 20, 0), 300, 300).x;
    EXPECT_GT(after, before);
    EXPECT_EQ(DraggedView(kGamut3dStartView, 0, 0), kGamut3dStartView);
}

TEST(Gamut3dAxes, ThreeNamedAxesWithTheirNumbers) {
    const Gamut3dAxes axes = BuildAxes(kFront, 300, 300);
    std::vector<std::string> texts;
    for (const AxisLabel& label : axes.labels) texts.push_back(label.text);
    const std::vector<std::string> expected = {"0",    "25",  "50",  "75", "100", "-100",
                                               "-100", "-50", "-50", "50", "50",  "100",
                                               "100",  "L*",  "a*",  "b*"};
    EXPECT_EQ(texts, expected);
    // Three axes and one tick per number.
    EXPECT_EQ(axes.lines.size(), 3u + 13u);
    // From the front: L* runs up the middle from 0 to 100, a* across it at L* 50.
    const SceneSegment& lightness = axes.lines[0];
    EXPECT_NEAR(lightness.from.x, 150, 1e-9);
    EXPECT_NEAR(lightness.from.y, 200, 1e-9);
    EXPECT_NEAR(lightness.to.y, 100, 1e-9);
    const SceneSegment& a = axes.lines[1];
    EXPECT_NEAR(a.from.x, 150 - kGamut3dAxisReach, 1e-9);
    EXPECT_NEAR(a.to.x, 150 + kGamut3dAxisReach, 1e-9);
    EXPECT_NEAR(a.from.y, 150, 1e-9);
    // The names stand beyond the positive ends.
    EXPECT_LT(axes.labels[13].at.y, lightness.to.y);
    EXPECT_GT(axes.labels[14].at.x, a.to.x);
}

TEST(Gamut3dSlice, TheCrossSectionLiesInItsPlane) {
    const std::vector<AbSegment> slice = {{-20, -10, 30, 40}, {30, 40, -20, -10}};
    const std::vector<SceneSegment> shown = SliceInView(slice, 75, kFront, 300, 300);
    ASSERT_EQ(shown.size(), 2u);
    // From the front the plane at L* 75 is a line 25 units above the middle.
    for (const SceneSegment& s : shown) {
        EXPECT_NEAR(s.from.y, 125, 1e-9);
        EXPECT_NEAR(s.to.y, 125, 1e-9);
    }
    EXPECT_NEAR(shown[0].from.x, 130, 1e-9);
    EXPECT_NEAR(shown[0].to.x, 180, 1e-9);
    EXPECT_NEAR(shown[0].depth, 15, 1e-9);
}
