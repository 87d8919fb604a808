// A structure-aware mutator for profiles: it changes one part of a profile (the bytes inside
// one tag, a tag's type or signature, the header, which entries share data, which entries
// exist) and writes the profile out again with a consistent tag table, so that most mutated
// inputs pass the loader and reach the decoders behind it. Random byte mutations alone break
// the tag table in almost every run.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <random>
#include <span>
#include <vector>

#include "model/header.h"

// The byte mutator the structural one calls for the bytes inside a part: libFuzzer's
// LLVMFuzzerMutate in the fuzz targets, a plain pseudo-random one in the tests. It mutates
// data[0, size) in place, may grow it up to maxSize and returns the new size.
using ByteMutator = size_t (*)(uint8_t* data, size_t size, size_t maxSize);

// A profile taken apart: the header, then the entries in table order, each with its own
// bytes or the index of an earlier entry whose bytes it shares.
struct ProfileParts {
    struct Entry {
        uint32_t signature = 0;
        std::vector<uint8_t> bytes;
        int sharesWith = -1;
    };
    std::array<uint8_t, kHeaderSize> header{};
    std::vector<Entry> entries;
};

// What one structural mutation changes.
enum class ProfileMutation {
    kTagBytes,      // the bytes after one tag's type prefix
    kTagType,       // one tag's type signature, from the types the registry reads
    kTagSignature,  // one entry's signature, from the known tag signatures
    kHeader,        // the header's bytes, its size field excepted
    kShare,         // one entry made to share another's bytes
    kUnshare,       // one sharing entry given a copy of its own
    kDuplicate,     // one entry added again under another signature
    kRemove,        // one entry removed
};
inline constexpr int kProfileMutationCount = 8;

// The parts of bytes, or nothing when they hold no header and readable tag table. Entries
// whose range lies outside the bytes are left out; entries with the same offset and size
// share the first one's bytes.
std::optional<ProfileParts> SplitProfile(std::span<const uint8_t> bytes);

// The parts as a profile: the header with its size field set, the table, then each block of
// bytes once, at offsets that are multiples of 4, the file padded to a multiple of 4.
std::vector<uint8_t> JoinProfile(const ProfileParts& parts);

// Applies one mutation of the given kind to parts; false when the parts offer nothing for it
// (no entries, no sharing entry, a table already full). A tag's bytes may grow by at most
// growth bytes (at least one).
bool MutateParts(ProfileParts& parts, ProfileMutation kind, std::minstd_rand& random,
                 ByteMutator mutate, size_t growth);

// The custom mutator of the profile targets: one structural mutation of data when it splits
// into parts and the result fits in maxSize, a plain byte mutation otherwise. Returns the new
// size of data.
size_t MutateProfile(uint8_t* data, size_t size, size_t maxSize, unsigned seed, ByteMutator mutate);
