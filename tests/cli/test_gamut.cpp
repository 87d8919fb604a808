// prisolt-cli gamut: its figures against the gamut code's own and Little CMS's, its mesh files
// read back by other programs (assimp for PLY, OBJ, X3D and glTF; the X3D browser's converter
// for VRML and X3D; xmllint for X3D's XML), its JSON against the documented schemas, and its
// refusals.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>

#include "colour/evaluation_texts.h"
#include "colour/gamut_mesh.h"
#include "tests/cli/cli_run.h"
#include "tests/cli/json_schema_check.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/corpus.h"

namespace {

// Each test gets a fresh folder with two profiles in it, sRGB and a matrix profile of the Rec.
// 2020 primaries with gamma 2.2. The mesh files and converted copies are written there as well, so
// removing the folder clears everything up.
class GamutCliTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir_ = MakeTempDir("prisolt-cli-gamut");
        srgb_ = dir_ + "/srgb.icc";
        WriteFileBytes(srgb_, SrgbBytes());
        rec2020_ = dir_ + "/rec2020.icc";
        WriteFileBytes(rec2020_, MatrixProfileBytes(kRec2020Primaries, 2.2));
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::string dir_, srgb_, rec2020_;
};

// A mesh as another program wrote it back: positions, colours and triangles.
struct ReadMesh {
    // points and colours run in parallel, one entry of each for a vertex, and triangles holds
    // indices into both.
    std::vector<std::array<double, 3>> points;
    std::vector<std::array<int, 3>> colours;
    std::vector<std::array<size_t, 3>> triangles;
};

// The ASCII PLY assimp writes: a header naming the counts, then "x y z r g b a" and "3 i j k".
ReadMesh ReadAssimpPly(const std::string& path) {
    std::ifstream in(path);
    std::string line;
    size_t vertices = 0, faces = 0;
    while (std::getline(in, line) && line != "end_header") {
        std::istringstream words(line);
        std::string word, element;
        // A line such as "element vertex 386" gives the word, the element and then the count,
        // which is still unread in the stream. Shorter lines like "ply" leave element empty and
        // match neither test.
        words >> word >> element;
        if (word == "element" && element == "vertex") words >> vertices;
        if (word == "element" && element == "face") words >> faces;
    }
    ReadMesh mesh;
    // A truncated file ends the loop early, and the mesh comes out shorter than its header says. A
    // file that cannot be opened leaves both counts at 0 and gives an empty mesh.
    for (size_t i = 0; i < vertices && std::getline(in, line); ++i) {
        std::istringstream words(line);
        std::array<double, 3> p{};
        std::array<int, 3> c{};
        // The alpha value at the end of the line is not read.
        words >> p[0] >> p[1] >> p[2] >> c[0] >> c[1] >> c[2];
        mesh.points.push_back(p);
        mesh.colours.push_back(c);
    }
    for (size_t i = 0; i < faces && std::getline(in, line); ++i) {
        std::istringstream words(line);
        size_t n = 0;
        std::array<size_t, 3> t{};
        words >> n >> t[0] >> t[1] >> t[2];
        // A face with more than three corners would lose the rest of them here, so it is reported
        // as a failure.
        EXPECT_EQ(n, 3u) << line;
        mesh.triangles.push_back(t);
    }
    return mesh;
}

// The coordinates are passed on as the file orders them, not turned back into Lab. (a, b, L) is a
// cyclic exchange of (L, a, b), and (a, L, -b) is one swap with one change of sign, so both are
// rotations. The volume and the facing of the triangles are the same in either frame.
double Volume(const ReadMesh& mesh) {
    std::vector<LabPoint> points;
    for (const auto& p : mesh.points) points.push_back({p[0], p[1], p[2]});
    std::vector<std::array<uint32_t, 3>> triangles;
    for (const auto& t : mesh.triangles)
        triangles.push_back({uint32_t(t[0]), uint32_t(t[1]), uint32_t(t[2])});
    return MeshVolume(points, triangles);
}

