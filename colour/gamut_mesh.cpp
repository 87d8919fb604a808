/*
 * Builds a closed triangle surface of a gamut in CIELAB and writes it as X3D, VRML, PLY, OBJ or
 * glTF text. For three channels ComputeGamutMesh welds the cube's faces into one skin and moves
 * its vertices to Lab; for more channels it joins the cross-sections from gamut.cpp ring by ring.
 * Both ways end in Finished, which turns the triangles outward, takes the volume and colours the
 * vertices, so it must run after vertices and triangles are complete. The writers share one vertex
 * order and depend on that outward winding.
 */
#include "colour/gamut_mesh.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <utility>

namespace {

// Index of a grid point of the cube, each coordinate 0..steps-1.
size_t GridIndex(const std::array<double, 3>& p, int steps) {
    size_t index = 0;
    // Reads the coordinates as digits of a number in base steps. Rounding matters, because i /
    // (steps - 1) multiplied back may land just below i and truncation would pick the neighbour.
    // With 33 steps, (0.5, 1, 0) gives 16 x 1089 + 32 x 33 + 0 = 18480.
    for (double c : p) index = index * size_t(steps) + size_t(std::lround(c * (steps - 1)));
    return index;
}

// The display colour of each Lab value through Little CMS: sRGB in 8 bits, clipped.
std::vector<std::array<uint8_t, 3>> SrgbColours(const std::vector<LabPoint>& labs) {
    // Middle grey stands in for all vertices when a profile or the transform cannot be made, so a
    // mesh still gets one colour per vertex.
    std::vector<std::array<uint8_t, 3>> colours(labs.size(), {128, 128, 128});
    LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    if (!lab || !srgb) return colours;
    LcmsTransformHandle transform(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, srgb.get(),
                                                     TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                                     cmsFLAGS_NOCACHE));
    if (!transform) return colours;
    // The points are handed to Little CMS as plain doubles in the order L, a, b. Padding or
    // another field in LabPoint would shift the values, and this stops the build if its size
    // changes.
    static_assert(sizeof(LabPoint) == 3 * sizeof(double));
    cmsDoTransform(transform.get(), labs.data(), colours.data(), cmsUInt32Number(labs.size()));
    return colours;
}

// Faces the triangles outward and gives the vertices their colours.
GamutMeshResult& Finished(GamutMeshResult& result) {
    GamutMesh& mesh = result.mesh;
    result.volume = MeshVolume(mesh.vertices, mesh.triangles);
    // A profile may turn the cube inside out (a channel that darkens as it grows): the triangles
    // are turned so that they face outward in Lab whatever the device side did.
    if (result.volume < 0) {
        // Swapping two corners reverses a triangle. Doing it to all of them negates the signed
        // volume exactly, so it need not be summed again.
        for (auto& t : mesh.triangles) std::swap(t[1], t[2]);
        result.volume = -result.volume;
    }
    mesh.colours = SrgbColours(mesh.vertices);
    result.ok = true;
    return result;
}

}  // namespace

// Maps each face point to its place in the full cube grid and keeps the first one that arrives
// there. With 33 steps the 6534 face points shrink to 33^3 - 31^3 = 6146. Without shared vertices
// the surface would only look closed.
CubeSurface WeldedCubeSurface(int steps) {
    steps = std::clamp(steps, kGamutMeshMinSteps, kGamutMeshMaxSteps);
    const CubeSurface faces = UnitCubeSurface(steps);
    // Points on the cube's edges belong to two or three faces; each is kept once so that the
    // triangles of neighbouring faces share their edges.
    std::vector<uint32_t> welded(size_t(steps) * size_t(steps) * size_t(steps), UINT32_MAX);
    std::vector<uint32_t> renumbered(faces.vertices.size());
    CubeSurface surface;
    for (size_t i = 0; i < faces.vertices.size(); ++i) {
        // A reference, so the number assigned below is stored in the table for the next face that
        // reaches this point.
        uint32_t& slot = welded[GridIndex(faces.vertices[i], steps)];
        if (slot == UINT32_MAX) {
            slot = uint32_t(surface.vertices.size());
            surface.vertices.push_back(faces.vertices[i]);
        }
        renumbered[i] = slot;
    }
    surface.triangles.reserve(faces.triangles.size());
    for (const auto& t : faces.triangles)
        surface.triangles.push_back({renumbered[t[0]], renumbered[t[1]], renumbered[t[2]]});
    return surface;
}

