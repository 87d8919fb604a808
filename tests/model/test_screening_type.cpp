// The screening type ('scrn') read by its model class: what Little CMS writes reads back as
// Little CMS reads it, encodes as stored, and a tag cut short is refused with its reason.
#include <gtest/gtest.h>
#include <lcms2.h>

#include "model/fixed_types.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/type_fixtures.h"

namespace {

// Writes the tag into a profile, saves that and opens the saved bytes again, so what comes back is
// the tag as Little CMS serialised it. The sRGB profile starts out as version 4, which has no
// screening tag, hence the step down to 2.1.
std::vector<uint8_t> LcmsScreeningTag(const cmsScreening& screening) {
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    cmsSetProfileVersion(h, 2.1);
    EXPECT_TRUE(cmsWriteTag(h, cmsSigScreeningTag, &screening));
    const std::vector<uint8_t> saved = LcmsSaved(h);
    cmsCloseProfile(h);
    LcmsProfile lcms(saved);
    return LcmsRawTag(lcms.handle, cmsSigScreeningTag);
}

TEST(ScreeningType, LittleCmsWrittenChannelsReadBack) {
    cmsScreening written{};
    written.Flag = 3;
    written.nChannels = 4;
    // Frequencies and angles are exact multiples of 1/65536, so s15Fixed16 storage loses nothing
    // and the double comparisons below can be exact.
    const cmsScreeningChannel channels[] = {{150.0, 45.0, cmsSPOT_ROUND},
                                            {133.5, 75.0, cmsSPOT_CROSS},
                                            {60.25, 15.0, cmsSPOT_ELLIPSE},
                                            {85.0, 0.0, cmsSPOT_SQUARE}};
    for (int k = 0; k < 4; ++k) written.Channels[k] = channels[k];
    const std::vector<uint8_t> bytes = LcmsScreeningTag(written);
    // Type, reserved, flags and count take 16 bytes; each channel adds a frequency, an angle and a
    // shape of 4 bytes each, giving 64 in all.
    ASSERT_EQ(bytes.size(), 16u + 12 * 4);
    LcmsProfile lcms(BuildProfile({{"scrn", bytes}}));
    const auto* read =
        static_cast<const cmsScreening*>(cmsReadTag(lcms.handle, cmsSigScreeningTag));
    ASSERT_NE(read, nullptr);
    iccScreeningType tag;
    ASSERT_EQ(LoadTagBytes(tag, bytes), kStatusOk);
    EXPECT_EQ(tag.flags, read->Flag);
    ASSERT_EQ(tag.channelCount, read->nChannels);
    ASSERT_EQ(tag.channels.size(), size_t(read->nChannels));
    for (uint32_t k = 0; k < tag.channelCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(S15Fixed16ToDouble(tag.channels[k].frequency),
                         read->Channels[k].Frequency);
        EXPECT_DOUBLE_EQ(S15Fixed16ToDouble(tag.channels[k].angle), read->Channels[k].ScreenAngle);
        EXPECT_EQ(tag.channels[k].spotShape, read->Channels[k].SpotShape);
    }
    ExpectEncodesAsStored(tag, bytes, "scrn");
    ExpectCutsRefused<iccScreeningType>(bytes, bytes.size());
}

TEST(ScreeningType, ACountPastTheTagIsRefusedKeepingTheChannelsItHolds) {
    std::vector<uint8_t> bytes = TagStart("scrn");
    // Flags 1, a count of 1000000, then a single channel: 150.0 (0x00960000) and 45.0 (0x002D0000)
    // in s15Fixed16, and spot shape 2.
    for (uint32_t v : {1u, 1000000u, 0x00960000u, 0x002D0000u, 2u}) AppendBE32(bytes, v);
    iccScreeningType tag;
    const iccStatus status = LoadTagBytes(tag, bytes);
    EXPECT_EQ(status, kStatusInvalidData);
    ASSERT_NE(status.reason(), nullptr);
    EXPECT_STREQ(status.reason(), "scrn: tag ends before its last channel");
    // The count stays as stored even though one channel was read, so after a refusal only
    // channels.size() bounds the list.
    EXPECT_EQ(tag.channelCount, 1000000u);
    ASSERT_EQ(tag.channels.size(), 1u);
    EXPECT_EQ(tag.channels[0].spotShape, 2u);
    // Room for the claimed million channels must not be reserved on the word of the count.
    EXPECT_LE(tag.channels.capacity(), 1u);
    std::vector<uint8_t> other = bytes;
    // The channel list is still too short, yet the wrong signature is what gets reported.
    other[0] = 'x';
    EXPECT_EQ(LoadTagBytes(tag, other), kStatusWrongImageType);
}

}  // namespace