// On POSIX systems std::system returns a wait status, not the plain exit code, so callers should
// only compare the result with 0.
int Shell(const std::string& command) {
    return std::system(command.c_str());
}

bool Installed(const std::string& tool) {
    return Shell("command -v " + tool + " >/dev/null 2>&1") == 0;
}

// What assimp reads of a file, written back as ASCII PLY; empty when it cannot read it.
ReadMesh AssimpRead(const std::string& path) {
    // The copy lies beside the file read, inside the test's folder, and is removed with it.
    const std::string out = path + ".assimp.ply";
    // The quotes keep a path with spaces in one piece, and -fply selects assimp's ASCII form of
    // PLY, which ReadAssimpPly expects.
    if (Shell("assimp export '" + path + "' '" + out + "' -fply >/dev/null 2>&1") != 0) return {};
    return ReadAssimpPly(out);
}

// The computed mesh's vertices in a file's frame, (a*, b*, L*) or the scenes' (a*, L*, -b*),
// with their colours.
struct FramePoint {
    std::array<double, 3> p;
    std::array<int, 3> colour;
};
// The point L 50, a 10, b 20 becomes (10, 20, 50) in a plain file and (10, 50, -20) in a scene.
// The minus sign keeps the change of axes a rotation: without it the solid would be mirrored and
// its triangles would face inward. The order of the vertices is kept.
std::vector<FramePoint> InFileFrame(const GamutMesh& mesh, bool scene) {
    std::vector<FramePoint> points;
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        const LabPoint& v = mesh.vertices[i];
        points.push_back(
            {scene ? std::array<double, 3>{v.a, v.L, -v.b} : std::array<double, 3>{v.a, v.b, v.L},
             {mesh.colours[i][0], mesh.colours[i][1], mesh.colours[i][2]}});
    }
    return points;
}

// The computed vertex a read position stands for: within the files' four decimals (and a
// reader's single precision); null when none is.
const FramePoint* Nearest(const std::vector<FramePoint>& points, const std::array<double, 3>& p) {
    // Rounding to four decimals moves a coordinate by at most 0.00005, so the limit of 0.0002
    // leaves room for single precision. The first match is returned, and the pointer is valid only
    // as long as the vector passed in.
    for (const FramePoint& q : points)
        if (std::fabs(q.p[0] - p[0]) < 2e-4 && std::fabs(q.p[1] - p[1]) < 2e-4 &&
            std::fabs(q.p[2] - p[2]) < 2e-4)
            return &q;
    return nullptr;
}

struct ReaderCase {
    // Includes the dot, since it is appended to the file name, from which the command takes the
    // format.
    const char* extension;
    // Whether the scene's turn (L* up) shows in the coordinates the reader gives.
    bool scene;
    // Whether the file holds its colours linear (glTF), which the reader gives as such.
    bool linear = false;
};

// An 8-bit sRGB value as the 8-bit linear value a reader gives of glTF's linear colour.
int Linear(int srgb) {
    // This is the sRGB decoding curve, with its straight part near black. For example 128 gives
    // 0.502, which decodes to about 0.216 and so to 55, while 10 lies on the straight part and
    // gives 1.
    const double v = srgb / 255.0;
    return int(std::lround(255 * (v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4))));
}

}  // namespace

