// Float CLUTs Little CMS writes into a D2B0 tag, and Little CMS's own walk over their nodes:
// the independent writer and reader of the multi-process CLUT tests.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <functional>
#include <vector>

// A profile whose D2B0 tag Little CMS writes from a pipeline of an optional identity curve set
// and a float CLUT of the grid and outputs; the CLUT's values are varied numbers, not all of
// them short in decimal.
struct LcmsClutProfile {
    std::vector<uint8_t> profile;
    std::vector<uint8_t> tag;  // the D2B0 tag's bytes
};
LcmsClutProfile LcmsWrittenClut(const std::vector<uint32_t>& grid, uint32_t outputs,
                                bool curvesFirst = false);

// One node of a CLUT as Little CMS walks it: the grid index of each input, the outputs' values.
struct LcmsClutNode {
    std::vector<uint32_t> indices;
    std::vector<float> values;
};
// Runs visit on every node of the first CLUT stage of the profile's D2B0 pipeline, as Little
// CMS reads it; false when it has none.
bool LcmsVisitClutNodes(const std::vector<uint8_t>& profile,
                        const std::function<void(const LcmsClutNode&)>& visit);
