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
    // The figure of four inks is the hull of each cross-section of a coarser grid of ink
    // combinations; the surface is the outermost of a finer one in each direction.
    {"default_cmyk", [] { return CorpusBytes("default_cmyk.icc"); }, INTENT_RELATIVE_COLORIMETRIC,
     0.05},
    // Half of this profile's ink combinations are black (L* 0), a flat floor that the slices
    // and the surface sample differently.
    {"ps_cmyk_v4", [] { return CorpusBytes("ps_cmyk.icc"); }, INTENT_RELATIVE_COLORIMETRIC, 0.06},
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
        EXPECT_EQ(v, kEnvelopeRings * kEnvelopeSectors + 2);
        EXPECT_EQ(f, 2 * kEnvelopeRings * kEnvelopeSectors);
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

// Each vertex is what Little CMS makes of its device values, through a transform made here.
TEST_P(GamutMeshCases, VerticesAreLittleCmsTransformsOfTheirDeviceValues) {
    const std::vector<uint8_t> bytes = GetParam().bytes();
    ColourEvaluator evaluator(bytes);
    const GamutMeshResult result = ComputeGamutMesh(evaluator, GetParam().intent);
    ASSERT_TRUE(result.ok) << result.reason;
    const GamutMesh& mesh = result.mesh;
    const int channels = evaluator.channels();
    ASSERT_EQ(mesh.devices.size(), mesh.vertices.size() * size_t(channels));
    LcmsProfileHandle profile(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    // A version 2 Lab side: Little CMS then applies no black point compensation of its own.
    LcmsProfileHandle lab(cmsCreateLab2Profile(nullptr));
    const cmsUInt32Number format = channels == 4 ? TYPE_CMYK_DBL : TYPE_RGB_DBL;
    LcmsTransformHandle transform(cmsCreateTransform(profile.get(), format, lab.get(), TYPE_Lab_DBL,
                                                     cmsUInt32Number(GetParam().intent),
                                                     cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE));
    ASSERT_TRUE(transform);
    const double cmykScale = channels == 4 ? 100.0 : 1.0;  // TYPE_CMYK_DBL takes percent
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        double device[4];
        for (int c = 0; c < channels; ++c)
            device[c] = mesh.devices[i * size_t(channels) + size_t(c)] * cmykScale;
        cmsCIELab expected;
        cmsDoTransform(transform.get(), device, &expected, 1);
        const LabPoint& p = mesh.vertices[i];
        ASSERT_NEAR(p.L, expected.L, 1e-3) << i;
        ASSERT_NEAR(p.a, expected.a, 1e-3) << i;
        ASSERT_NEAR(p.b, expected.b, 1e-3) << i;
        const double* d = &mesh.devices[i * size_t(channels)];
        if (channels == 3) {
            // Every vertex lies on the device cube's surface.
            bool onFace = false;
            for (int c = 0; c < 3; ++c) onFace = onFace || d[c] == 0.0 || d[c] == 1.0;
            ASSERT_TRUE(onFace) << i;
        } else {
            // Every vertex is a point of the device grid.
            for (int c = 0; c < channels; ++c) {
                const double steps = d[c] * (kEnvelopeStepsFourChannels - 1);
                ASSERT_DOUBLE_EQ(steps, std::round(steps)) << i;
            }
        }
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

TEST(Envelope, KeepsTheOutermostPointOfEachBandAndFillsEmptyOnes) {
    // Two shells about the centre in every band direction, the outer one 20 away, the inner 10;
    // one band has neither and takes its neighbour's point.
    std::vector<LabPoint> points;
    const double pi = std::acos(-1.0);
    const int missing = 5 * kEnvelopeSectors + 7;
    for (int ring = 0; ring < kEnvelopeRings; ++ring)
        for (int sector = 0; sector < kEnvelopeSectors; ++sector) {
            const double cosine = 1.0 - 2.0 * (ring + 0.5) / kEnvelopeRings;
            const double sine = std::sqrt(1 - cosine * cosine);
            const double hue = 2 * pi * (sector + 0.5) / kEnvelopeSectors;
            for (double r : {10.0, 20.0}) {
                if (ring * kEnvelopeSectors + sector == missing) continue;
                points.push_back({kEnvelopeCentre.L + r * cosine,
                                  kEnvelopeCentre.a + r * sine * std::cos(hue),
                                  kEnvelopeCentre.b + r * sine * std::sin(hue)});
            }
        }
    const Envelope envelope = OutermostPoints(points);
    ASSERT_EQ(envelope.bands.size(), size_t(kEnvelopeRings * kEnvelopeSectors));
    const auto byLightness = [](const LabPoint& p, const LabPoint& q) { return p.L < q.L; };
    EXPECT_EQ(envelope.top,
              size_t(std::max_element(points.begin(), points.end(), byLightness) - points.begin()));
    EXPECT_EQ(envelope.bottom,
              size_t(std::min_element(points.begin(), points.end(), byLightness) - points.begin()));
    for (size_t band = 0; band < envelope.bands.size(); ++band) {
        const LabPoint& p = points[envelope.bands[band]];
        const double r = std::sqrt((p.L - 50) * (p.L - 50) + p.a * p.a + p.b * p.b);
        EXPECT_NEAR(r, 20.0, 1e-9) << band;
    }
    // The empty band took the point of the band beside it in its ring.
    EXPECT_EQ(envelope.bands[size_t(missing)], envelope.bands[size_t(missing - 1)]);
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
        {"PLY", true, false, MeshFormat::Ply},     {"gltf", true, false, MeshFormat::Ply},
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