TEST_F(GamutCliTest, FiguresAreTheGamutCodesAndTheSurfaceEnclosesTheVolume) {
    const CliRun run = RunCli({"gamut", "--json", "--compare", rec2020_, srgb_});
    // An ASSERT is needed, as parsing the output of a failed run could throw and hide the error
    // text.
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    const std::vector<std::string> problems =
        JsonSchemaCheck(LoadJsonSchema("prisolt-gamut-1.json")).Problems(j);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
    EXPECT_EQ(j["intent"], "relative");

    // The evaluator gets the same bytes that SetUp wrote to the file, so both sides compute from
    // the same profile.
    ColourEvaluator evaluator(SrgbBytes());
    const GamutResult gamut = ComputeGamut(evaluator, INTENT_RELATIVE_COLORIMETRIC);
    // EXPECT_DOUBLE_EQ allows four units in the last place, so the JSON has to carry the figure at
    // practically full precision, not rounded for display.
    EXPECT_DOUBLE_EQ(j["volume"].get<double>(), gamut.volume);
    // The surface's divergence-theorem volume agrees with the cross-section figure.
    EXPECT_NEAR(j["surface"]["volume"].get<double>(), gamut.volume, gamut.volume * 0.005);
    EXPECT_EQ(j["surface"]["steps"], kGamutMeshSteps);
    // The surface of the device cube has six faces of (steps - 1) squared cells, each cut into two
    // triangles. With 33 steps that is 12 * 32 * 32 = 12288.
    EXPECT_EQ(j["surface"]["triangles"], 12 * (kGamutMeshSteps - 1) * (kGamutMeshSteps - 1));
    // A note appears when the surface had to be chosen in another way, as for the four-ink profile
    // further down.
    EXPECT_FALSE(j["surface"].contains("note"));

    const nlohmann::json& coverage = j["coverage"];
    // One entry for each reference space, and one more for the profile given with --compare.
    ASSERT_EQ(coverage.size(), kReferenceSpaces.size() + 1);
    for (size_t i = 0; i < kReferenceSpaces.size(); ++i) {
        EXPECT_EQ(coverage[i]["name"], ReferenceSpaceName(kReferenceSpaces[i]));
        ColourEvaluator reference(ReferenceProfileBytes(kReferenceSpaces[i]));
        const GamutResult r = ComputeGamut(reference, INTENT_RELATIVE_COLORIMETRIC);
        EXPECT_DOUBLE_EQ(coverage[i]["volume"].get<double>(), r.volume);
        // Coverage is worked out from the cross-sections of the two gamuts, not from the surface
        // mesh.
        EXPECT_DOUBLE_EQ(coverage[i]["percent"].get<double>(),
                         OverlapPercent(gamut.slices, r.slices));
    }
    // sRGB covers itself all but the reference's gamma 2.2 against its own curve; of Rec. 2020
    // it covers a little under half.
    EXPECT_GT(coverage[0]["percent"].get<double>(), 95.0);
    // The compared profile comes after the reference spaces and is named by its file name without
    // the folder.
    EXPECT_EQ(coverage[4]["name"], "rec2020.icc");
    EXPECT_GT(coverage[4]["percent"].get<double>(), 40.0);
    EXPECT_LT(coverage[4]["percent"].get<double>(), 50.0);
}

TEST_F(GamutCliTest, TextShowsTheWindowsLinesAndTheSurface) {
    const CliRun run = RunCli({"gamut", srgb_});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    ColourEvaluator evaluator(SrgbBytes());
    const GamutResult gamut = ComputeGamut(evaluator, INTENT_RELATIVE_COLORIMETRIC);
    const GamutMeshResult mesh = ComputeGamutMesh(evaluator, INTENT_RELATIVE_COLORIMETRIC);
    std::vector<NamedGamut> others;
    std::vector<GamutResult> references;
    // The reserve is essential: others keeps pointers to the elements of references, and a
    // reallocation during push_back would leave the earlier ones dangling.
    references.reserve(kReferenceSpaces.size());
    for (ReferenceSpace space : kReferenceSpaces) {
        ColourEvaluator reference(ReferenceProfileBytes(space));
        references.push_back(ComputeGamut(reference, INTENT_RELATIVE_COLORIMETRIC));
        others.push_back({ReferenceSpaceName(space), &references.back()});
    }
    std::string expected = srgb_ + "\n";
    for (const std::string& line : GamutFigureLines({"Volume", &gamut}, others))
        expected += "  " + line + "\n";
    // The counts are written out for the default of 33 steps and must change with it: 6 * 32 * 32
    // + 2 = 6146 vertices and 12 * 32 * 32 = 12288 triangles. The volume goes through VolumeText,
    // so it is compared as the user sees it.
    expected += "  Surface: 6146 vertices, 12288 triangles (33 steps), encloses " +
                VolumeText(mesh.volume) + "\n";
    // The whole output is compared, so an additional line or a change of order fails too.
    EXPECT_EQ(run.out, expected);
    EXPECT_NE(run.out.find("  Volume (Media-Relative Colorimetric): "), std::string::npos);
}

