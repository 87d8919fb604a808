/*
 * Takes a profile apart into its header and tag entries, makes one random change to those parts
 * and writes them back with a rebuilt tag table, so that a structural mutation still yields
 * offsets and sizes that agree. Control runs from MutateProfile through SplitProfile, MutateParts
 * and JoinProfile, and falls back to the plain byte mutator whenever one of these steps cannot
 * deliver. Entries with the same bytes are linked by sharesWith: an owner holds -1 and the bytes,
 * a sharer holds the index of an owner that stands before it. Every structural change here has to
 * keep that order, because JoinProfile fills in offsets in one forward pass.
 */
#include "fuzz/profile_mutator.h"

#include <algorithm>
#include <cstring>

#include "model/encoding.h"
#include "model/profile.h"
#include "model/signature_names.h"
#include "model/tag_type.h"
#include "model/tag_type_registry.h"

namespace {

constexpr size_t kSizeFieldOffset = 0;
constexpr size_t kTagCountSize = 4;

// The type signature field opens every tag's bytes.
constexpr size_t kTypeSignatureSize = 4;

// Both ends of the distribution are inclusive, so the result lies in 0 to count - 1. A count of 0
// would wrap to the largest uint32_t, so callers rule out empty lists first.
uint32_t Pick(std::minstd_rand& random, uint32_t count) {
    return std::uniform_int_distribution<uint32_t>(0, count - 1)(random);
}

// Built once on first use. Types with a NameOnly reading are left out, so a changed type leads to
// a reader.
const std::vector<uint32_t>& DecodedTypes() {
    static const std::vector<uint32_t> types = [] {
        std::vector<uint32_t> list;
        for (const TagTypeRow& row : TagTypeRows())
            if (row.reading != TagTypeReading::NameOnly) list.push_back(row.signature);
        return list;
    }();
    return types;
}

const std::vector<uint32_t>& TagSignatures() {
    static const std::vector<uint32_t> signatures = KnownTagSignatures();
    return signatures;
}

// Entries that hold bytes of their own, which the byte-level mutations work on.
std::vector<size_t> OwningEntries(const ProfileParts& parts) {
    std::vector<size_t> owners;
    for (size_t i = 0; i < parts.entries.size(); ++i)
        if (parts.entries[i].sharesWith < 0) owners.push_back(i);
    return owners;
}

// Mutates bytes[from, end) with mutate, letting it grow to limit bytes in all.
void MutateTail(std::vector<uint8_t>& bytes, size_t from, ByteMutator mutate, size_t limit) {
    // Without at least one byte of room past from there is nothing the mutator could write to.
    if (bytes.size() < from || limit <= from) return;
    const size_t used = bytes.size() - from;
    const size_t room = limit - from;
    // The buffer is enlarged before the call because the mutator writes in place. With 20 bytes,
    // from 8 and limit 120, it gets 12 used bytes and room for 112; the result is then cut to what
    // it returned.
    bytes.resize(std::max(limit, bytes.size()));
    // An empty tail still gets one byte to work on.
    const size_t start = used == 0 ? 1 : used;
    if (used == 0) bytes[from] = 0;
    const size_t size = mutate(bytes.data() + from, start, room);
    bytes.resize(from + std::min(size, room));
}

bool MutateTagBytes(ProfileParts& parts, std::minstd_rand& random, ByteMutator mutate,
                    size_t growth) {
    const std::vector<size_t> owners = OwningEntries(parts);
    if (owners.empty()) return false;
    std::vector<uint8_t>& bytes = parts.entries[owners[Pick(random, owners.size())]].bytes;
    // A tag shorter than its prefix is padded with zeros first, so that the tail starts inside the
    // vector. The limit in the next line is taken from the padded size, and a growth of 0 still
    // allows one byte.
    if (bytes.size() < kTagPrefixSize) bytes.resize(kTagPrefixSize, 0);
    MutateTail(bytes, kTagPrefixSize, mutate, bytes.size() + std::max<size_t>(growth, 1));
    return true;
}

// Only the first four bytes change, so the old body meets the reader of another type. Sharers of
// the entry change with it, since they hold no bytes themselves.
bool MutateTagType(ProfileParts& parts, std::minstd_rand& random) {
    const std::vector<size_t> owners = OwningEntries(parts);
    if (owners.empty()) return false;
    std::vector<uint8_t>& bytes = parts.entries[owners[Pick(random, owners.size())]].bytes;
    if (bytes.size() < kTypeSignatureSize) bytes.resize(kTypeSignatureSize, 0);
    StoreBE32(bytes.data(), DecodedTypes()[Pick(random, DecodedTypes().size())]);
    return true;
}

bool MutateTagSignature(ProfileParts& parts, std::minstd_rand& random) {
    if (parts.entries.empty()) return false;
    parts.entries[Pick(random, parts.entries.size())].signature =
        TagSignatures()[Pick(random, TagSignatures().size())];
    return true;
}

// A change to the profile size field does not last: JoinProfile writes the real size over it.
bool MutateHeader(ProfileParts& parts, ByteMutator mutate) {
    std::array<uint8_t, kHeaderSize> header = parts.header;
    const size_t size = mutate(header.data(), header.size(), header.size());
    // A shortened header keeps its old tail: the header has a fixed size.
    std::copy(header.begin(), header.begin() + std::min(size, header.size()), parts.header.begin());
    return true;
}

bool Share(ProfileParts& parts, std::minstd_rand& random) {
    if (parts.entries.size() < 2) return false;
    // The sharer is never entry 0 and the owner is drawn from the entries before it: with 3
    // entries, sharer 2 may take owner 0 or 1. This keeps owners ahead of their sharers.
    const size_t sharer = 1 + Pick(random, parts.entries.size() - 1);
    const size_t owner = Pick(random, sharer);
    // A sharer cannot serve as owner, as links are followed for one step only.
    if (parts.entries[owner].sharesWith >= 0) return false;
    // Entries that shared the sharer's bytes share the new owner's too.
    for (ProfileParts::Entry& entry : parts.entries)
        if (entry.sharesWith == int(sharer)) entry.sharesWith = int(owner);
    parts.entries[sharer].sharesWith = int(owner);
    parts.entries[sharer].bytes.clear();
    return true;
}

bool Unshare(ProfileParts& parts, std::minstd_rand& random) {
    std::vector<size_t> sharers;
    for (size_t i = 0; i < parts.entries.size(); ++i)
        if (parts.entries[i].sharesWith >= 0) sharers.push_back(i);
    if (sharers.empty()) return false;
    ProfileParts::Entry& entry = parts.entries[sharers[Pick(random, sharers.size())]];
    // Nothing else needs relinking, because no entry points at a sharer.
    entry.bytes = parts.entries[size_t(entry.sharesWith)].bytes;
    entry.sharesWith = -1;
    return true;
}

bool Duplicate(ProfileParts& parts, std::minstd_rand& random) {
    if (parts.entries.empty() || parts.entries.size() >= size_t(kMaxTags)) return false;
    // A copied owner brings its own bytes, and a copied sharer keeps its link. Appending it at the
    // end leaves all existing indices valid.
    ProfileParts::Entry copy = parts.entries[Pick(random, parts.entries.size())];
    copy.signature = TagSignatures()[Pick(random, TagSignatures().size())];
    parts.entries.push_back(std::move(copy));
    return true;
}

bool Remove(ProfileParts& parts, std::minstd_rand& random) {
    if (parts.entries.empty()) return false;
    const size_t gone = Pick(random, parts.entries.size());
    // The first entry that shared the removed one's bytes takes them over.
    int heir = -1;
    // Sharers stand after their owner, so the search can start behind the removed entry. If that
    // entry was itself a sharer, no heir is found and none is needed.
    for (size_t i = gone + 1; i < parts.entries.size(); ++i) {
        ProfileParts::Entry& entry = parts.entries[i];
        if (entry.sharesWith != int(gone)) continue;
        if (heir < 0) {
            heir = int(i);
            entry.bytes = parts.entries[gone].bytes;
            entry.sharesWith = -1;
        } else {
            entry.sharesWith = heir;
        }
    }
    parts.entries.erase(parts.entries.begin() + std::ptrdiff_t(gone));
    // Links still count the erased entry. Removing entry 1 of 0 to 3, with 2 and 3 sharing it,
    // makes 2 the heir and links 3 to 2; after the erase the heir is entry 1, and the link drops
    // to 1.
    for (ProfileParts::Entry& entry : parts.entries)
        if (entry.sharesWith > int(gone)) --entry.sharesWith;
    return true;
}

}  // namespace

