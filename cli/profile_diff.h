// What differs between two profiles: header fields, tags added, removed and moved, tags whose
// bytes differ and, for the types Prisolt decodes, how their decoded values differ.
#pragma once

#include <string>
#include <vector>

#include "cli/profile_dump.h"
#include "model/profile.h"

struct FieldDifference {
    std::string field;
    std::string before;
    std::string after;
};

struct TagDifference {
    std::string signature;
    // "added", "removed", "moved" (same bytes at another offset) or "changed".
    std::string kind;
    std::string typeBefore, typeAfter;
    uint32_t offsetBefore = 0, offsetAfter = 0;
    uint32_t sizeBefore = 0, sizeAfter = 0;
    // For changed tags: how the decoded values differ, one line each (the differing bytes
    // when no decoder reads the type).
    std::vector<std::string> details;
    Json detailJson;
};

struct ProfileDiff {
    std::vector<FieldDifference> header;
    std::vector<TagDifference> tags;
    bool Empty() const { return header.empty() && tags.empty(); }
};

ProfileDiff DiffProfiles(iccProfileRW& a, iccProfileRW& b);

std::string DiffText(const ProfileDiff& diff, const std::string& pathA, const std::string& pathB);
// The value of the "schema" field of the diff's object (docs/json-schema/prisolt-diff-1.json).
inline constexpr const char* kDiffSchema = "prisolt-diff/1";
Json DiffJson(const ProfileDiff& diff, const std::string& pathA, const std::string& pathB);