namespace {

constexpr double kPi = 3.14159265358979323846;

// Where the ray from (a, b) at angle leaves the segments: the farthest crossing; false for none.
bool RayExit(const std::vector<AbSegment>& slice, double a, double b, double angle,
             LabPoint& exit) {
    // The direction has length 1, so t is a distance in a*b* units.
    const double da = std::cos(angle), db = std::sin(angle);
    double farthest = -1;
    for (const AbSegment& s : slice) {
        const double ea = s.a1 - s.a0, eb = s.b1 - s.b0;
        const double denominator = da * eb - db * ea;
        // Parallel and zero-length segments have no single crossing and would divide by nearly
        // zero.
        if (std::fabs(denominator) < 1e-12) continue;
        const double wa = s.a0 - a, wb = s.b0 - b;
        const double t = (wa * eb - wb * ea) / denominator;  // along the ray
        const double u = (wa * db - wb * da) / denominator;  // along the segment
        // The small margin lets a ray through a corner hit at least one of the two segments
        // meeting there despite rounding.
        if (t > farthest && u >= -1e-9 && u <= 1 + 1e-9) farthest = t;
    }
    // Crossings behind the start or at it do not count as an exit.
    if (farthest <= 0) return false;
    exit.a = a + farthest * da;
    exit.b = b + farthest * db;
    return true;
}

}  // namespace

namespace {

// The ring of rays from (a, b); empty when one of them meets no outline (outside the section).
std::vector<LabPoint> RingFrom(const std::vector<AbSegment>& slice, double lightness, double a,
                               double b) {
    // A ring holds either kLoftSectors points or none; LoftedMesh computes vertex numbers on that
    // basis.
    std::vector<LabPoint> ring;
    ring.reserve(kLoftSectors);
    for (int sector = 0; sector < kLoftSectors; ++sector) {
        LabPoint exit{lightness, a, b};
        // The angles depend on the sector alone, so the same sector number means the same
        // direction in each ring.
        if (!RayExit(slice, a, b, 2 * kPi * (sector + 0.5) / kLoftSectors, exit)) return {};
        ring.push_back(exit);
    }
    return ring;
}

}  // namespace

std::vector<LabPoint> SliceRing(const std::vector<AbSegment>& slice, double lightness) {
    // Fewer than three segments cannot close an outline.
    if (slice.size() < 3) return {};
    // Rays from the neutral axis keep the rings of neighbouring slices in step, hue for hue;
    // a section the axis misses is seen from the middle of its corners, inside it.
    std::vector<LabPoint> ring = RingFrom(slice, lightness, 0, 0);
    if (!ring.empty()) return ring;
    double a = 0, b = 0;
    // Adding only the start of each segment counts each corner once when the segments form one
    // closed loop, as PolygonSegments makes them.
    for (const AbSegment& s : slice) a += s.a0, b += s.b0;
    return RingFrom(slice, lightness, a / double(slice.size()), b / double(slice.size()));
}