std::optional<ProfileParts> SplitProfile(std::span<const uint8_t> bytes) {
    if (bytes.size() < kTagTableOffset + kTagCountSize) return std::nullopt;
    const uint64_t count = LoadBE32(bytes.data() + kTagTableOffset);
    // Computed in 64 bits, so that even the largest 32-bit count cannot wrap past the check below.
    const uint64_t tableEnd = kTagTableOffset + kTagCountSize + count * kTagEntrySize;
    if (count > uint64_t(kMaxTags) || tableEnd > bytes.size()) return std::nullopt;
    ProfileParts parts;
    std::copy_n(bytes.begin(), kHeaderSize, parts.header.begin());
    struct Range {
        uint64_t offset, size;
    };
    std::vector<Range> ranges;
    for (uint64_t i = 0; i < count; ++i) {
        const uint8_t* entry = bytes.data() + kTagTableOffset + kTagCountSize + i * kTagEntrySize;
        const Range range{LoadBE32(entry + 4), LoadBE32(entry + 8)};
        // An entry reaching past the end is dropped from both lists, which keeps ranges and
        // parts.entries in step under one index.
        if (range.offset + range.size > bytes.size()) continue;
        ProfileParts::Entry part;
        part.signature = LoadBE32(entry);
        // Only an identical offset and size counts as sharing; ranges that merely overlap become
        // separate copies.
        for (size_t k = 0; k < ranges.size(); ++k)
            if (ranges[k].offset == range.offset && ranges[k].size == range.size &&
                parts.entries[k].sharesWith < 0) {
                part.sharesWith = int(k);
                break;
            }
        if (part.sharesWith < 0)
            part.bytes.assign(bytes.begin() + std::ptrdiff_t(range.offset),
                              bytes.begin() + std::ptrdiff_t(range.offset + range.size));
        ranges.push_back(range);
        parts.entries.push_back(std::move(part));
    }
    return parts;
}

