// MD5 message digest (RFC 1321) and the profile identifier computed with it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "model/status.h"

class CMD5Checksum {
public:
    CMD5Checksum();
    virtual ~CMD5Checksum() = default;

    void Update(const uint8_t* bytes, size_t count);
    void Final(uint8_t digest[16]);

private:
    void Transform(const uint8_t block[64]);

    uint32_t state_[4];
    uint32_t count_[2];  // bits processed, low word first
    uint8_t buffer_[64];
};

iccStatus ComputeMD5(uint8_t digest[16], const uint8_t* bytes, size_t count);

// The MD5 identifier of a profile block (file order) of at least a header's bytes: the
// digest taken with the flags, rendering intent and identifier read as zeros. The block is
// not changed, so a checker can hash the bytes it was given without a copy.
iccStatus ComputeProfileDigest(uint8_t digest[16], const uint8_t* block, size_t count);

// Stores the MD5 identifier of a version 4 profile block (file order) in its bytes 84-99;
// a version 2 block is left as it is.
iccStatus ComputeProfileID(uint8_t* block, size_t count);

// "xxxxxxxx-xxxxxxxx-xxxxxxxx-xxxxxxxx" in lower-case hexadecimal.
std::string ProfileIDToText(const uint8_t id[16]);