TEST_F(GamutCliTest, FourInksSayHowTheSurfaceWasChosen) {
    std::string cmyk;
    for (const std::string& path : CorpusProfiles())
        if (BaseName(path) == "default_cmyk.icc") cmyk = path;
    // The corpus has to contain this profile. Without it the test fails here and does not run the
    // command on an empty path.
    ASSERT_FALSE(cmyk.empty());
    const CliRun run = RunCli({"gamut", "--json", cmyk});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    EXPECT_NE(j["surface"]["note"].get<std::string>().find("without a total ink limit"),
              std::string::npos);
    // The surface built from cross-sections is held to the same half per cent as the one of the
    // RGB profile.
    EXPECT_NEAR(j["surface"]["volume"].get<double>(), j["volume"].get<double>(),
                j["volume"].get<double>() * 0.005);
    // Its mesh, made of cross-sections, has no device values to give.
    const CliRun mesh = RunCli({"gamut", "--format", "json", cmyk});
    ASSERT_EQ(mesh.exitCode, 0) << mesh.err;
    const nlohmann::json m = nlohmann::json::parse(mesh.out);
    EXPECT_TRUE(JsonSchemaCheck(LoadJsonSchema("prisolt-gamut-mesh-1.json")).Problems(m).empty());
    // The mesh of a three-channel profile does list device values, as JsonMeshIsTheComputedMesh
    // checks, so a consumer must treat this member as optional.
    EXPECT_FALSE(m.contains("devices"));
    EXPECT_EQ(m["vertices"].size(), m["colours"].size());
}

TEST_F(GamutCliTest, MeshFilesReadBackByOtherProgramsGiveTheSameSolid) {
    // A missing tool is a failure and not a skip, so the test cannot pass without having read the
    // files back.
    for (const char* tool : {"assimp", "tovrmlx3d", "xmllint"})
        ASSERT_TRUE(Installed(tool)) << tool << " is missing (scripts/install-deps.sh test)";
    ColourEvaluator evaluator(SrgbBytes());
    // Nine steps give 386 vertices and 768 triangles. The command below must be given the same
    // number, or the two meshes cannot match.
    const GamutMeshResult mesh = ComputeGamutMesh(evaluator, INTENT_RELATIVE_COLORIMETRIC, 9);
    ASSERT_TRUE(mesh.ok);
    for (const ReaderCase c :
         {ReaderCase{".ply", false}, ReaderCase{".obj", false}, ReaderCase{".x3d", true},
          ReaderCase{".wrl", true}, ReaderCase{".gltf", true, true}}) {
        SCOPED_TRACE(c.extension);
        const std::string file = dir_ + "/gamut" + c.extension;
        const CliRun run = RunCli({"gamut", "--steps", "9", srgb_, "-o", file});
        ASSERT_EQ(run.exitCode, 0) << run.err;
        // PLY, OBJ and glTF go to assimp as the command wrote them. Only X3D and VRML replace this
        // path with that of a converted copy.
        std::string readable = file;
        if (std::string(c.extension) == ".x3d") {
            // With --noout the tool prints no document, and its exit status tells whether the XML
            // is well formed.
            EXPECT_EQ(Shell("xmllint --noout '" + file + "'"), 0);
        }
        if (c.scene && !c.linear) {
            // The X3D browser's converter reads the scene and writes it again as X3D's XML,
            // which assimp then reads; glTF assimp reads itself.
            readable = file + ".converted.x3d";
            ASSERT_EQ(
                Shell("tovrmlx3d '" + file + "' --encoding=xml > '" + readable + "' 2>/dev/null"),
                0);
        }
        const ReadMesh read = AssimpRead(readable);
        // Triangles are counted but vertices are not, because a reader may split or merge
        // vertices. The loop below instead looks for each position read among the computed ones.
        // An empty mesh from a failed read stops the case here.
        ASSERT_EQ(read.triangles.size(), mesh.mesh.triangles.size());
        // Turned or not, the solid keeps its volume and faces outward.
        EXPECT_NEAR(Volume(read), mesh.volume, mesh.volume * 1e-4);
        const std::vector<FramePoint> expected = InFileFrame(mesh.mesh, c.scene);
        for (size_t i = 0; i < read.points.size(); ++i) {
            const FramePoint* found = Nearest(expected, read.points[i]);
            // This must be an ASSERT, since found is dereferenced just below.
            ASSERT_NE(found, nullptr) << i;
            // Scenes and OBJ carry colours as fractions, which a reader may round either way.
            for (size_t k = 0; k < 3; ++k)
                EXPECT_NEAR(read.colours[i][k],
                            c.linear ? Linear(found->colour[k]) : found->colour[k],
                            c.extension == std::string(".ply") ? 0 : 1)
                    << i;
        }
    }
}