std::vector<uint8_t> JoinProfile(const ProfileParts& parts) {
    const size_t count = parts.entries.size();
    std::vector<uint8_t> out(parts.header.begin(), parts.header.end());
    out.resize(kTagTableOffset + kTagCountSize + count * kTagEntrySize, 0);
    StoreBE32(out.data() + kTagTableOffset, uint32_t(count));
    std::vector<uint32_t> offsets(count, 0);
    for (size_t i = 0; i < count; ++i) {
        const ProfileParts::Entry& entry = parts.entries[i];
        const ProfileParts::Entry& owner =
            entry.sharesWith >= 0 ? parts.entries[size_t(entry.sharesWith)] : entry;
        if (entry.sharesWith >= 0) {
            // The owner's offset is already set, since it has the lower index.
            offsets[i] = offsets[size_t(entry.sharesWith)];
        } else {
            offsets[i] = uint32_t(out.size());
            out.insert(out.end(), entry.bytes.begin(), entry.bytes.end());
            // Padding keeps the next tag on a 4-byte boundary but is not counted in the table: a
            // 5-byte tag takes 8 bytes and is listed with size 5.
            out.resize(out.size() + PaddingTo4(uint32_t(entry.bytes.size())), 0);
        }
        uint8_t* field = out.data() + kTagTableOffset + kTagCountSize + i * kTagEntrySize;
        StoreBE32(field, entry.signature);
        StoreBE32(field + 4, offsets[i]);
        StoreBE32(field + 8, uint32_t(owner.bytes.size()));
    }
    StoreBE32(out.data() + kSizeFieldOffset, uint32_t(out.size()));
    return out;
}

// False means that the parts do not allow this kind of change, and they are then left as they
// were.
bool MutateParts(ProfileParts& parts, ProfileMutation kind, std::minstd_rand& random,
                 ByteMutator mutate, size_t growth) {
    switch (kind) {
        case ProfileMutation::kTagBytes:
            return MutateTagBytes(parts, random, mutate, growth);
        case ProfileMutation::kTagType:
            return MutateTagType(parts, random);
        case ProfileMutation::kTagSignature:
            return MutateTagSignature(parts, random);
        case ProfileMutation::kHeader:
            return MutateHeader(parts, mutate);
        case ProfileMutation::kShare:
            return Share(parts, random);
        case ProfileMutation::kUnshare:
            return Unshare(parts, random);
        case ProfileMutation::kDuplicate:
            return Duplicate(parts, random);
        case ProfileMutation::kRemove:
            return Remove(parts, random);
    }
    return false;
}

size_t MutateProfile(uint8_t* data, size_t size, size_t maxSize, unsigned seed,
                     ByteMutator mutate) {
    std::minstd_rand random(seed);
    std::optional<ProfileParts> parts = SplitProfile(std::span<const uint8_t>(data, size));
    // Now and then the plain byte mutation, so that broken tables stay reachable too.
    constexpr uint32_t kPlainOneIn = 8;
    if (!parts || Pick(random, kPlainOneIn) == 0) return mutate(data, size, maxSize);
    // Tag bytes are where most decoders' code lies: they get half the structural runs.
    const uint32_t roll = Pick(random, 2 * kProfileMutationCount);
    const auto kind =
        roll >= kProfileMutationCount ? ProfileMutation::kTagBytes : ProfileMutation(roll);
    const size_t growth = maxSize > size ? maxSize - size : 0;
    if (!MutateParts(*parts, kind, random, mutate, growth)) return mutate(data, size, maxSize);
    const std::vector<uint8_t> joined = JoinProfile(*parts);
    // Growth leaves out padding and added table entries, so the joined profile can still be too
    // long. Until the copy below data holds the original input, which is what the fallback
    // mutates.
    if (joined.size() > maxSize) return mutate(data, size, maxSize);
    std::memcpy(data, joined.data(), joined.size());
    return joined.size();
}
