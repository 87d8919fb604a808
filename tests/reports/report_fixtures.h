// Profiles written by Little CMS holding the report tags, and hand-built tags of the types
// Little CMS does not write (device settings, response curves).
#pragma once

#include <lcms2.h>

#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <vector>

#include "model/encoding.h"
#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"

// A profile written by Little CMS with the tags that write() adds, in the given version.
inline std::vector<uint8_t> LcmsWrittenProfile(double version,
                                               const std::function<void(cmsHPROFILE)>& write) {
    cmsHPROFILE h = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(h, version);
    cmsSetDeviceClass(h, cmsSigDisplayClass);
    cmsSetColorSpace(h, cmsSigRgbData);
    cmsSetPCS(h, cmsSigXYZData);
    write(h);
    cmsUInt32Number size = 0;
    std::vector<uint8_t> bytes;
    if (cmsSaveProfileToMem(h, nullptr, &size)) {
        bytes.resize(size);
        cmsSaveProfileToMem(h, bytes.data(), &size);
    }
    cmsCloseProfile(h);
    return bytes;
}

// A text tag of Little CMS's own kind for the signature ('text', 'desc' or 'mluc').
inline void LcmsWriteText(cmsHPROFILE h, cmsTagSignature sig, const std::string& text) {
    cmsMLU* mlu = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(mlu, "en", "US", text.c_str());
    cmsWriteTag(h, sig, mlu);
    cmsMLUfree(mlu);
}

// A 'data' tag with the flag (0: ASCII) and the bytes.
inline void LcmsWriteData(cmsHPROFILE h, cmsTagSignature sig, uint32_t flag,
                          const std::string& bytes) {
    std::vector<uint8_t> block(sizeof(cmsICCData) + bytes.size());
    auto* data = reinterpret_cast<cmsICCData*>(block.data());
    data->len = cmsUInt32Number(bytes.size());
    data->flag = flag;
    std::memcpy(data->data, bytes.data(), bytes.size());
    cmsWriteTag(h, sig, data);
}

inline void LcmsWriteDateTime(cmsHPROFILE h, int year, int month, int day, int hour, int minute,
                              int second) {
    std::tm t{};
    t.tm_year = year - 1900;
    t.tm_mon = month - 1;
    t.tm_mday = day;
    t.tm_hour = hour;
    t.tm_min = minute;
    t.tm_sec = second;
    cmsWriteTag(h, cmsSigCalibrationDateTimeTag, &t);
}

struct SequenceDescription {
    std::string manufacturer, model;  // four characters
    uint64_t attributes;
    uint32_t technology;
    std::string manufacturerText, modelText;  // empty: no text
};

inline void LcmsWriteSequence(cmsHPROFILE h, const std::vector<SequenceDescription>& list) {
    cmsSEQ* seq = cmsAllocProfileSequenceDescription(nullptr, cmsUInt32Number(list.size()));
    for (size_t i = 0; i < list.size(); ++i) {
        cmsPSEQDESC& d = seq->seq[i];
        d.deviceMfg = TextToSignature(list[i].manufacturer.c_str());
        d.deviceModel = TextToSignature(list[i].model.c_str());
        d.attributes = list[i].attributes;
        d.technology = cmsTechnologySignature(list[i].technology);
        // The sequence frees the texts with itself.
        if (!d.Manufacturer) d.Manufacturer = cmsMLUalloc(nullptr, 1);
        if (!d.Model) d.Model = cmsMLUalloc(nullptr, 1);
        if (!list[i].manufacturerText.empty())
            cmsMLUsetASCII(d.Manufacturer, "en", "US", list[i].manufacturerText.c_str());
        if (!list[i].modelText.empty())
            cmsMLUsetASCII(d.Model, "en", "US", list[i].modelText.c_str());
    }
    cmsWriteTag(h, cmsSigProfileSequenceDescTag, seq);
    cmsFreeProfileSequenceDescription(seq);
}

// A 'devs' tag: platforms of combinations of settings, each setting a signature and values.
struct DeviceSetting {
    std::string signature;
    std::vector<uint32_t> values;
};
struct DevicePlatform {
    std::string signature;
    std::vector<std::vector<DeviceSetting>> combinations;
};

inline std::vector<uint8_t> DevsTag(const std::vector<DevicePlatform>& platforms) {
    std::vector<uint8_t> b;
    AppendText(b, "devs");
    AppendBE32(b, 0);
    AppendBE32(b, uint32_t(platforms.size()));
    for (const DevicePlatform& p : platforms) {
        const size_t platformAt = b.size();
        AppendText(b, p.signature);
        AppendBE32(b, 0);  // size, filled below
        AppendBE32(b, uint32_t(p.combinations.size()));
        for (const auto& combination : p.combinations) {
            const size_t combinationAt = b.size();
            AppendBE32(b, 0);
            AppendBE32(b, uint32_t(combination.size()));
            for (const DeviceSetting& s : combination) {
                AppendText(b, s.signature);
                AppendBE32(b, uint32_t(4 * s.values.size()));
                AppendBE32(b, uint32_t(s.values.size()));
                for (uint32_t v : s.values) AppendBE32(b, v);
            }
            PutBE32(b, combinationAt, uint32_t(b.size() - combinationAt));
        }
        PutBE32(b, platformAt + 4, uint32_t(b.size() - platformAt));
    }
    return b;
}

// An 'rcs2' tag; every measurement type has the same channels.
struct ResponseEntry {
    uint16_t device;
    double measured;
};
struct MeasurementType {
    std::string unit;
    std::vector<std::array<double, 3>> xyz;             // one per channel
    std::vector<std::vector<ResponseEntry>> responses;  // one list per channel
};

inline std::vector<uint8_t> Rcs2Tag(uint16_t channels, const std::vector<MeasurementType>& types) {
    std::vector<uint8_t> b;
    AppendText(b, "rcs2");
    AppendBE32(b, 0);
    AppendBE16(b, channels);
    AppendBE16(b, uint16_t(types.size()));
    const size_t offsetsAt = b.size();
    b.resize(b.size() + 4 * types.size(), 0);
    for (size_t t = 0; t < types.size(); ++t) {
        PutBE32(b, offsetsAt + 4 * t, uint32_t(b.size()));
        const MeasurementType& m = types[t];
        AppendText(b, m.unit);
        for (const auto& list : m.responses) AppendBE32(b, uint32_t(list.size()));
        for (const auto& xyz : m.xyz)
            for (double v : xyz) AppendBE32(b, uint32_t(DoubleToS15Fixed16(v)));
        for (const auto& list : m.responses)
            for (const ResponseEntry& e : list) {
                AppendBE16(b, e.device);
                AppendBE16(b, 0);
                AppendBE32(b, uint32_t(DoubleToS15Fixed16(e.measured)));
            }
    }
    return b;
}

// The bytes a profile holds for its tag with the signature, empty when it has none.
inline std::vector<uint8_t> TagOf(const std::vector<uint8_t>& profileBytes, const char* signature) {
    iccProfileRW profile;
    if (profile.LoadFromMemory(profileBytes.data(), uint32_t(profileBytes.size())) < 0) return {};
    const int32_t index = profile.FindTag(TextToSignature(signature));
    if (index < 0) return {};
    const uint8_t* data = profile.GetTagData(index);
    return std::vector<uint8_t>(data, data + profile.GetTagDataSize(index));
}