TEST_F(GamutCliTest, JsonMeshIsTheComputedMesh) {
    // Five steps give 12 * 4 * 4 = 192 triangles, and the mesh computed below has to use the same
    // number.
    const CliRun run = RunCli({"gamut", "--format", "json", "--steps", "5", srgb_});
    ASSERT_EQ(run.exitCode, 0) << run.err;
    const nlohmann::json j = nlohmann::json::parse(run.out);
    const std::vector<std::string> problems =
        JsonSchemaCheck(LoadJsonSchema("prisolt-gamut-mesh-1.json")).Problems(j);
    EXPECT_TRUE(problems.empty()) << (problems.empty() ? "" : problems[0]);
    ColourEvaluator evaluator(SrgbBytes());
    const GamutMeshResult mesh = ComputeGamutMesh(evaluator, INTENT_RELATIVE_COLORIMETRIC, 5);
    // The sizes are asserted first because the loop and the sample triangle index into both
    // meshes.
    ASSERT_EQ(j["vertices"].size(), mesh.mesh.vertices.size());
    ASSERT_EQ(j["triangles"].size(), mesh.mesh.triangles.size());
    for (size_t i = 0; i < mesh.mesh.vertices.size(); ++i) {
        // A vertex is written in the order L, a, b, so index 0 is compared with L and index 2 with
        // b.
        EXPECT_DOUBLE_EQ(j["vertices"][i][0].get<double>(), mesh.mesh.vertices[i].L);
        EXPECT_DOUBLE_EQ(j["vertices"][i][2].get<double>(), mesh.mesh.vertices[i].b);
        EXPECT_EQ(j["colours"][i][1].get<int>(), mesh.mesh.colours[i][1]);
        // The computed device values lie in one flat array, three to a vertex, while the JSON has
        // a list for each vertex. The third value of vertex 1 is therefore at 1 * 3 + 2 = 5.
        EXPECT_DOUBLE_EQ(j["devices"][i][2].get<double>(), mesh.mesh.devices[i * 3 + 2]);
    }
    // A single index in the middle of a triangle is sampled, which is enough to notice a changed
    // order of triangles or corners there.
    EXPECT_EQ(j["triangles"][7][1].get<uint32_t>(), mesh.mesh.triangles[7][1]);
    EXPECT_DOUBLE_EQ(j["volume"].get<double>(), mesh.volume);
}

