// Every profile of the Debian corpus, read by the model and by Little CMS, must agree.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/md5.h"
#include "model/profile.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"

namespace {

// Version 4 profiles of the corpus whose stored identifier is not the MD5 of their bytes.
const std::set<std::string> kProfilesWithWrongId = {};

// The parameter is the path of one profile, so every corpus file runs as its own test and a
// failure points to its file.
class CorpusProfile : public ::testing::TestWithParam<std::string> {};

}  // namespace

// With a missing corpus the parameterised tests would have nothing to compare; this floor turns
// that into a failure.
TEST(Corpus, HoldsTheDebianProfiles) {
    EXPECT_GE(CorpusProfiles().size(), 60u);
}

TEST_P(CorpusProfile, LoadsAndAgreesWithLittleCms) {
    const std::vector<uint8_t> bytes = ReadFileBytes(GetParam());
    // 128 header bytes plus the 4-byte tag count. The raw header reads below stay inside this.
    ASSERT_GE(bytes.size(), 132u);
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromFile(GetParam()), kStatusOk);
    LcmsProfile lcms(bytes);
    ASSERT_NE(lcms.handle, nullptr);

    const iccHeader& h = profile.header;
    // A size field larger than the file is cut to the bytes present: 3000 bytes that declare 3144
    // give 3000.
    EXPECT_EQ(h.size, std::min<uint32_t>(LoadBE32(bytes.data()), uint32_t(bytes.size())));
    EXPECT_EQ(h.cmmType, LoadBE32(bytes.data() + 4));
    // Little CMS keeps only the major and minor version bytes.
    EXPECT_EQ(h.version, LoadBE32(bytes.data() + 8));
    EXPECT_EQ(h.version >> 16, cmsGetEncodedICCversion(lcms.handle) >> 16);
    EXPECT_EQ(h.deviceClass, uint32_t(cmsGetDeviceClass(lcms.handle)));
    EXPECT_EQ(h.colorSpace, uint32_t(cmsGetColorSpace(lcms.handle)));
    EXPECT_EQ(h.pcs, uint32_t(cmsGetPCS(lcms.handle)));
    EXPECT_EQ(h.flags, cmsGetHeaderFlags(lcms.handle));
    EXPECT_EQ(h.manufacturer, cmsGetHeaderManufacturer(lcms.handle));
    EXPECT_EQ(h.model, cmsGetHeaderModel(lcms.handle));
    EXPECT_EQ(h.renderingIntent, cmsGetHeaderRenderingIntent(lcms.handle));
    EXPECT_EQ(h.creator, cmsGetHeaderCreator(lcms.handle));
    EXPECT_EQ(h.platform, LoadBE32(bytes.data() + 40));
    EXPECT_EQ(h.magic, kMagicAcsp);

    cmsUInt64Number attributes = 0;
    cmsGetHeaderAttributes(lcms.handle, &attributes);
    // Little CMS returns one 64-bit number; the model keeps two words, the high one first.
    EXPECT_EQ(h.attributes[0], uint32_t(attributes >> 32));
    EXPECT_EQ(h.attributes[1], uint32_t(attributes));

    cmsUInt8Number id[16];
    cmsGetHeaderProfileID(lcms.handle, id);
    EXPECT_EQ(std::memcmp(h.profileID, id, 16), 0);

    struct tm created {};
    if (cmsGetHeaderCreationDateTime(lcms.handle, &created)) {
        // struct tm counts years from 1900 and months from 0, so 2004 arrives as 104 and January
        // as 0.
        EXPECT_EQ(h.dateTime.year, created.tm_year + 1900);
        EXPECT_EQ(h.dateTime.month, created.tm_mon + 1);
        EXPECT_EQ(h.dateTime.day, created.tm_mday);
        EXPECT_EQ(h.dateTime.hours, created.tm_hour);
        EXPECT_EQ(h.dateTime.minutes, created.tm_min);
        EXPECT_EQ(h.dateTime.seconds, created.tm_sec);
    }
    // The three s15Fixed16 numbers at offsets 68, 72 and 76 are compared as raw codes, so no
    // rounding can hide a difference.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(h.illuminant[i], int32_t(LoadBE32(bytes.data() + 68 + 4 * i)));

    // The counts must agree before the loop, which uses one index for both tag tables.
    ASSERT_EQ(profile.tagCount, cmsGetTagCount(lcms.handle));
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const cmsTagSignature signature = cmsGetTagSignature(lcms.handle, cmsUInt32Number(i));
        EXPECT_EQ(profile.tags[i].signature, uint32_t(signature)) << "entry " << i;
        // With no buffer and size 0, Little CMS only reports the tag's length; the second call
        // below copies the bytes.
        const cmsUInt32Number lcmsSize = cmsReadRawTag(lcms.handle, signature, nullptr, 0);
        // Little CMS answers for the first entry with a signature; compare that one.
        if (profile.FindTag(profile.tags[i].signature) != i) continue;
        ASSERT_EQ(profile.tags[i].size, lcmsSize) << SignatureToText(signature);
        std::vector<uint8_t> lcmsBytes(lcmsSize);
        cmsReadRawTag(lcms.handle, signature, lcmsBytes.data(), lcmsSize);
        const uint8_t* ours = profile.GetTagData(i);
        ASSERT_NE(ours, nullptr);
        ASSERT_EQ(profile.GetTagDataSize(i), lcmsSize);
        EXPECT_EQ(std::memcmp(ours, lcmsBytes.data(), lcmsSize), 0) << SignatureToText(signature);
    }
}

TEST_P(CorpusProfile, Version4IdentifierMatchesOpenSsl) {
    std::vector<uint8_t> bytes = ReadFileBytes(GetParam());
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
    const uint8_t zero[16] = {};
    // An identifier of all zeros means none was computed, so there is nothing to compare.
    if (!profile.IsVersion4() || std::memcmp(profile.header.profileID, zero, 16) == 0)
        GTEST_SKIP() << "no stored identifier";

    const std::vector<uint8_t> expected = OpenSslProfileId(bytes);
    // ComputeProfileID writes its result into the block at offset 84. Working on a copy keeps the
    // stored identifier in bytes for the check at the end.
    std::vector<uint8_t> block = bytes;
    ASSERT_EQ(ComputeProfileID(block.data(), block.size()), kStatusOk);
    EXPECT_EQ(std::memcmp(block.data() + 84, expected.data(), 16), 0);

    const bool stored = std::memcmp(bytes.data() + 84, expected.data(), 16) == 0;
    // This fails both ways: for an unlisted profile with a wrong identifier, and for a listed one
    // whose identifier is right. The list therefore has to stay exact.
    EXPECT_EQ(stored, !kProfilesWithWrongId.count(BaseName(GetParam())))
        << ProfileIDToText(bytes.data() + 84) << " vs " << ProfileIDToText(expected.data());
}

INSTANTIATE_TEST_SUITE_P(Debian, CorpusProfile, ::testing::ValuesIn(CorpusProfiles()),
                         [](const ::testing::TestParamInfo<std::string>& info) {
                             // Test names must be unique and may hold only letters, digits and
                             // underscores. The index keeps apart files whose names become equal,
                             // such as a-b.icc and a_b.icc; sRGB.icc at index 3 becomes
                             // 3_sRGB_icc.
                             std::string name =
                                 std::to_string(info.index) + "_" + BaseName(info.param);
                             for (char& c : name)
                                 if (!isalnum(uint8_t(c))) c = '_';
                             return name;
                         });