// Stacks the slices' rings into a tube and closes both ends with a fan of triangles. Slices
// without a ring are skipped, and the rings on either side of the gap are joined directly. The
// vertices lie ring after ring from the lowest L* up, followed by the bottom and top centre
// points.
GamutMesh LoftedMesh(const GamutSlices& slices) {
    std::vector<std::vector<LabPoint>> rings;
    for (size_t k = 0; k < slices.slices.size(); ++k) {
        std::vector<LabPoint> ring =
            SliceRing(slices.slices[k], (double(k) + 0.5) * kGamutSliceStep);
        if (!ring.empty()) rings.push_back(std::move(ring));
    }
    if (rings.empty()) return {};
    // The outer halves of the first and last slice, as the volume counts them.
    std::vector<LabPoint> bottom = rings.front(), top = rings.back();
    for (LabPoint& p : bottom) p.L -= kGamutSliceStep / 2;
    for (LabPoint& p : top) p.L += kGamutSliceStep / 2;
    rings.insert(rings.begin(), std::move(bottom));
    rings.push_back(std::move(top));
    GamutMesh mesh;
    for (const std::vector<LabPoint>& ring : rings)
        mesh.vertices.insert(mesh.vertices.end(), ring.begin(), ring.end());
    // The plain mean of a ring's points, at the ring's L*; it becomes the hub of an end cap.
    const auto middle = [](const std::vector<LabPoint>& ring) {
        LabPoint m{ring[0].L, 0, 0};
        for (const LabPoint& p : ring)
            m.a += p.a / double(ring.size()), m.b += p.b / double(ring.size());
        return m;
    };
    mesh.vertices.push_back(middle(rings.front()));
    mesh.vertices.push_back(middle(rings.back()));
    const uint32_t count = uint32_t(rings.size()), sectors = kLoftSectors;
    const uint32_t bottomIndex = count * sectors, topIndex = bottomIndex + 1;
    // Vertex number of a sector in a ring. The remainder joins the sector after the last to sector
    // 0, which closes the tube.
    const auto at = [sectors](uint32_t ring, uint32_t sector) {
        return ring * sectors + sector % sectors;
    };
    for (uint32_t s = 0; s < sectors; ++s) {
        // The corner order differs between bottom cap, wall and top cap so that all of them face
        // outward, seen with a* as x, b* as y and L* as z. One reversed part would cancel volume
        // in MeshVolume.
        mesh.triangles.push_back({bottomIndex, at(0, s + 1), at(0, s)});
        for (uint32_t r = 0; r + 1 < count; ++r) {
            mesh.triangles.push_back({at(r, s), at(r, s + 1), at(r + 1, s + 1)});
            mesh.triangles.push_back({at(r, s), at(r + 1, s + 1), at(r + 1, s)});
        }
        mesh.triangles.push_back({topIndex, at(count - 1, s), at(count - 1, s + 1)});
    }
    return mesh;
}

// Adds the signed volumes of the tetrahedra between the origin and each triangle. Those facing
// away from the origin count positive and the others negative, so for a closed surface only the
// enclosed part remains. One triangle with corners at a* 10, b* 10 and L* 10 gives 1000 / 6 =
// 166.7. The order L, a, b is a cyclic shift of a, b, L, so positive means outward in the frame
// the files use too.
double MeshVolume(const std::vector<LabPoint>& v,
                  const std::vector<std::array<uint32_t, 3>>& tris) {
    double sixTimes = 0;
    for (const auto& t : tris) {
        // A triangle with an invalid vertex number is skipped, which leaves the surface open at
        // that place.
        if (t[0] >= v.size() || t[1] >= v.size() || t[2] >= v.size()) continue;
        const LabPoint &p = v[t[0]], &q = v[t[1]], &r = v[t[2]];
        sixTimes += p.L * (q.a * r.b - q.b * r.a) - p.a * (q.L * r.b - q.b * r.L) +
                    p.b * (q.L * r.a - q.a * r.L);
    }
    return sixTimes / 6.0;
}

