// The tag-type targets: one registered tag type at a time, its bytes from the fuzzer set in a
// valid profile around them, so that every mutation reaches that type's decoder, reports and
// checks instead of the loader's refusals.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "model/tag_type_registry.h"

// The registered types a target can fuzz: those the program reads.
std::vector<const TagTypeRow*> FuzzedTagTypes();

// The name of a type's target: "fuzz_tag_" and the signature, each character that is not a
// letter or digit written '_' ("fuzz_tag_XYZ_" for 'XYZ ').
std::string TagTypeTargetName(uint32_t typeSignature);

// The type a target's program name (a path or a bare name) fuzzes; null for any other name.
const TagTypeRow* TagTypeOfTargetName(std::string_view programName);

// A tag signature that may hold the type in the given version, for the validator's checks of
// it: the first one the validator's table allows, a private one when none does.
uint32_t TagSignatureHolding(uint32_t typeSignature, uint32_t version);

// A profile of one tag of the type: a display header of the newest version that defines the
// type, then the tag: its type signature, four reserved zero bytes and body.
std::vector<uint8_t> ProfileAroundTag(const TagTypeRow& type, std::span<const uint8_t> body);
