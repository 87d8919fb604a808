/*
 * Encodes a tag by letting its type write the bytes and then loading them through SetRawData, so
 * encoded bytes pass through the loading path too.
 */
#include "model/file_order_tag.h"

#include <algorithm>
#include <new>

iccStatus iccFileOrderTagType::Encode() {
    try {
        ByteWriter out;
        const iccStatus status = Write(out);
        if (status.failed()) return status;
        const std::vector<uint8_t> image = std::move(out.bytes());
        if (image.size() < kTagPrefixSize || image.size() > INT32_MAX)
            return kStatusFailed.Because("tag: encoded size outside 8 bytes to 2 GiB");
        return SetRawData(image.data(), uint32_t(image.size()));
    } catch (const std::bad_alloc&) {
        // Growing the writer's buffer can throw; callers get a status instead.
        return kStatusNoMemory;
    }
}

std::string TextUpToNul(std::span<const uint8_t> bytes) {
    const auto nul = std::find(bytes.begin(), bytes.end(), uint8_t(0));
    return std::string(bytes.begin(), nul);
}

void iccFileOrderTagType::WritePrefix(ByteWriter& out) const {
    // Starts at offset 0, so Write calls this before its own fields.
    out.seek(0);
    out.u32(typeSignature);
    out.bytes(reserved);
}