namespace {

// The cross-sections of a grid of device values joined, for four or more channels; those the
// volume was measured on when given, else the same grid's evaluated here.
GamutMeshResult LoftMesh(ColourEvaluator& evaluator, int intent, const GamutSlices* measured,
                         GamutMeshResult& result) {
    const int channels = evaluator.channels();
    // The grid the gamut volume is measured on, so that the solid is the volume's.
    const int steps = channels == 4 ? kCloudStepsFourChannels : kCloudStepsOtherChannels;
    size_t count = 1;
    for (int c = 0; c < channels; ++c) count *= size_t(steps);
    // The sections are taken as they come: they must belong to the same profile and intent, which
    // is not checked here.
    if (measured) {
        result.mesh = LoftedMesh(*measured);
    } else {
        const std::vector<double> grid = DeviceGrid(channels, steps);
        std::vector<double> labs(count * 3);
        if (!evaluator.DevicesToLab(intent, grid.data(), labs.data(), count)) {
            result.reason = std::string("Little CMS has no transform for the ") +
                            IntentName(intent) + " intent.";
            return result;
        }
        result.mesh = LoftedMesh(SlicesFromPointCloud(ToLabPoints(labs)));
    }
    // Set here because assigning the lofted mesh replaced the whole object, including the channel
    // count the caller had stored. The device values stay empty on this path.
    result.mesh.channels = channels;
    result.steps = steps;
    // Happens when no slice gave a ring, for example when the points of each slice lie on one
    // line.
    if (result.mesh.triangles.empty()) {
        result.reason = "the gamut has no cross-section that encloses an area";
        return result;
    }
    result.note = "the cross-sections of " + std::to_string(count) +
                  " ink combinations joined from L* to L*, without a total ink limit";
    return Finished(result);
}

}  // namespace

// Callers must test ok: each early return leaves it false and puts the cause in reason. The steps
// argument only shapes three-channel surfaces; with more channels LoftMesh chooses its own and
// overwrites result.steps.
GamutMeshResult ComputeGamutMesh(ColourEvaluator& evaluator, int intent, int steps,
                                 const GamutSlices* measured) {
    GamutMeshResult result;
    result.intent = intent;
    // The same limits as in WeldedCubeSurface, so the number reported is the number used for three
    // channels.
    result.steps = std::clamp(steps, kGamutMeshMinSteps, kGamutMeshMaxSteps);
    if (!evaluator.usable()) {
        result.reason = evaluator.reason();
        return result;
    }
    const int channels = evaluator.channels();
    if (channels < 3) {
        result.reason = "a gamut surface is made for profiles of three or more channels, not " +
                        std::to_string(channels);
        return result;
    }
    GamutMesh& mesh = result.mesh;
    mesh.channels = channels;
    if (channels > 3) return LoftMesh(evaluator, intent, measured, result);
    const CubeSurface cube = WeldedCubeSurface(result.steps);
    mesh.devices.reserve(cube.vertices.size() * 3);
    for (const auto& p : cube.vertices) mesh.devices.insert(mesh.devices.end(), p.begin(), p.end());
    // From here mesh.devices holds values in the profile's own ranges, three for each vertex and
    // in vertex order.
    ScaleUnitToDevice(evaluator, mesh.devices.data(), cube.vertices.size());
    std::vector<double> labs(cube.vertices.size() * 3);
    if (!evaluator.DevicesToLab(intent, mesh.devices.data(), labs.data(), cube.vertices.size())) {
        result.reason =
            std::string("Little CMS has no transform for the ") + IntentName(intent) + " intent.";
        return result;
    }
    mesh.vertices = ToLabPoints(labs);
    // The transform keeps the order of the points, so the cube's triangles fit the Lab vertices
    // unchanged.
    mesh.triangles = cube.triangles;
    return Finished(result);
}

// The name must match exactly, including case. When nothing matches, format is left untouched.
bool MeshFormatFromName(const std::string& name, MeshFormat& format) {
    for (const MeshFormatRow& row : kMeshFormats)
        if (name == row.name) {
            format = row.format;
            return true;
        }
    return false;
}

bool MeshFormatFromPath(const std::string& path, MeshFormat& format) {
    const size_t dot = path.find_last_of('.');
    // A slash after the last dot means the dot belongs to a folder, as in out.d/mesh, and the file
    // has no extension.
    if (dot == std::string::npos || path.find('/', dot) != std::string::npos) return false;
    std::string extension = path.substr(dot);
    // MESH.PLY is taken like mesh.ply. The unsigned char parameter is needed because std::tolower
    // is undefined for negative values.
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return char(std::tolower(c)); });
    for (const MeshFormatRow& row : kMeshFormats)
        if (extension == row.extension) {
            format = row.format;
            return true;
        }
    return false;
}