TEST_F(GamutCliTest, MeshToStandardOutputAndFiguresBesideAFile) {
    const CliRun ply = RunCli({"gamut", "--format", "ply", "--steps", "3", srgb_});
    ASSERT_EQ(ply.exitCode, 0) << ply.err;
    EXPECT_EQ(ply.out.substr(0, 4), "ply\n");
    // Three steps give 12 * 2 * 2 = 48 faces.
    EXPECT_NE(ply.out.find("element face 48\n"), std::string::npos);
    // With a file, the figures still go to standard output, and the file holds what --format
    // alone prints.
    const std::string file = dir_ + "/mesh.data";
    const CliRun both =
        RunCli({"gamut", "--format", "ply", "--steps", "3", "--export", file, srgb_});
    ASSERT_EQ(both.exitCode, 0) << both.err;
    // The figures begin with the profile's path on a line of its own, which the PLY text does not,
    // so this tells the two outputs apart.
    EXPECT_EQ(both.out.substr(0, srgb_.size() + 1), srgb_ + "\n");
    const std::vector<uint8_t> written = ReadFileBytes(file);
    // The file must equal the earlier standard output byte for byte, so nothing else may be
    // printed there when a mesh is requested without a file.
    EXPECT_EQ(std::string(written.begin(), written.end()), ply.out);
}

