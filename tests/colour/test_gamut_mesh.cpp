// The gamut surface mesh: closed and facing outward, its vertices Little CMS's own transform of
// their device values, its volume the gamut volume figure's, its size bounded, and the files it
// is written as laid out as their formats say.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "colour/gamut_mesh.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/corpus.h"

namespace {

std::vector<uint8_t> CorpusBytes(const std::string& name) {
    for (const std::string& path : CorpusProfiles())
        if (BaseName(path) == name) return ReadFileBytes(path);
    ADD_FAILURE() << name << " is not in the corpus (scripts/install-deps.sh)";
    return {};
}

struct MeshCase {
    const char* name;
    std::vector<uint8_t> (*bytes)();
    int intent;
    // How far the mesh's own volume may be from the volume figure, as a share of it.
    double volumeShare;
};

const MeshCase kMeshCases[] = {
    {"srgb", [] { return SrgbBytes(); }, INTENT_RELATIVE_COLORIMETRIC, 0.005},
    {"rec2020", [] { return MatrixProfileBytes(kRec2020Primaries, 2.2); },
     INTENT_RELATIVE_COLORIMETRIC, 0.005},
    {"adobe_rgb_perceptual", [] { return CorpusBytes("compatibleWithAdobeRGB1998.icc"); },
     INTENT_PERCEPTUAL, 0.005},
    {"default_rgb_lut", [] { return CorpusBytes("default_rgb.icc"); }, INTENT_PERCEPTUAL, 0.005},
    // Four inks: the surface is made of the cross-sections the figure is measured on.
    {"default_cmyk", [] { return CorpusBytes("default_cmyk.icc"); }, INTENT_RELATIVE_COLORIMETRIC,
     0.005},
    // The sharp edges of this profile's primaries turn in hue from slice to slice, and joined
    // slices cut them by about one percent.
    {"ps_cmyk_v4", [] { return CorpusBytes("ps_cmyk.icc"); }, INTENT_RELATIVE_COLORIMETRIC, 0.015},
};

class GamutMeshCases : public ::testing::TestWithParam<MeshCase> {};

// Every directed edge once, and its reverse once: the surface is closed, without holes or
// flaps, and its neighbouring triangles wind the same way.
TEST_P(GamutMeshCases, MeshIsClosedAndConsistentlyOriented) {
    const std::vector<uint8_t> bytes = GetParam().bytes();
    ColourEvaluator evaluator(bytes);
    const GamutMeshResult result = ComputeGamutMesh(evaluator, GetParam().intent);
    ASSERT_TRUE(result.ok) << result.reason;
    const GamutMesh& mesh = result.mesh;
    std::map<std::pair<uint32_t, uint32_t>, int> edges;
    for (const auto& t : mesh.triangles) {
        ASSERT_TRUE(t[0] != t[1] && t[1] != t[2] && t[0] != t[2]);
        for (int e = 0; e < 3; ++e) ++edges[{t[size_t(e)], t[size_t((e + 1) % 3)]}];
    }
    for (const auto& [edge, count] : edges) {
        ASSERT_EQ(count, 1) << edge.first << "-" << edge.second;
        const auto reverse = edges.find({edge.second, edge.first});
        ASSERT_NE(reverse, edges.end()) << edge.first << "-" << edge.second;
    }
    // A sphere's Euler characteristic: V - E + F = 2, every vertex used.
    const int64_t v = int64_t(mesh.vertices.size()), e = int64_t(edges.size()) / 2,
                  f = int64_t(mesh.triangles.size());
    EXPECT_EQ(v - e + f, 2);
    if (evaluator.channels() == 3) {
        const int n = kGamutMeshSteps - 1;
        EXPECT_EQ(v, 6 * n * n + 2);
        EXPECT_EQ(f, 12 * n * n);
    } else {
        // Rings of kLoftSectors points and the two poles.
        EXPECT_EQ((v - 2) % kLoftSectors, 0);
        EXPECT_EQ(f, 2 * (v - 2));
    }
    // Facing outward: the enclosed volume comes out positive, and equals the result's.
    EXPECT_GT(MeshVolume(mesh.vertices, mesh.triangles), 1e4);
    EXPECT_DOUBLE_EQ(MeshVolume(mesh.vertices, mesh.triangles), result.volume);
}

TEST_P(GamutMeshCases, MeshVolumeIsTheGamutVolumeFigure) {
    const std::vector<uint8_t> bytes = GetParam().bytes();
    ColourEvaluator evaluator(bytes);
    const GamutResult gamut = ComputeGamut(evaluator, GetParam().intent);
    const GamutMeshResult mesh = ComputeGamutMesh(evaluator, GetParam().intent);
    ASSERT_TRUE(gamut.ok && mesh.ok);
    EXPECT_NEAR(mesh.volume, gamut.volume, gamut.volume * GetParam().volumeShare);
}

// Each vertex of a three-channel surface is what Little CMS makes of its device values, through
// a transform made here; each vertex of four inks lies on the cross-section at its L*.
TEST_P(GamutMeshCases, VerticesAreLittleCmsTransformsOrOnTheirCrossSection) {
    const std::vector<uint8_t> bytes = GetParam().bytes();
    ColourEvaluator evaluator(bytes);
    const GamutMeshResult result = ComputeGamutMesh(evaluator, GetParam().intent);
    ASSERT_TRUE(result.ok) << result.reason;
    const GamutMesh& mesh = result.mesh;
    const int channels = evaluator.channels();
    if (channels == 4) {
        EXPECT_TRUE(mesh.devices.empty());
        const GamutResult gamut = ComputeGamut(evaluator, GetParam().intent);
        for (size_t i = 0; i + 2 < mesh.vertices.size(); ++i) {
            // At a slice's middle L*, or at the outer edge of the first or the last.
            const LabPoint& p = mesh.vertices[i];
            const double half = 2 * p.L / kGamutSliceStep;
            ASSERT_DOUBLE_EQ(half, std::round(half)) << i;
            double nearest = INFINITY;
            for (const AbSegment& s : SliceAt(gamut.slices, p.L)) {
                // The distance from p to the segment in the a*b* plane.
                const double ea = s.a1 - s.a0, eb = s.b1 - s.b0;
                const double t = std::clamp(
                    ((p.a - s.a0) * ea + (p.b - s.b0) * eb) / (ea * ea + eb * eb), 0.0, 1.0);
                nearest = std::min(nearest, std::hypot(p.a - s.a0 - t * ea, p.b - s.b0 - t * eb));
            }
            ASSERT_LT(nearest, 1e-9) << i;
        }
        return;
    }
    ASSERT_EQ(mesh.devices.size(), mesh.vertices.size() * 3);
    LcmsProfileHandle profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    // A version 2 Lab side: Little CMS then applies no black point compensation of its own.
    LcmsProfileHandle lab(cmsCreateLab2Profile(nullptr));
    LcmsTransformHandle transform(cmsCreateTransform(
        profile.get(), TYPE_RGB_DBL, lab.get(), TYPE_Lab_DBL, cmsUInt32Number(GetParam().intent),
        cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    ASSERT_TRUE(transform);
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const double* d = &mesh.devices[i * 3];
        cmsCIELab expected;
        cmsDoTransform(transform.get(), d, &expected, 1);
        const LabPoint& p = mesh.vertices[i];
        ASSERT_NEAR(p.L, expected.L, 1e-3) << i;
        ASSERT_NEAR(p.a, expected.a, 1e-3) << i;
        ASSERT_NEAR(p.b, expected.b, 1e-3) << i;
        // Every vertex lies on the device cube's surface.
        bool onFace = false;
        for (int c = 0; c < 3; ++c) onFace = onFace || d[c] == 0.0 || d[c] == 1.0;
        ASSERT_TRUE(onFace) << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Profiles, GamutMeshCases, ::testing::ValuesIn(kMeshCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(GamutMesh, VertexColoursAreLittleCmssSrgbOfTheirLab) {
    const std::vector<uint8_t> bytes = SrgbBytes();
    ColourEvaluator evaluator(bytes);
    const GamutMeshResult result = ComputeGamutMesh(evaluator, INTENT_RELATIVE_COLORIMETRIC, 5);
    ASSERT_TRUE(result.ok);
    ASSERT_EQ(result.mesh.colours.size(), result.mesh.vertices.size());
    // sRGB's own gamut shows its device values as its colours.
    for (size_t i = 0; i < result.mesh.vertices.size(); ++i)
        for (int c = 0; c < 3; ++c)
            EXPECT_NEAR(result.mesh.colours[i][size_t(c)],
                        result.mesh.devices[i * 3 + size_t(c)] * 255.0, 1.01)
                << i;
}

TEST(GamutMesh, StepsAreBoundedWhateverIsAsked) {
    const std::vector<uint8_t> bytes = SrgbBytes();
    ColourEvaluator evaluator(bytes);
    struct Case {
        int asked, used;
    };
    for (const Case c : {Case{0, kGamutMeshMinSteps}, Case{-5, kGamutMeshMinSteps}, Case{3, 3},
                         Case{1 << 30, kGamutMeshMaxSteps}}) {
        const GamutMeshResult result =
            ComputeGamutMesh(evaluator, INTENT_RELATIVE_COLORIMETRIC, c.asked);
        ASSERT_TRUE(result.ok);
        EXPECT_EQ(result.steps, c.used);
        const size_t n = size_t(c.used - 1);
        EXPECT_EQ(result.mesh.vertices.size(), 6 * n * n + 2);
        EXPECT_EQ(result.mesh.triangles.size(), 12 * n * n);
    }
}

TEST(GamutMesh, RefusesOtherChannelCountsWithTheReason) {
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    LcmsProfileHandle g(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    ColourEvaluator evaluator(SavedBytes(g.get()));
    ASSERT_TRUE(evaluator.usable()) << evaluator.reason();
    const GamutMeshResult result = ComputeGamutMesh(evaluator, INTENT_RELATIVE_COLORIMETRIC);
    EXPECT_FALSE(result.ok);
    EXPECT_EQ(result.reason,
              "a gamut surface is made for profiles of three or more channels, not 1");
}

TEST(GamutMesh, AnInsideOutCubeIsTurnedToFaceOutward) {
    // Red and green swapped turn the device cube inside out in Lab: its outward faces point
    // inward until the mesh turns them.
    const std::vector<uint8_t> bytes = CorpusBytes("SwappedRedAndGreen.icc");
    ColourEvaluator swapped(bytes);
    const GamutMeshResult result = ComputeGamutMesh(swapped, INTENT_RELATIVE_COLORIMETRIC, 5);
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_GT(result.volume, 1e5);
    EXPECT_DOUBLE_EQ(MeshVolume(result.mesh.vertices, result.mesh.triangles), result.volume);
    const CubeSurface cube = WeldedCubeSurface(5);
    ASSERT_EQ(cube.triangles.size(), result.mesh.triangles.size());
    for (size_t i = 0; i < cube.triangles.size(); ++i) {
        const auto& t = cube.triangles[i];
        ASSERT_EQ(result.mesh.triangles[i], (std::array<uint32_t, 3>{t[0], t[2], t[1]})) << i;
    }
    EXPECT_LT(MeshVolume(result.mesh.vertices, cube.triangles), 0);
}

TEST(GamutMesh, LabDeviceSpaceSpansTheLabRanges) {
    LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    ColourEvaluator identity(SavedBytes(lab.get()));
    ASSERT_TRUE(identity.usable()) << identity.reason();
    const GamutMeshResult result = ComputeGamutMesh(identity, INTENT_RELATIVE_COLORIMETRIC, 3);
    ASSERT_TRUE(result.ok) << result.reason;
    // The Lab box L* 0..100, a* and b* -128..127.
    EXPECT_NEAR(result.volume, 100.0 * 255.0 * 255.0, 100.0 * 255.0 * 255.0 * 0.001);
}

TEST(WeldedCubeSurface, SharesEveryEdgePointOnce) {
    const CubeSurface surface = WeldedCubeSurface(4);
    EXPECT_EQ(surface.vertices.size(), 6u * 9u + 2u);
    std::map<std::array<double, 3>, int> seen;
    for (const auto& v : surface.vertices) EXPECT_EQ(++seen[v], 1);
    // The unit cube's volume, by the same divergence sum in device units.
    std::vector<LabPoint> points;
    for (const auto& v : surface.vertices) points.push_back({v[0], v[1], v[2]});
    EXPECT_NEAR(MeshVolume(points, surface.triangles), 1.0, 1e-12);
}

// A square outline of side 20 about (a, b).
std::vector<AbSegment> Square(double a, double b) {
    return {{a - 10, b - 10, a + 10, b - 10},
            {a + 10, b - 10, a + 10, b + 10},
            {a + 10, b + 10, a - 10, b + 10},
            {a - 10, b + 10, a - 10, b - 10}};
}

TEST(SliceRing, MeetsTheOutlineAtEveryHueStepFromTheAxisOrFromItsMiddle) {
    const double pi = std::acos(-1.0);
    struct Case {
        double a, b;          // the square's middle
        double fromA, fromB;  // where the rays start
    };
    // A section around the neutral axis is seen from it; one beside it from its own middle.
    for (const Case c : {Case{5, -5, 0, 0}, Case{50, 40, 50, 40}}) {
        const std::vector<LabPoint> ring = SliceRing(Square(c.a, c.b), 42.5);
        ASSERT_EQ(ring.size(), size_t(kLoftSectors));
        for (size_t s = 0; s < ring.size(); ++s) {
            EXPECT_EQ(ring[s].L, 42.5);
            EXPECT_NEAR(std::max(std::fabs(ring[s].a - c.a), std::fabs(ring[s].b - c.b)), 10, 1e-9)
                << s;
            const double hue = std::atan2(ring[s].b - c.fromB, ring[s].a - c.fromA);
            const double expected = 2 * pi * (double(s) + 0.5) / kLoftSectors;
            EXPECT_NEAR(std::remainder(hue - expected, 2 * pi), 0, 1e-9) << s;
        }
    }
    EXPECT_TRUE(SliceRing({}, 50).empty());
    EXPECT_TRUE(SliceRing({{0, 0, 1, 1}, {1, 1, 0, 0}}, 50).empty());
}

TEST(LoftedMesh, StacksTheCrossSectionsIntoAClosedSolid) {
    // A box of side 20 in the slices of L* 10 to 90.
    GamutSlices slices;
    for (int k = 10; k < 90; ++k) slices.slices[size_t(k)] = Square(0, 0);
    const GamutMesh mesh = LoftedMesh(slices);
    // 80 rings, the first and last again at the slices' outer edges, and the caps' middles.
    ASSERT_EQ(mesh.vertices.size(), size_t(82 * kLoftSectors + 2));
    EXPECT_EQ(mesh.triangles.size(), size_t(2 * 82 * kLoftSectors));
    EXPECT_TRUE(mesh.devices.empty());
    EXPECT_EQ(mesh.vertices[0].L, 10.0);
    EXPECT_EQ(mesh.vertices[kLoftSectors].L, 10.5);
    EXPECT_EQ(mesh.vertices[size_t(81 * kLoftSectors)].L, 90.0);
    EXPECT_EQ(mesh.vertices[mesh.vertices.size() - 2].L, 10.0);
    EXPECT_EQ(mesh.vertices.back().L, 90.0);
    // The prism of one ring's polygon over the 80 slices, as the volume counts them.
    std::vector<XyPoint> polygon;
    for (const LabPoint& p : SliceRing(slices.slices[10], 10.5)) polygon.push_back({p.a, p.b});
    EXPECT_NEAR(MeshVolume(mesh.vertices, mesh.triangles), PolygonArea(polygon) * 80, 1e-6);
    EXPECT_NEAR(PolygonArea(polygon), 400, 400 * 0.01);
    EXPECT_TRUE(LoftedMesh(GamutSlices{}).triangles.empty());
}

TEST(MeshFormat, NamesAndExtensions) {
    struct Case {
        const char* text;
        bool byName, found;
        MeshFormat format;
    };
    const Case cases[] = {
        {"x3d", true, true, MeshFormat::X3d},      {"wrl", true, true, MeshFormat::Vrml},
        {"ply", true, true, MeshFormat::Ply},      {"obj", true, true, MeshFormat::Obj},
        {"PLY", true, false, MeshFormat::Ply},     {"gltf", true, true, MeshFormat::Gltf},
        {"glb", true, false, MeshFormat::Ply},     {"s.GLTF", false, true, MeshFormat::Gltf},
        {"a/b.X3D", false, true, MeshFormat::X3d}, {"gamut.wrl", false, true, MeshFormat::Vrml},
        {"x.ply", false, true, MeshFormat::Ply},   {"x.Obj", false, true, MeshFormat::Obj},
        {"x.stl", false, false, MeshFormat::Ply},  {"dir.ply/file", false, false, MeshFormat::Ply},
        {"ply", false, false, MeshFormat::Ply},
    };
    for (const Case& c : cases) {
        MeshFormat format = MeshFormat::Ply;
        const bool found =
            c.byName ? MeshFormatFromName(c.text, format) : MeshFormatFromPath(c.text, format);
        EXPECT_EQ(found, c.found) << c.text;
        if (c.found) {
            EXPECT_EQ(format, c.format) << c.text;
        }
    }
}

// A tetrahedron whose numbers show in every file exactly as written.
GamutMesh Tetrahedron() {
    GamutMesh mesh;
    mesh.channels = 3;
    mesh.vertices = {{10, 0, 0}, {90, 0, 0}, {50, 40.5, 0}, {50, 0, -30.25}};
    mesh.colours = {{0, 0, 0}, {255, 255, 255}, {255, 0, 0}, {0, 0, 255}};
    mesh.devices.assign(12, 0.0);
    mesh.triangles = {{0, 2, 1}, {0, 1, 3}, {0, 3, 2}, {1, 2, 3}};
    return mesh;
}

TEST(MeshFileText, PlyAndObjCarryLabAsAbLAndTheColours) {
    const GamutMesh mesh = Tetrahedron();
    const std::string ply = MeshFileText(mesh, MeshFormat::Ply, "line\none");
    EXPECT_EQ(ply.substr(0, ply.find("end_header\n") + 11),
              "ply\nformat ascii 1.0\ncomment line one\n"
              "comment CIELAB coordinates: x a*, y b*, z L*\nelement vertex 4\n"
              "property float x\nproperty float y\nproperty float z\nproperty uchar red\n"
              "property uchar green\nproperty uchar blue\nelement face 4\n"
              "property list uchar int vertex_indices\nend_header\n");
    EXPECT_NE(ply.find("\n40.5000 0.0000 50.0000 255 0 0\n"), std::string::npos);
    EXPECT_NE(ply.find("\n3 1 2 3\n"), std::string::npos);
    const std::string obj = MeshFileText(mesh, MeshFormat::Obj, "t");
    EXPECT_NE(obj.find("\nv 0.0000 -30.2500 50.0000 0.0000 0.0000 1.0000\n"), std::string::npos);
    EXPECT_NE(obj.find("\nf 2 3 4\n"), std::string::npos);  // OBJ counts from 1
}

TEST(MeshFileText, ScenesEscapeTheTitleAndTurnLUp) {
    const GamutMesh mesh = Tetrahedron();
    const std::string x3d = MeshFileText(mesh, MeshFormat::X3d, "A&B <\"x\">");
    EXPECT_NE(x3d.find("content=\"A&amp;B &lt;&quot;x&quot;&gt;\""), std::string::npos);
    EXPECT_NE(x3d.find("<Transform rotation=\"1 0 0 -1.5707963\">"), std::string::npos);
    EXPECT_NE(x3d.find("coordIndex=\"0 2 1 -1 0 1 3 -1 0 3 2 -1 1 2 3 -1\""), std::string::npos);
    const std::string wrl = MeshFileText(mesh, MeshFormat::Vrml, "two\nlines");
    EXPECT_EQ(wrl.substr(0, 26), "#VRML V2.0 utf8\n# two line");
    EXPECT_NE(wrl.find("40.5000 0.0000 50.0000,"), std::string::npos);
    EXPECT_NE(wrl.find("1 2 3 -1,"), std::string::npos);
}

}  // namespace