namespace {

// Numbers in the files always have a decimal point, whatever the locale says.
void AppendFixed(std::string& out, double value, int decimals) {
    char text[64];
    // std::to_chars ignores the locale, unlike printf. With four decimals -12.34567 becomes
    // -12.3457.
    const auto result =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    out.append(text, result.ptr);
}

void AppendInt(std::string& out, uint64_t value) {
    // The largest 64-bit number has 20 digits, so the buffer is long enough.
    char text[24];
    const auto result = std::to_chars(text, text + sizeof text, value);
    out.append(text, result.ptr);
}

// A one-line title: line breaks and other control characters become spaces.
std::string OneLine(const std::string& text) {
    std::string line = text;
    // The title stands in a one-line comment in VRML, PLY and OBJ, where a line break would make
    // the rest of it count as data. Bytes from 0x80 up are kept, so UTF-8 text survives.
    for (char& c : line)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return line;
}

std::string XmlAttribute(const std::string& text) {
    std::string escaped;
    // Each character is looked at once, so the ampersand of an escape already written is not
    // escaped again.
    for (char c : OneLine(text)) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

constexpr int kCoordinateDecimals = 4;
constexpr int kColourDecimals = 4;
// The frame of PLY and OBJ and the turn that makes L* the up axis of X3D and VRML scenes.
constexpr const char* kFlatFrameText = "CIELAB coordinates: x a*, y b*, z L*";
// A turn of -90 degrees about x takes (a*, b*, L*) to (a*, L*, -b*): the point (20, 30, 50) ends
// at (20, 50, -30).
constexpr const char* kSceneTurn = "1 0 0 -1.5707963";
// Where X3D and VRML viewers start: in front of the solid's middle grey, far enough to see it.
constexpr const char* kScenePosition = "0 50 400";
// Given in the turned scene, since the viewpoint stands outside the Transform: neutral L* 50 lies
// at height 50.
constexpr const char* kSceneCentre = "0 50 0";

// The files take a*, b*, L* as x, y, z, although LabPoint stores L first.
void AppendPoint(std::string& out, const LabPoint& p, const char* separator) {
    AppendFixed(out, p.a, kCoordinateDecimals);
    out += separator;
    AppendFixed(out, p.b, kCoordinateDecimals);
    out += separator;
    AppendFixed(out, p.L, kCoordinateDecimals);
}

// Scales 0..255 to 0..1, so 128 is written as 0.5020.
void AppendUnitColour(std::string& out, const std::array<uint8_t, 3>& c) {
    for (size_t k = 0; k < 3; ++k) {
        if (k) out += ' ';
        AppendFixed(out, c[k] / 255.0, kColourDecimals);
    }
}

// A mesh with too few colours gets grey for the rest, so the writers can count on one colour per
// vertex.
std::array<uint8_t, 3> ColourOf(const GamutMesh& mesh, size_t i) {
    return i < mesh.colours.size() ? mesh.colours[i] : std::array<uint8_t, 3>{128, 128, 128};
}

// Faces are drawn from the front only (solid and ccw are true), so a mesh whose triangles face
// inward would appear hollow from outside. Finished sees to the winding beforehand.
std::string X3dText(const GamutMesh& mesh, const std::string& title) {
    std::string out =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<!DOCTYPE X3D PUBLIC \"ISO//Web3D//DTD X3D 3.0//EN\" "
        "\"http://www.web3d.org/specifications/x3d-3.0.dtd\">\n"
        "<X3D profile=\"Interchange\" version=\"3.0\">\n<head>\n<meta name=\"title\" content=\"";
    out += XmlAttribute(title);
    out += "\"/>\n<meta name=\"description\" content=\"Gamut surface in CIELAB, L* up\"/>\n";
    out += "</head>\n<Scene>\n<Viewpoint description=\"Gamut\" position=\"";
    out += kScenePosition;
    out += "\" centerOfRotation=\"";
    out += kSceneCentre;
    out += "\"/>\n<Transform rotation=\"";
    out += kSceneTurn;
    out +=
        "\">\n<Shape>\n<Appearance><Material/></Appearance>\n"
        "<IndexedFaceSet solid=\"true\" ccw=\"true\" colorPerVertex=\"true\" coordIndex=\"";
    for (size_t i = 0; i < mesh.triangles.size(); ++i) {
        if (i) out += ' ';
        for (uint32_t v : mesh.triangles[i]) {
            AppendInt(out, v);
            out += ' ';
        }
        // -1 ends a face, so a triangle reads as 0 1 2 -1.
        out += "-1";
    }
    out += "\">\n<Coordinate point=\"";
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (i) out += ' ';
        AppendPoint(out, mesh.vertices[i], " ");
    }
    out += "\"/>\n<Color color=\"";
    // Runs over the vertices and not the colours: without a colour index, the nth colour belongs
    // to the nth point.
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        if (i) out += ' ';
        AppendUnitColour(out, ColourOf(mesh, i));
    }
    out += "\"/>\n</IndexedFaceSet>\n</Shape>\n</Transform>\n</Scene>\n</X3D>\n";
    return out;
}

