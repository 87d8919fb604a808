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
// identifier are never touched. Returns the version change the user made, for its warning.
VersionChange ApplyHeaderEditValues(const HeaderEditValues& values, iccHeader& header);

// One integer the way "%i" reads it (leading blanks, sign, 0x hexadecimal, 0 octal), kept to
// its low 32 bits; nullopt when the text does not start with a number.
std::optional<int32_t> ParseInteger(const std::string& text);
// Three integers separated by separator ("%d/%d/%d"); nullopt when any is missing.
std::optional<std::array<int32_t, 3>> ParseTriple(const std::string& text, char separator);
