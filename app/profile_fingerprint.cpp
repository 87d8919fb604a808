/*
 * Turns a profile into a snapshot and decides whether two snapshots describe the same output. The
 * comparison goes from cheap checks, header and entry count, to the tag bytes. Entries are paired
 * by position, so the same tags in another order count as different.
 */
#include "app/profile_fingerprint.h"

#include <cstring>

namespace {

bool SameEntry(const iccTagEntry& a, const iccTagEntry& b) {
    return a.signature == b.signature && a.offset == b.offset && a.size == b.size;
}

bool SameBytes(const ProfileFingerprint::Entry& a, const ProfileFingerprint::Entry& b) {
    if (a.dataSize != b.dataSize) return false;
    // Identical pointers, two nulls included, end the check without reading; a size of zero ends
    // it before memcmp could see a null pointer.
    if (a.bytes.get() == b.bytes.get() || a.dataSize == 0) return true;
    if (!a.bytes || !b.bytes) return false;
    return std::memcmp(a.bytes.get(), b.bytes.get(), a.dataSize) == 0;
}

}  // namespace

bool operator==(const ProfileFingerprint& a, const ProfileFingerprint& b) {
    if (a.header != b.header || a.entries.size() != b.entries.size()) return false;
    for (size_t i = 0; i < a.entries.size(); ++i)
        if (!SameEntry(a.entries[i].entry, b.entries[i].entry) ||
            !SameBytes(a.entries[i], b.entries[i]))
            return false;
    return true;
}

ProfileFingerprint FingerprintOf(iccProfileRW& profile) {
    ProfileFingerprint print;
    profile.header.ToFileBytes(print.header.data());
    print.entries.reserve(size_t(profile.tagCount > 0 ? profile.tagCount : 0));
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        ProfileFingerprint::Entry entry;
        entry.entry = *profile.GetTagEntry(i);
        entry.dataSize = profile.GetTagDataSize(i);
        // Entries with the same sharedIndex get the same block.
        if (profile.GetTagData(i)) entry.bytes = profile.tagData[size_t(profile.sharedIndex[i])];
        print.entries.push_back(std::move(entry));
    }
    return print;
}