// The same scene as X3dText in the older syntax, with the same turn and viewpoint. The commas
// after the last entries are harmless, as VRML reads commas as blanks.
std::string VrmlText(const GamutMesh& mesh, const std::string& title) {
    std::string out = "#VRML V2.0 utf8\n# ";
    out += OneLine(title);
    out += "\n# Gamut surface in CIELAB, L* up\nViewpoint {\n  description \"Gamut\"\n  position ";
    out += kScenePosition;
    out += "\n}\nTransform {\n  rotation ";
    out += kSceneTurn;
    out +=
        "\n  children [\n    Shape {\n      appearance Appearance { material Material {} }\n"
        "      geometry IndexedFaceSet {\n        solid TRUE\n        ccw TRUE\n"
        "        colorPerVertex TRUE\n        coord Coordinate {\n          point [\n";
    for (const LabPoint& p : mesh.vertices) {
        out += "            ";
        AppendPoint(out, p, " ");
        out += ",\n";
    }
    out += "          ]\n        }\n        color Color {\n          color [\n";
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        out += "            ";
        AppendUnitColour(out, ColourOf(mesh, i));
        out += ",\n";
    }
    out += "          ]\n        }\n        coordIndex [\n";
    for (const auto& t : mesh.triangles) {
        out += "          ";
        for (uint32_t v : t) {
            AppendInt(out, v);
            out += ' ';
        }
        out += "-1,\n";
    }
    out += "        ]\n      }\n    }\n  ]\n}\n";
    return out;
}

std::string PlyText(const GamutMesh& mesh, const std::string& title) {
    std::string out = "ply\nformat ascii 1.0\ncomment ";
    out += OneLine(title);
    out += "\ncomment ";
    out += kFlatFrameText;
    out += "\nelement vertex ";
    // Readers use the counts in the header to tell where vertices end and faces begin, so both
    // must match the lines written below.
    AppendInt(out, mesh.vertices.size());
    out +=
        "\nproperty float x\nproperty float y\nproperty float z\n"
        "property uchar red\nproperty uchar green\nproperty uchar blue\nelement face ";
    AppendInt(out, mesh.triangles.size());
    out += "\nproperty list uchar int vertex_indices\nend_header\n";
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        AppendPoint(out, mesh.vertices[i], " ");
        for (uint8_t c : ColourOf(mesh, i)) {
            out += ' ';
            // Written as a decimal number; appending the uint8_t itself would put a raw byte into
            // a text file.
            AppendInt(out, c);
        }
        out += '\n';
    }
    for (const auto& t : mesh.triangles) {
        // The length that opens a PLY list: three vertex numbers follow, counted from 0.
        out += '3';
        for (uint32_t v : t) {
            out += ' ';
            AppendInt(out, v);
        }
        out += '\n';
    }
    return out;
}

