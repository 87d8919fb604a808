#include "app/profile_fingerprint.h"

#include "model/md5.h"

namespace {

void AddWord(CMD5Checksum& md5, uint32_t value) {
    uint8_t bytes[4];
    StoreBE32(bytes, value);
    md5.Update(bytes, sizeof bytes);
}

}  // namespace

ProfileFingerprint FingerprintOf(iccProfileRW& profile) {
    CMD5Checksum md5;
    uint8_t header[kHeaderSize];
    profile.header.ToFileBytes(header);
    md5.Update(header, sizeof header);
    AddWord(md5, uint32_t(profile.tagCount));
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const iccTagEntry* entry = profile.GetTagEntry(i);
        AddWord(md5, entry->signature);
        AddWord(md5, entry->offset);
        AddWord(md5, entry->size);
        const uint32_t size = profile.GetTagDataSize(i);
        AddWord(md5, size);
        if (const uint8_t* data = profile.GetTagData(i); data && size > 0) md5.Update(data, size);
    }
    ProfileFingerprint digest{};
    md5.Final(digest.data());
    return digest;
}
