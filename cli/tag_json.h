// The structured value of a tag in the dump's JSON: numbers as numbers, texts as strings,
// records as arrays, one object per type, named in camelCase.
#pragma once

#include <cstdint>

#include "cli/profile_dump.h"
#include "model/profile.h"

// The value of entry index, decoded by its type's class; null when its type has no structured
// value or its decoder refuses the bytes.
Json TagValueJson(iccProfileRW& profile, int32_t index);

// Whether the dump gives a structured value for tags of this type.
bool HasTagValueJson(uint32_t typeSignature);