std::string ObjText(const GamutMesh& mesh, const std::string& title) {
    std::string out = "# ";
    out += OneLine(title);
    out += "\n# ";
    out += kFlatFrameText;
    out += "; each vertex carries its sRGB colour (0 to 1)\n";
    for (size_t i = 0; i < mesh.vertices.size(); ++i) {
        out += "v ";
        AppendPoint(out, mesh.vertices[i], " ");
        out += ' ';
        // Colours after the coordinates are a common extension of OBJ, which needs no separate
        // material file.
        AppendUnitColour(out, ColourOf(mesh, i));
        out += '\n';
    }
    for (const auto& t : mesh.triangles) {
        out += 'f';
        for (uint32_t v : t) {
            out += ' ';
            AppendInt(out, uint64_t(v) + 1);  // OBJ counts vertices from 1
        }
        out += '\n';
    }
    return out;
}

// Little-endian bytes of the numbers a glTF buffer holds.
void AppendLe32(std::string& out, uint32_t value) {
    // Shifting yields the same bytes on any host: 0x01020304 is written as 04 03 02 01.
    for (int shift = 0; shift < 32; shift += 8) out += char((value >> shift) & 0xFF);
}
void AppendLeFloat(std::string& out, float value) {
    uint32_t bits = 0;
    static_assert(sizeof bits == sizeof value);
    // Copies the bit pattern and not the value: 1.0 becomes 0x3F800000, while a cast would give 1.
    std::memcpy(&bits, &value, sizeof bits);
    AppendLe32(out, bits);
}

// The sRGB decoding curve, straight near black and a power above it. An 8-bit 128 is 0.502 encoded
// and about 0.216 linear.
double SrgbToLinear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

std::string Base64(const std::string& bytes) {
    static constexpr char kDigits[] =
        "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const size_t n = std::min<size_t>(3, bytes.size() - i);
        uint32_t group = 0;
        // The cast to uint8_t keeps bytes from 0x80 up from being sign-extended over the rest of
        // the group. Absent bytes count as zero.
        for (size_t k = 0; k < 3; ++k) group = (group << 8) | (k < n ? uint8_t(bytes[i + k]) : 0u);
        // n bytes need n + 1 digits and the rest is padding: the single byte M gives TQ==.
        for (size_t k = 0; k < 4; ++k)
            out += k <= n ? kDigits[(group >> (18 - 6 * k)) & 0x3F] : '=';
    }
    return out;
}

// A JSON string of the title: printable ASCII, quotes and backslashes escaped, anything else '?'.
std::string JsonName(const std::string& text) {
    std::string quoted = "\"";
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        // Works byte by byte, so a two-byte UTF-8 letter turns into two question marks.
        if (c == '"' || c == '\\')
            quoted += '\\', quoted += c;
        else if (u < 0x20 || u >= 0x7F)
            quoted += '?';
        else
            quoted += c;
    }
    return quoted + "\"";
}

// glTF's component types and buffer targets, by their numbers in the format.
constexpr int kGltfFloat = 5126, kGltfUnsignedInt = 5125;
constexpr int kGltfArrayBuffer = 34962, kGltfElementArrayBuffer = 34963, kGltfTriangles = 4;
// The turn of the scenes as a quaternion (x, y, z, w): -90 degrees about x.
constexpr const char* kGltfTurn = "[-0.70710678,0,0,0.70710678]";

