/*
 * Turns what Little CMS holds for a profile into plain vectors and computes the profile digest
 * with OpenSSL, so tests can compare either with other results. The handles passed in stay open
 * and belong to the caller.
 */
#include "tests/common/lcms.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>

#include <cstring>

std::vector<uint8_t> LcmsSaved(cmsHPROFILE h) {
    cmsUInt32Number size = 0;
    // The first call, without a buffer, only reports the size needed; the second fills the buffer.
    if (!h || !cmsSaveProfileToMem(h, nullptr, &size) || size == 0) return {};
    std::vector<uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(h, bytes.data(), &size)) return {};
    return bytes;
}

std::vector<uint8_t> LcmsRawTag(cmsHPROFILE h, uint32_t signature) {
    // A null buffer asks for the length, which is 0 for an absent tag.
    const cmsUInt32Number n = cmsReadRawTag(h, cmsTagSignature(signature), nullptr, 0);
    std::vector<uint8_t> bytes(n);
    if (n) cmsReadRawTag(h, cmsTagSignature(signature), bytes.data(), n);
    return bytes;
}

std::vector<uint32_t> LcmsSignatures(cmsHPROFILE h) {
    std::vector<uint32_t> signatures;
    const cmsInt32Number n = cmsGetTagCount(h);
    for (cmsInt32Number i = 0; i < n; ++i) signatures.push_back(cmsGetTagSignature(h, i));
    return signatures;
}

// Works on its own copy, so the caller's profile keeps its fields. At least 100 bytes are needed,
// as the last cleared range ends there.
std::vector<uint8_t> OpenSslProfileId(std::vector<uint8_t> bytes) {
    std::memset(bytes.data() + 44, 0, 4);
    std::memset(bytes.data() + 64, 0, 4);
    std::memset(bytes.data() + 84, 0, 16);
    std::vector<uint8_t> digest(16);
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest.data(), &length, EVP_md5(), nullptr);
    EXPECT_EQ(length, 16u);
    return digest;
}
