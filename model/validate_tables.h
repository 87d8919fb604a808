// The validator's tables: the tags each device class needs per version, and the types each
// tag signature may have per version.
#pragma once

#include <cstdint>
#include <span>

struct iccRequiredTags {
    uint32_t deviceClass;
    // 2 or 4.
    int version;
    const char* clause;
    // Tags every profile of the class needs, separated by spaces.
    const char* common;
    // Sets of tags of which one must be present whole, separated by '|'.
    const char* alternatives;
};

struct iccAllowedTypes {
    uint32_t signature;
    // Type signatures separated by commas (a signature may end in a space); an empty text when the
    // version does not define the tag.
    const char* version2;
    const char* version4;
};

std::span<const iccRequiredTags> RequiredTagTable();
std::span<const iccAllowedTypes> AllowedTypeTable();
const iccRequiredTags* FindRequiredTags(uint32_t deviceClass, int version);
const iccAllowedTypes* FindAllowedTypes(uint32_t signature);