// Writes one self-contained file with the binary data embedded as base64. The buffer holds
// positions, then colours, then triangle indices, and the offsets further down repeat that order
// by hand, so a change to one needs the same change to the other.
std::string GltfText(const GamutMesh& mesh, const std::string& title) {
    const size_t vertices = mesh.vertices.size(), triangles = mesh.triangles.size();
    std::string buffer;
    // A vertex takes 12 bytes of position and 12 of colour, a triangle three 4-byte indices. 100
    // vertices and 196 triangles make 2400 + 2352 = 4752 bytes, with the indices starting at 2400.
    buffer.reserve(vertices * 24 + triangles * 12);
    double low[3] = {INFINITY, INFINITY, INFINITY}, high[3] = {-INFINITY, -INFINITY, -INFINITY};
    for (const LabPoint& p : mesh.vertices) {
        const float xyz[3] = {float(p.a), float(p.b), float(p.L)};
        for (int k = 0; k < 3; ++k) {
            AppendLeFloat(buffer, xyz[k]);
            // glTF requires the bounds of the positions. They are taken from the rounded floats,
            // since bounds from the doubles could miss a stored value by a rounding step.
            low[k] = std::min(low[k], double(xyz[k]));
            high[k] = std::max(high[k], double(xyz[k]));
        }
    }
    // glTF's vertex colours are linear: the sRGB values decoded.
    for (size_t i = 0; i < vertices; ++i)
        for (uint8_t c : ColourOf(mesh, i)) AppendLeFloat(buffer, float(SrgbToLinear(c / 255.0)));
    for (const auto& t : mesh.triangles)
        for (uint32_t v : t) AppendLe32(buffer, v);
    const auto number = [](double v) {
        char text[32];
        // Without a precision, to_chars writes the shortest text that reads back as the same
        // float, so the bounds match the buffer exactly.
        const auto r = std::to_chars(text, text + sizeof text, float(v));
        return std::string(text, r.ptr);
    };
    const auto triple = [&](const double* v) {
        return "[" + number(v[0]) + "," + number(v[1]) + "," + number(v[2]) + "]";
    };
    std::string out = "{\"asset\":{\"version\":\"2.0\",\"generator\":\"Prisolt\"},\"scene\":0,";
    out += "\"scenes\":[{\"nodes\":[0]}],\"nodes\":[{\"mesh\":0,\"name\":" + JsonName(title) +
           ",\"rotation\":" + kGltfTurn + "}],";
    out +=
        "\"meshes\":[{\"primitives\":[{\"attributes\":{\"POSITION\":0,\"COLOR_0\":1},"
        "\"indices\":2,\"mode\":" +
        std::to_string(kGltfTriangles) + "}]}],";
    // The accessors are numbered by their order here, and the mesh above names them so: 0
    // positions, 1 colours, 2 indices.
    out += "\"accessors\":[{\"bufferView\":0,\"componentType\":" + std::to_string(kGltfFloat) +
           ",\"count\":" + std::to_string(vertices) + ",\"type\":\"VEC3\",\"min\":" + triple(low) +
           ",\"max\":" + triple(high) + "},";
    out += "{\"bufferView\":1,\"componentType\":" + std::to_string(kGltfFloat) +
           ",\"count\":" + std::to_string(vertices) + ",\"type\":\"VEC3\"},";
    out += "{\"bufferView\":2,\"componentType\":" + std::to_string(kGltfUnsignedInt) +
           ",\"count\":" + std::to_string(triangles * 3) + ",\"type\":\"SCALAR\"}],";
    out += "\"bufferViews\":[{\"buffer\":0,\"byteOffset\":0,\"byteLength\":" +
           std::to_string(vertices * 12) + ",\"target\":" + std::to_string(kGltfArrayBuffer) + "},";
    out += "{\"buffer\":0,\"byteOffset\":" + std::to_string(vertices * 12) +
           ",\"byteLength\":" + std::to_string(vertices * 12) +
           ",\"target\":" + std::to_string(kGltfArrayBuffer) + "},";
    out += "{\"buffer\":0,\"byteOffset\":" + std::to_string(vertices * 24) +
           ",\"byteLength\":" + std::to_string(triangles * 12) +
           ",\"target\":" + std::to_string(kGltfElementArrayBuffer) + "}],";
    out += "\"buffers\":[{\"byteLength\":" + std::to_string(buffer.size()) +
           ",\"uri\":\"data:application/octet-stream;base64," + Base64(buffer) + "\"}]}\n";
    return out;
}

}  // namespace

// The mesh is written as it stands, without a check that it was computed successfully. A format
// outside the enum gives an empty string.
std::string MeshFileText(const GamutMesh& mesh, MeshFormat format, const std::string& title) {
    switch (format) {
        case MeshFormat::X3d:
            return X3dText(mesh, title);
        case MeshFormat::Vrml:
            return VrmlText(mesh, title);
        case MeshFormat::Ply:
            return PlyText(mesh, title);
        case MeshFormat::Obj:
            return ObjText(mesh, title);
        case MeshFormat::Gltf:
            return GltfText(mesh, title);
    }
    return {};
}