TEST_F(GamutCliTest, RefusalsNameWhatIsWrong) {
    const std::string gray = dir_ + "/gray.icc";
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    LcmsProfileHandle g(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    // The profile holds its own copy of the curve, so this one can be freed as soon as the profile
    // exists.
    cmsFreeToneCurve(curve);
    WriteFileBytes(gray, SavedBytes(g.get()));
    struct Case {
        std::vector<std::string> arguments;
        int exitCode;
        std::string message;
    };
    // Exit code 64 marks a command line that cannot be accepted, such as a bad option value or an
    // output name that yields no format. Exit code 2 marks an acceptable command that fails on its
    // files or on the kind of profile. The steps cases lie on both sides of the permitted 2 to
    // 129.
    const std::vector<Case> cases = {
        {{"gamut", "--intent", "vivid", srgb_}, 64, "--intent takes perceptual"},
        {{"gamut", "--steps", "1", srgb_}, 64, "--steps takes 2 to 129, not 1"},
        {{"gamut", "--steps", "100000", srgb_}, 64, "--steps takes 2 to 129, not 100000"},
        {{"gamut", "--format", "stl", srgb_},
         64,
         "--format takes x3d, wrl, ply, obj, gltf, json, not \"stl\""},
        {{"gamut", "-o", dir_ + "/x.stl", srgb_}, 64, "names no mesh format"},
        {{"gamut", "-o", "-", srgb_}, 64, "give --format"},
        {{"gamut", dir_ + "/missing.icc"}, 2, "missing.icc"},
        {{"gamut", "--compare", dir_ + "/missing.icc", srgb_}, 2, "missing.icc"},
        {{"gamut", "-o", dir_ + "/g.ply", gray},
         2,
         "a gamut surface is made for profiles of three or more channels, not 1"},
        {{"gamut", "-o", dir_ + "/no/such/folder/g.ply", srgb_}, 2, "cannot write"},
        {{"gamut", "--absolute-white", "d65", srgb_}, 64, "--absolute-white takes tag or lcms"},
    };
    for (const Case& c : cases) {
        std::string line;
        for (const std::string& argument : c.arguments) line += argument + " ";
        // The arguments joined into one line identify the failing case in the test's output.
        SCOPED_TRACE(line);
        const CliRun run = RunCli(c.arguments);
        EXPECT_EQ(run.exitCode, c.exitCode) << run.err;
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    }
    // The refusal for the gray profile comes without an output file being left behind.
    EXPECT_FALSE(std::filesystem::exists(dir_ + "/g.ply"));
    // The figures of a gray profile need no surface; asked for JSON, the error is an object too.
    const CliRun figures = RunCli({"gamut", "--json", gray});
    // Only the surface is refused here. The command still succeeds, and the reason appears as an
    // error inside the JSON.
    EXPECT_EQ(figures.exitCode, 0) << figures.err;
    EXPECT_NE(figures.out.find("\"error\":\"a gamut surface is made"), std::string::npos);
    const CliRun missing = RunCli({"gamut", "--json", dir_ + "/missing.icc"});
    EXPECT_EQ(missing.exitCode, 2);
    const nlohmann::json j = nlohmann::json::parse(missing.out);
    // The error object has to satisfy the same schema as a successful result, so a consumer can
    // check either with one schema.
    EXPECT_TRUE(JsonSchemaCheck(LoadJsonSchema("prisolt-gamut-1.json")).Problems(j).empty());
    EXPECT_TRUE(j.contains("error"));
}

TEST_F(GamutCliTest, AbsoluteWhiteIsStatedAndChosen) {
    const std::string path = dir_ + "/v2-display.icc";
    // The white point differs from D50, and this is what makes the two conventions give different
    // absolute figures. With D50 as the media white there would be nothing to tell them apart.
    const std::vector<uint8_t> bytes =
        MatrixProfileWithWhite(2.1, cmsSigDisplayClass, cmsCIEXYZ{0.9505, 1.0, 1.089});
    WriteFileBytes(path, bytes);
    const struct {
        std::vector<std::string> options;
        AbsoluteWhite white;
        const char* convention;
        const char* note;
    } cases[] = {
        {{}, AbsoluteWhite::MediaWhiteTag, "mediaWhiteTag", "scales by the media white point tag"},
        {{"--absolute-white", "lcms"}, AbsoluteWhite::LittleCms, "littleCms", "follows Little CMS"},
    };
    // Filled in the order of the cases: index 0 is the media white point tag, index 1 Little CMS.
    double volumes[2] = {};
    for (size_t k = 0; k < 2; ++k) {
        const auto& c = cases[k];
        SCOPED_TRACE(c.convention);
        std::vector<std::string> json = {"gamut", "--json", "--intent", "absolute"};
        // The options go in before the path, which stays the last argument. For the default case
        // the list is empty and nothing is inserted.
        json.insert(json.end(), c.options.begin(), c.options.end());
        json.push_back(path);
        const CliRun run = RunCli(json);
        ASSERT_EQ(run.exitCode, 0) << run.err;
        const nlohmann::json j = nlohmann::json::parse(run.out);
        EXPECT_TRUE(JsonSchemaCheck(LoadJsonSchema("prisolt-gamut-1.json")).Problems(j).empty());
        EXPECT_EQ(j["absoluteWhite"]["convention"], c.convention);
        // Reported for both conventions, because it describes the profile and not the choice that
        // was made.
        EXPECT_TRUE(j["absoluteWhite"]["conventionsDiffer"].get<bool>());
        // The evaluator is given the case's convention, so the command's option and the library's
        // setting must lead to the same volume.
        ColourEvaluator evaluator(bytes, false, c.white);
        volumes[k] = j["volume"].get<double>();
        EXPECT_DOUBLE_EQ(volumes[k], ComputeGamut(evaluator, INTENT_ABSOLUTE_COLORIMETRIC).volume);
        std::vector<std::string> text = {"gamut", "--intent", "absolute"};
        text.insert(text.end(), c.options.begin(), c.options.end());
        text.push_back(path);
        const CliRun textRun = RunCli(text);
        // The path and line break in the search text require the note to stand directly below the
        // path, ahead of the figures.
        EXPECT_NE(textRun.out.find(path + "\n  ICC-absolute " + std::string()), std::string::npos)
            << textRun.out;
        EXPECT_NE(textRun.out.find(c.note), std::string::npos) << textRun.out;
    }
    // The margin of five per cent shows that the option really changes the result. Two runs that
    // ignored it would give equal volumes and fail here.
    EXPECT_GT(volumes[0], 1.05 * volumes[1]);
    // The relative figures carry no note.
    EXPECT_EQ(RunCli({"gamut", path}).out.find("ICC-absolute"), std::string::npos);
}
