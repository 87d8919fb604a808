// Little CMS as an independent reader of the profiles the tests load and write, and OpenSSL's
// MD5 as an independent digest of the profile identifier.
#pragma once

#include <lcms2.h>

#include <cstdint>
#include <string>
#include <vector>

// A Little CMS profile opened from bytes or a file and closed at the end of the scope; handle
// is null when Little CMS refuses it.
struct LcmsProfile {
    explicit LcmsProfile(const std::vector<uint8_t>& bytes)
        : handle(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size()))) {}
    explicit LcmsProfile(const std::string& path)
        : handle(cmsOpenProfileFromFile(path.c_str(), "r")) {}
    ~LcmsProfile() {
        if (handle) cmsCloseProfile(handle);
    }
    LcmsProfile(const LcmsProfile&) = delete;
    LcmsProfile& operator=(const LcmsProfile&) = delete;

    cmsHPROFILE handle;
};

// The profile as Little CMS saves it; empty when Little CMS refuses to save it.
std::vector<uint8_t> LcmsSaved(cmsHPROFILE h);
// The bytes Little CMS holds for a tag, empty when it has none.
std::vector<uint8_t> LcmsRawTag(cmsHPROFILE h, uint32_t signature);
// The tag signatures in the order of Little CMS's tag table.
std::vector<uint32_t> LcmsSignatures(cmsHPROFILE h);

// The MD5 of a whole profile with the flags, the rendering intent and the identifier zeroed.
std::vector<uint8_t> OpenSslProfileId(std::vector<uint8_t> bytes);
