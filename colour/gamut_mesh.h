// The gamut of a profile as a solid: its surface in CIELAB as a closed triangle mesh, each vertex
// with the device values it came from and the colour it shows, and the files that carry it.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "colour/gamut.h"

// Device steps along each edge of the cube whose surface the mesh is made from: the same surface
// the gamut volume is measured on, so that both give the same solid.
inline constexpr int kGamutMeshSteps = kSurfaceSteps;
inline constexpr int kGamutMeshMinSteps = 2;
// A mesh of 129 steps holds about 100,000 vertices and 200,000 triangles: enough to see any
// profile's folds, and it bounds the work, the memory and the files whatever a profile holds.
inline constexpr int kGamutMeshMaxSteps = 129;

struct GamutMesh {
    int channels = 0;
    // channels values per vertex, as Little CMS was given them (0..1, or Lab or XYZ units for
    // profiles whose device side is a PCS); empty for a surface made of cross-sections.
    std::vector<double> devices;
    std::vector<LabPoint> vertices;
    // The vertex's colour on an sRGB display (out-of-range colours clipped).
    std::vector<std::array<uint8_t, 3>> colours;
    // Counter-clockwise seen from outside, in the right-handed frame (L*, a*, b*) and so also in
    // (a*, b*, L*); every edge is shared by exactly two triangles.
    std::vector<std::array<uint32_t, 3>> triangles;
};

struct GamutMeshResult {
    bool ok = false;
    std::string reason;
    int intent = 1;
    int steps = kGamutMeshSteps;
    GamutMesh mesh;
    // The volume the mesh encloses, in cubic CIELAB units.
    double volume = 0;
    // How the surface was chosen when it is not the image of the device cube's own surface.
    std::string note;
};

// The surface of the unit cube over steps x steps points per face, each point once, outward.
CubeSurface WeldedCubeSurface(int steps);
// The surface of profiles of four or more channels, whose device cube has no one surface that
// maps onto the gamut's: the cross-sections the gamut volume is measured on (the hull of a grid
// of device values at each L*) joined from one to the next. Each cross-section gives a ring of
// kLoftSectors points, where rays from its middle leave it at every hue step. As the volume
// counts each cross-section for the whole slice around it, the first and the last ring are
// repeated at the outer edges of their slices and closed there by flat caps.
inline constexpr int kLoftSectors = 72;
// The ring of a cross-section at lightness; empty when it encloses no area.
std::vector<LabPoint> SliceRing(const std::vector<AbSegment>& slice, double lightness);
// The rings of every cross-section that has one, bottom to top, joined into a closed mesh whose
// last two vertices are the middles of the bottom and the top cap; no triangles when no
// cross-section has a ring. Vertices carry no device values.
GamutMesh LoftedMesh(const GamutSlices& slices);

// The signed volume the triangles enclose, by the divergence theorem: positive when they face
// outward in (L*, a*, b*).
double MeshVolume(const std::vector<LabPoint>& vertices,
                  const std::vector<std::array<uint32_t, 3>>& triangles);

// The gamut surface of the profile's forward transform for intent, steps points along each edge
// of the device cube (kGamutMeshMinSteps..kGamutMeshMaxSteps). Three-channel and four-channel
// profiles have one; other channel counts are refused with the reason. measured, when given,
// are the cross-sections ComputeGamut took for the same intent: four or more channels are then
// lofted from them instead of evaluating the same grid again.
GamutMeshResult ComputeGamutMesh(ColourEvaluator& evaluator, int intent,
                                 int steps = kGamutMeshSteps,
                                 const GamutSlices* measured = nullptr);

// The files a mesh is written as. Coordinates are CIELAB values: (a*, b*, L*) in PLY and OBJ,
// the same turned so that L* points up in the Y-up scenes of X3D, VRML and glTF. glTF holds its
// numbers in one buffer inside the file and its colours linear, as the format wants them.
enum class MeshFormat { X3d, Vrml, Ply, Obj, Gltf };
struct MeshFormatRow {
    MeshFormat format;
    const char* name;       // as --format takes it
    const char* extension;  // with its dot
};
inline constexpr std::array<MeshFormatRow, 5> kMeshFormats = {{
    {MeshFormat::X3d, "x3d", ".x3d"},
    {MeshFormat::Vrml, "wrl", ".wrl"},
    {MeshFormat::Ply, "ply", ".ply"},
    {MeshFormat::Obj, "obj", ".obj"},
    {MeshFormat::Gltf, "gltf", ".gltf"},
}};
// The format of a name as --format takes it, or of a file's extension; false for neither.
bool MeshFormatFromName(const std::string& name, MeshFormat& format);
bool MeshFormatFromPath(const std::string& path, MeshFormat& format);

// The whole file; title names the profile in the file's comment or metadata.
std::string MeshFileText(const GamutMesh& mesh, MeshFormat format, const std::string& title);
