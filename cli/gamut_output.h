// What prisolt-cli gamut computes and prints: the gamut's volume, how much of each reference
// space (and of a profile to compare with) it covers, its surface mesh, as text and as JSON
// (schemas prisolt-gamut/1 for the figures, prisolt-gamut-mesh/1 for the mesh).
#pragma once

#include <string>
#include <vector>

#include "cli/profile_dump.h"
#include "colour/gamut_mesh.h"
#include "colour/round_trip.h"

inline constexpr const char* kGamutSchema = "prisolt-gamut/1";
inline constexpr const char* kGamutMeshSchema = "prisolt-gamut-mesh/1";

struct GamutFigures {
    GamutResult gamut;
    GamutMeshResult mesh;
    // The reference spaces, then the profile compared with when there is one.
    std::vector<std::string> otherNames;
    std::vector<GamutResult> others;
    // Which media white absolute figures scale by; the note is said when the intent is absolute
    // and the conventions differ.
    AbsoluteWhiteUsed absoluteWhite;
    std::string absoluteWhiteNote;
};

// The figures of the profile in intent with a mesh of steps, against the reference spaces and
// the profile of compareBytes when it is not empty (named compareName).
GamutFigures ComputeGamutFigures(ColourEvaluator& evaluator, int intent, int steps,
                                 const std::vector<uint8_t>& compareBytes,
                                 const std::string& compareName);

// PATH, then the lines the gamut window shows, then the mesh's size and volume.
std::string GamutText(const std::string& path, const GamutFigures& figures);
Json GamutJson(const std::string& path, const GamutFigures& figures);
Json GamutErrorJson(const std::string& path, const std::string& message);
// The mesh itself: vertices as [L*, a*, b*], their sRGB colours and device values (when the
// surface has them), and the triangles, outward.
Json GamutMeshJson(const std::string& path, const GamutMeshResult& mesh);
