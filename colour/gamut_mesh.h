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
    // profiles whose device side is a PCS).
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
// The surface of profiles of four or more channels, whose device cube has no single surface
// that maps onto the gamut's: the outermost of a grid of device values seen from the gamut's
// middle grey, in bands of equal solid angle (rings of the polar angle from +L*, sectors of the
// hue angle), closed by the lightest and the darkest colour at the poles.
inline constexpr int kEnvelopeRings = 24;
inline constexpr int kEnvelopeSectors = 48;
inline constexpr int kEnvelopeStepsFourChannels = 17;
inline constexpr int kEnvelopeStepsOtherChannels = 6;
inline constexpr LabPoint kEnvelopeCentre{50, 0, 0};
// The outermost point in each band (indices into labs), then the two poles' points; empty bands
// take the point of the nearest band of their ring that has one. Every index is < labs.size().
struct Envelope {
    std::vector<size_t> bands;  // ring-major, kEnvelopeRings * kEnvelopeSectors
    size_t top = 0, bottom = 0;
};
Envelope OutermostPoints(const std::vector<LabPoint>& labs);
// The triangles of the envelope's sphere over vertices numbered as its bands, then top, bottom.
std::vector<std::array<uint32_t, 3>> EnvelopeTriangles();

// The signed volume the triangles enclose, by the divergence theorem: positive when they face
// outward in (L*, a*, b*).
double MeshVolume(const std::vector<LabPoint>& vertices,
                  const std::vector<std::array<uint32_t, 3>>& triangles);

// The gamut surface of the profile's forward transform for intent, steps points along each edge
// of the device cube (kGamutMeshMinSteps..kGamutMeshMaxSteps). Three-channel and four-channel
// profiles have one; other channel counts are refused with the reason.
GamutMeshResult ComputeGamutMesh(ColourEvaluator& evaluator, int intent,
                                 int steps = kGamutMeshSteps);

// The files a mesh is written as. Coordinates are CIELAB values: (a*, b*, L*) in PLY and OBJ,
// the same turned so that L* points up in the Y-up scenes of X3D and VRML.
enum class MeshFormat { X3d, Vrml, Ply, Obj };
struct MeshFormatRow {
    MeshFormat format;
    const char* name;       // as --format takes it
    const char* extension;  // with its dot
};
inline constexpr std::array<MeshFormatRow, 4> kMeshFormats = {{
    {MeshFormat::X3d, "x3d", ".x3d"},
    {MeshFormat::Vrml, "wrl", ".wrl"},
    {MeshFormat::Ply, "ply", ".ply"},
    {MeshFormat::Obj, "obj", ".obj"},
}};
// The format of a name as --format takes it, or of a file's extension; false for neither.
bool MeshFormatFromName(const std::string& name, MeshFormat& format);
bool MeshFormatFromPath(const std::string& path, MeshFormat& format);

// The whole file; title names the profile in the file's comment or metadata.
std::string MeshFileText(const GamutMesh& mesh, MeshFormat format, const std::string& title);
