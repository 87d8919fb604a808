// The header editor's values as texts and combo-box selections, made from a header and
// written back into it.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "model/header.h"

struct HeaderEditValues {
    std::string cmmText;
    std::string versionText;
    std::string dateText;
    std::string timeText;
    std::string platformText;
    int embeddedIndex = 0;
    int dependenceIndex = 0;
    std::string manufacturerText;
    std::string modelText;
    int attributeIndex[4] = {0, 0, 0, 0};
    int intentIndex = 0;
    std::string creatorText;
};

HeaderEditValues MakeHeaderEditValues(const iccHeader& header);

enum class VersionChange { None, V4ToV2, V2ToV4 };

// The warning the editor shows for a version change, or null for none.
const char* VersionChangeWarning(VersionChange change);

// Writes the edited values into header; size, classes, spaces, magic, illuminant and the
// identifier are never touched. A number text the header cannot hold exactly and a combo box
// without a choice (-1) leave their fields as they were. Returns the version change the user
// made, for its warning.
VersionChange ApplyHeaderEditValues(const HeaderEditValues& values, iccHeader& header);

// How the editor reads one of its number texts.
enum class HeaderNumberReading {
    Keep,     // blank, or not beginning with a number: the field keeps its value
    Value,    // one whole number of 0 to 0xFFFFFFFF, stored as it stands
    Refused,  // a number the field cannot hold exactly: "4.3", "12abc", "-1", 2^32 and more
};
struct HeaderNumber {
    HeaderNumberReading reading = HeaderNumberReading::Keep;
    uint32_t value = 0;
};
// A version or model text: decimal, 0x hexadecimal or 0-prefixed octal ("%i"), blanks around.
HeaderNumber ReadHeaderNumber(const std::string& text);

// A date or time text the fields cannot hold: three numbers that read but do not fit 16 bits
// each, or anything after them.
bool RefusedTriple(const std::string& text, char separator);

// The first edit whose text the header cannot hold exactly, or 0 when every text can be
// stored (the dialog refuses that edit with the layer's prompt).
int RefusedHeaderEdit(const HeaderEditValues& values, int versionId, int modelId, int dateId,
                      int timeId);

// One integer the way "%i" reads it (leading blanks, sign, 0x hexadecimal, 0 octal), kept to
// its low 32 bits; nullopt when the text does not start with a number.
std::optional<int32_t> ParseInteger(const std::string& text);
// Three integers separated by separator ("%d/%d/%d"); nullopt when any is missing.
std::optional<std::array<int32_t, 3>> ParseTriple(const std::string& text, char separator);
