// The faults the repairs mend, one or more per finding code, each put into a Debian corpus
// profile, and the checks that a mended profile lost the fault and nothing else: shared by the
// model's tests and those of prisolt-cli fix.
#pragma once

#include <gtest/gtest.h>
#include <lcms2.h>

#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/profile.h"
#include "model/validate.h"
#include "tests/common/corpus.h"
#include "tests/common/fault_fixtures.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"

namespace repair_faults {

inline const std::string kVersion4 = "/usr/share/color/icc/colord/sRGB.icc";
inline const std::string kVersion2 = "/usr/share/color/icc/CineonLog_M.icc";
// A version 4 output profile that lacks tables its class needs.
inline const std::string kVersion4Output = "/usr/share/color/icc/ghostscript/ps_cmyk.icc";
inline const std::string kCopyright = "Copyright 2027 The Owner";

using FileBytes = std::vector<uint8_t>;
using Edit = std::function<void(FileBytes&)>;

struct Fault {
    const char* name;
    const std::string* base;
    const char* code;
    Edit edit;
    // Signatures of the tags the mend rewrites; every other tag keeps its bytes.
    std::vector<std::string> rewrittenTags = {};
    // Header bytes the mend changes, besides the size field and a version 4 profile's ID.
    std::vector<std::pair<size_t, size_t>> headerRanges = {};
    // The edit sets the ID itself (it is the fault), else a version 4 ID is stored after it.
    bool keepsId = false;
    // Little CMS refuses the faulty profile; the tags are compared with the corpus profile's.
    bool lcmsRefusesFault = false;
};

inline uint32_t Sig(const std::string& s) {
    return TextToSignature(s.c_str());
}

inline const std::vector<Fault>& Faults() {
    using namespace fault;
    static const std::vector<Fault> faults = {
        {"SizeFieldV4", &kVersion4, "header-size-mismatch",
         [](FileBytes& b) { PutBE32(b, 0, uint32_t(b.size() + 4)); }},
        {"SizeFieldV2", &kVersion2, "header-size-mismatch",
         [](FileBytes& b) { PutBE32(b, 0, uint32_t(b.size() - 4)); }},
        {"FileNotPadded", &kVersion4, "file-size-unaligned",
         [](FileBytes& b) { GrowLast(b, 2, 0); }},
        {"BytesAfterProfile", &kVersion2, "file-bytes-after-profile",
         [](FileBytes& b) { b.insert(b.end(), 9, 0x0A); }},
        {"TrailingBytes", &kVersion2, "file-trailing-bytes",
         [](FileBytes& b) {
             b.insert(b.end(), 8, 0x55);
             SetSizeField(b);
         }},
        {"PaddingNotZero", &kVersion4, "tag-padding-nonzero",
         [](FileBytes& b) {
             Insert(b, Get(b, Last(b)).offset, 4, 0xAB);
             SetSizeField(b);
         }},
        {"OffsetUnaligned", &kVersion2, "tag-offset-unaligned",
         [](FileBytes& b) {
             Insert(b, Get(b, Last(b)).offset, 2, 0);
             b.insert(b.end(), 2, 0);
             SetSizeField(b);
         }},
        {"Overlap", &kVersion4, "tag-overlap",
         [](FileBytes& b) {
             const auto desc = uint32_t(Find(b, "desc"));
             Entry e = Get(b, desc);
             e.size = Get(b, uint32_t(Next(b, desc))).offset - e.offset + 4;
             Set(b, desc, e);
         }},
        {"SharedSizeDiffersV4", &kVersion4, "tag-shared-size-differs",
         [](FileBytes& b) {
             const Entry last = Get(b, Last(b));
             GrowLast(b, 4, 0);
             AddEntry(b, "dmnd", last.offset, last.size);
             SetSizeField(b);
         }},
        {"SharedSizeDiffersV2", &kVersion2, "tag-shared-size-differs",
         [](FileBytes& b) {
             const Entry last = Get(b, Last(b));
             GrowLast(b, 4, 0);
             AddEntry(b, "dmnd", last.offset, last.size);
             SetSizeField(b);
         }},
        {"DuplicateEntry",
         &kVersion4,
         "tag-duplicate",
         [](FileBytes& b) {
             const Entry wtpt = Get(b, uint32_t(Find(b, "wtpt")));
             AddEntry(b, "wtpt", wtpt.offset, wtpt.size);
             SetSizeField(b);
         },
         {},
         {},
         false,
         true},
        {"IdWrong",
         &kVersion4,
         "profile-id-mismatch",
         [](FileBytes& b) {
             StoreId(b);
             b[90] ^= 0x01;
         },
         {},
         {},
         true},
        {"IdAbsent",
         &kVersion4,
         "profile-id-absent",
         [](FileBytes& b) { std::fill_n(b.begin() + 84, 16, uint8_t(0)); },
         {},
         {},
         true},
        {"IdInVersion2",
         &kVersion2,
         "profile-id-in-v2",
         [](FileBytes& b) {
             for (int k = 0; k < 16; ++k) b[size_t(84 + k)] = uint8_t(k + 1);
         },
         {},
         {{84, 100}}},
        {"ReservedHeaderV4",
         &kVersion4,
         "header-reserved-nonzero",
         [](FileBytes& b) { b[110] = 1; },
         {},
         {{100, 128}}},
        {"ReservedHeaderV2",
         &kVersion2,
         "header-reserved-nonzero",
         [](FileBytes& b) { b[127] = 9; },
         {},
         {{100, 128}}},
        {"ReservedVersionBytes",
         &kVersion4,
         "version-reserved-nonzero",
         [](FileBytes& b) { b[11] = 1; },
         {},
         {{10, 12}}},
        {"ReservedFlags",
         &kVersion2,
         "flags-reserved-nonzero",
         [](FileBytes& b) { b[47] |= 0x04; },
         {},
         {{44, 48}}},
        {"IlluminantRoundedV4",
         &kVersion4,
         "illuminant-near-d50",
         [](FileBytes& b) { PutBE32(b, 68, 0xF6D6 + 5); },
         {},
         {{68, 80}}},
        {"IlluminantRoundedV2",
         &kVersion2,
         "illuminant-near-d50",
         [](FileBytes& b) { PutBE32(b, 76, 0xD32D - 40); },
         {},
         {{68, 80}}},
        {"TagReservedBytes",
         &kVersion4,
         "tag-reserved-nonzero",
         [](FileBytes& b) { b[Get(b, uint32_t(Find(b, "wtpt"))).offset + 7] = 1; },
         {"wtpt"}},
        {"TextWithoutNul",
         &kVersion2,
         "text-unterminated",
         [](FileBytes& b) {
             const auto cprt = uint32_t(Find(b, "cprt"));
             Entry e = Get(b, cprt);
             const auto begin = b.begin() + e.offset + 8;
             e.size = uint32_t(std::find(begin, begin + e.size - 8, uint8_t(0)) - begin) + 8;
             Set(b, cprt, e);
         },
         {"cprt"}},
        {"DescriptionOfVersion2TypeInV4",
         &kVersion4,
         "tag-type-not-allowed",
         [](FileBytes& b) { Replace(b, uint32_t(Find(b, "desc")), DescTag({"sRGB"})); },
         {"desc"}},
        {"CopyrightOfVersion2TypeInV4",
         &kVersion4,
         "tag-type-not-allowed",
         [](FileBytes& b) { Replace(b, uint32_t(Find(b, "cprt")), TextTag("No copyright")); },
         {"cprt"}},
        {"DescriptionOfVersion4TypeInV2",
         &kVersion2,
         "tag-type-not-allowed",
         [](FileBytes& b) {
             Replace(b, uint32_t(Find(b, "desc")), MlucTag({{"en", "US", u"Cineon log"}}));
         },
         {"desc"}},
        {"CopyrightOfVersion4TypeInV2",
         &kVersion2,
         "tag-type-not-allowed",
         [](FileBytes& b) {
             Replace(b, uint32_t(Find(b, "cprt")), MlucTag({{"en", "US", u"No copyright"}}));
         },
         {"cprt"}},
        {"CopyrightMissingV4",
         &kVersion4,
         "required-tag-missing",
         [](FileBytes& b) {
             RemoveEntry(b, uint32_t(Find(b, "cprt")));
             SetSizeField(b);
         },
         {"cprt"}},
        {"CopyrightMissingV2",
         &kVersion2,
         "required-tag-missing",
         [](FileBytes& b) {
             RemoveEntry(b, uint32_t(Find(b, "cprt")));
             SetSizeField(b);
         },
         {"cprt"}},
    };
    return faults;
}

inline std::set<std::string> Codes(const std::vector<iccFinding>& findings) {
    std::set<std::string> codes;
    for (const iccFinding& f : findings) codes.insert(f.code);
    return codes;
}

inline std::vector<iccFinding> Findings(const FileBytes& bytes) {
    iccProfileRW profile;
    EXPECT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
    return Validate(profile, bytes);
}

inline FileBytes Faulty(const Fault& fault) {
    FileBytes bytes = ReadFileBytes(*fault.base);
    fault.edit(bytes);
    if (!fault.keepsId) fault::StoreId(bytes);
    return bytes;
}

inline bool InRanges(size_t at, const std::vector<std::pair<size_t, size_t>>& ranges) {
    for (const auto& [begin, end] : ranges)
        if (at >= begin && at < end) return true;
    return false;
}

// The mended profile out no longer has the fault's finding nor any the faulty profile did not
// have; Little CMS reads it and every tag it read before; the tags and header bytes the mend
// does not name keep their bytes.
inline void ExpectMendedOnly(const Fault& fault, const FileBytes& base, const FileBytes& faulty,
                             const FileBytes& out) {
    // The validator no longer reports it, and reports nothing the fault did not have.
    const std::set<std::string> after = Codes(Findings(out));
    EXPECT_EQ(after.count(fault.code), 0u);
    for (const std::string& code : after)
        EXPECT_EQ(Codes(Findings(faulty)).count(code), 1u) << code;
    EXPECT_EQ(out.size() % 4, 0u);

    // Little CMS reads the result and every tag it read before; the tags the mend does not
    // name hold the bytes they held.
    LcmsProfile before(fault.lcmsRefusesFault ? base : faulty), mended(out);
    EXPECT_EQ(LcmsProfile(faulty).handle == nullptr, fault.lcmsRefusesFault);
    ASSERT_NE(before.handle, nullptr);
    ASSERT_NE(mended.handle, nullptr);
    std::set<uint32_t> rewritten;
    for (const std::string& s : fault.rewrittenTags) rewritten.insert(Sig(s));
    for (uint32_t sig : LcmsSignatures(before.handle)) {
        const bool readBefore = cmsReadTag(before.handle, cmsTagSignature(sig)) != nullptr;
        if (readBefore) {
            EXPECT_NE(cmsReadTag(mended.handle, cmsTagSignature(sig)), nullptr)
                << SignatureToText(sig);
        }
        if (rewritten.count(sig)) continue;
        EXPECT_EQ(LcmsRawTag(mended.handle, sig), LcmsRawTag(before.handle, sig))
            << SignatureToText(sig);
    }
    // Each entry keeps the size it declares, which Little CMS reads from the first of the
    // entries that share an offset.
    iccProfileRW faultyModel, outModel;
    ASSERT_EQ(faultyModel.LoadFromMemory(faulty.data(), faulty.size()), kStatusOk);
    ASSERT_EQ(outModel.LoadFromMemory(out.data(), out.size()), kStatusOk);
    for (int32_t i = 0; i < faultyModel.tagCount; ++i) {
        const uint32_t sig = faultyModel.tags[size_t(i)].signature;
        if (rewritten.count(sig) || faultyModel.FindTag(sig) != i) continue;
        uint32_t n = 0, m = 0;
        const uint8_t* a = faultyModel.GetTagDataBySignature(sig, n);
        const uint8_t* b = outModel.GetTagDataBySignature(sig, m);
        ASSERT_TRUE(a && b) << SignatureToText(sig);
        EXPECT_EQ(FileBytes(a, a + n), FileBytes(b, b + m)) << SignatureToText(sig);
    }
    // The header keeps every byte but the size field, a version 4 profile's ID and what the
    // mend names.
    std::vector<std::pair<size_t, size_t>> changing = fault.headerRanges;
    changing.push_back({0, 4});
    if (fault::IsVersion4(faulty)) changing.push_back({84, 100});
    for (size_t at = 0; at < 128; ++at) {
        if (InRanges(at, changing)) continue;
        EXPECT_EQ(out[at], faulty[at]) << "header byte " << at;
    }
    EXPECT_EQ(fault::Be32(out, 0), out.size());
}

// The faulty profile has exactly the fault's finding more than its corpus profile.
inline std::set<std::string> AddedCodes(const FileBytes& base, const FileBytes& faulty) {
    std::set<std::string> added = Codes(Findings(faulty));
    for (const std::string& code : Codes(Findings(base))) added.erase(code);
    return added;
}

}  // namespace repair_faults
