// The tag types of one fixed layout read as Little CMS reads them, written back byte for byte,
// and every cut refused with the reason that names what is missing.
#include <gtest/gtest.h>

#include <cstring>

#include "model/fixed_types.h"
#include "tests/common/lcms.h"
#include "tests/common/tag_fixtures.h"
#include "tests/common/type_fixtures.h"

namespace {

double Fixed(int32_t v) {
    return S15Fixed16ToDouble(v);
}

TEST(FixedTypes, CorpusMeasurementsAreWhatLittleCmsReads) {
    size_t checked = 0;
    for (const CorpusTag& tag : CorpusTagsOfType({kTypeMeasurement})) {
        SCOPED_TRACE(tag.profile);
        iccMeasurementType meas;
        ASSERT_EQ(LoadTagBytes(meas, tag.bytes), kStatusOk);
        LcmsProfile lcms(ReadFileBytes(tag.profile));
        // The structure is owned by Little CMS and is read only while the profile opened above is
        // still in scope.
        const auto* m = static_cast<const cmsICCMeasurementConditions*>(
            cmsReadTag(lcms.handle, cmsTagSignature(tag.signature)));
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(meas.observer, m->Observer);
        // One step of s15Fixed16 is about 1.5e-5, so this tolerance takes up floating-point noise
        // but still catches a value that is off by one code.
        EXPECT_NEAR(Fixed(meas.backing[0]), m->Backing.X, 1e-6);
        EXPECT_NEAR(Fixed(meas.backing[1]), m->Backing.Y, 1e-6);
        EXPECT_NEAR(Fixed(meas.backing[2]), m->Backing.Z, 1e-6);
        EXPECT_EQ(meas.geometry, m->Geometry);
        // The flare is unsigned u16Fixed16, unlike the signed backing values, so it needs the
        // other conversion.
        EXPECT_NEAR(U16Fixed16ToDouble(meas.flare), m->Flare, 1e-6);
        EXPECT_EQ(meas.illuminant, m->IlluminantType);
        // Checking the fields does not show that nothing was lost, so the tag must also encode to
        // the bytes it was read from.
        ExpectEncodesAsStored(meas, tag.bytes, tag.profile);
        ++checked;
    }
    EXPECT_GE(checked, 1u);
}

TEST(FixedTypes, CorpusViewingConditionsAreWhatLittleCmsReads) {
    size_t checked = 0;
    for (const CorpusTag& tag : CorpusTagsOfType({kTypeViewingConditions})) {
        SCOPED_TRACE(tag.profile);
        iccViewingConditionsType view;
        ASSERT_EQ(LoadTagBytes(view, tag.bytes), kStatusOk);
        LcmsProfile lcms(ReadFileBytes(tag.profile));
        const auto* v = static_cast<const cmsICCViewingConditions*>(
            cmsReadTag(lcms.handle, cmsTagSignature(tag.signature)));
        ASSERT_NE(v, nullptr);
        EXPECT_NEAR(Fixed(view.illuminant[0]), v->IlluminantXYZ.X, 1e-6);
        EXPECT_NEAR(Fixed(view.illuminant[1]), v->IlluminantXYZ.Y, 1e-6);
        // Only three of the six coordinates are compared here; the test with tags written by
        // Little CMS checks them all.
        EXPECT_NEAR(Fixed(view.surround[2]), v->SurroundXYZ.Z, 1e-6);
        EXPECT_EQ(view.illuminantType, v->IlluminantType);
        ExpectEncodesAsStored(view, tag.bytes, tag.profile);
        ++checked;
    }
    EXPECT_GE(checked, 1u);
}

TEST(FixedTypes, CorpusDatesAreWhatLittleCmsReads) {
    size_t checked = 0;
    for (const CorpusTag& tag : CorpusTagsOfType({kTypeDateTime})) {
        SCOPED_TRACE(tag.profile);
        iccDateTimeType date;
        ASSERT_EQ(LoadTagBytes(date, tag.bytes), kStatusOk);
        LcmsProfile lcms(ReadFileBytes(tag.profile));
        const auto* t =
            static_cast<const struct tm*>(cmsReadTag(lcms.handle, cmsTagSignature(tag.signature)));
        ASSERT_NE(t, nullptr);
        // struct tm counts years from 1900 and months from 0, while the tag holds the calendar
        // year and months from 1.
        EXPECT_EQ(date.year, t->tm_year + 1900);
        EXPECT_EQ(date.month, t->tm_mon + 1);
        EXPECT_EQ(date.day, t->tm_mday);
        EXPECT_EQ(date.hours, t->tm_hour);
        EXPECT_EQ(date.minutes, t->tm_min);
        EXPECT_EQ(date.seconds, t->tm_sec);
        ExpectEncodesAsStored(date, tag.bytes, tag.profile);
        ++checked;
    }
    // The corpus may hold none: the tags Little CMS writes are read below.
    (void)checked;
}

// The bytes Little CMS writes for a tag of the given signature and value.
std::vector<uint8_t> WrittenByLittleCms(cmsTagSignature signature, const void* value) {
    cmsHPROFILE h = cmsCreate_sRGBProfile();
    EXPECT_TRUE(cmsWriteTag(h, signature, value));
    // The profile is saved and opened again so that the tag is taken from serialized bytes and not
    // from the value just handed over. The sRGB profile only serves as a carrier for it.
    const std::vector<uint8_t> saved = LcmsSaved(h);
    cmsCloseProfile(h);
    LcmsProfile again(saved);
    return LcmsRawTag(again.handle, uint32_t(signature));
}

// Here the values are chosen by the test, so every field is checked even for types the corpus does
// not hold. Little CMS does the writing, which keeps the expected bytes independent of the encoder
// under test.
TEST(FixedTypes, TagsWrittenByLittleCmsReadAsWritten) {
    cmsICCMeasurementConditions m{};
    m.Observer = 2;
    // Quarters are exact in s15Fixed16: 0.25 * 65536 is 0x4000, so the codes below can be compared
    // without a tolerance.
    m.Backing = {0.25, 0.5, 0.75};
    m.Geometry = 1;
    m.Flare = 0.5;
    m.IlluminantType = 3;
    iccMeasurementType meas;
    const std::vector<uint8_t> measBytes = WrittenByLittleCms(cmsSigMeasurementTag, &m);
    ASSERT_EQ(LoadTagBytes(meas, measBytes), kStatusOk);
    EXPECT_EQ(meas.observer, 2u);
    EXPECT_EQ(meas.backing, (std::array<int32_t, 3>{0x4000, 0x8000, 0xC000}));
    EXPECT_EQ(meas.geometry, 1u);
    EXPECT_EQ(meas.flare, 0x8000u);
    EXPECT_EQ(meas.illuminant, 3u);
    ExpectEncodesAsStored(meas, measBytes, "meas");

    cmsICCViewingConditions v{};
    v.IlluminantXYZ = {95.0, 100.0, 108.0};
    v.SurroundXYZ = {19.0, 20.0, 21.5};
    v.IlluminantType = 1;
    iccViewingConditionsType view;
    const std::vector<uint8_t> viewBytes = WrittenByLittleCms(cmsSigViewingConditionsTag, &v);
    ASSERT_EQ(LoadTagBytes(view, viewBytes), kStatusOk);
    EXPECT_EQ(view.illuminant, (std::array<int32_t, 3>{95 << 16, 100 << 16, 108 << 16}));
    // 21.5 * 65536 is 0x158000: 0x15 is 21, and 0x8000 is the half.
    EXPECT_EQ(view.surround, (std::array<int32_t, 3>{19 << 16, 20 << 16, 0x158000}));
    EXPECT_EQ(view.illuminantType, 1u);
    ExpectEncodesAsStored(view, viewBytes, "view");

    struct tm t {};
    t.tm_year = 2004 - 1900;
    // Month 2 counted from 0 is March, read back below as 3.
    t.tm_mon = 2;
    t.tm_mday = 7;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 58;
    iccDateTimeType date;
    const std::vector<uint8_t> dateBytes = WrittenByLittleCms(cmsSigCalibrationDateTimeTag, &t);
    ASSERT_EQ(LoadTagBytes(date, dateBytes), kStatusOk);
    EXPECT_EQ(date.year, 2004);
    EXPECT_EQ(date.month, 3);
    EXPECT_EQ(date.day, 7);
    EXPECT_EQ(date.hours, 9);
    EXPECT_EQ(date.minutes, 5);
    EXPECT_EQ(date.seconds, 58);
    ExpectEncodesAsStored(date, dateBytes, "dtim");
}

// The array reference of length 5 takes only four-character literals with their terminating zero,
// so a signature of another length does not compile. The words follow the 8-byte prefix in
// big-endian order.
std::vector<uint8_t> Words(const char (&type)[5], const std::vector<uint32_t>& words) {
    std::vector<uint8_t> b = TagStart(type);
    for (uint32_t w : words) AppendBE32(b, w);
    return b;
}

// Every cut below the fixed fields is refused with a reason; a cut inside the prefix names
// the prefix, a longer one the type's fixed fields.
TEST(FixedTypes, EveryCutIsRefusedWithItsReason) {
    // The date is made of six 16-bit fields, so it is put together here and not with Words, which
    // appends 32-bit ones.
    const std::vector<uint8_t> calt = [] {
        std::vector<uint8_t> b = TagStart("dtim");
        for (uint16_t v : {2004, 3, 7, 9, 5, 0}) AppendBE16(b, v);
        return b;
    }();
    struct Case {
        const char* type;
        std::vector<uint8_t> bytes;
        // A plain function pointer lets tags of unrelated classes stand in one array; it works
        // because the lambda returned below captures nothing.
        iccStatus (*load)(const std::vector<uint8_t>&);
    };
    // The argument is used only for its type: decltype does not evaluate it, so the inner lambda
    // needs no capture. Each call loads into a new object, and no state passes from one cut to the
    // next.
    const auto load = [](auto tag) {
        return [](const std::vector<uint8_t>& b) {
            decltype(tag) t;
            return t.SetRawData(b.data(), uint32_t(b.size()));
        };
    };
    const Case cases[] = {
        {"dtim", calt, load(iccDateTimeType{})},
        {"meas", Words("meas", {1, 0, 0x10000, 0, 1, 0x1000, 1}), load(iccMeasurementType{})},
        {"view", Words("view", {0x100000, 0x100000, 0x100000, 0x40000, 0x40000, 0x40000, 1}),
         load(iccViewingConditionsType{})},
        {"data", Words("data", {0}), load(iccDataType{})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        // The uncut bytes must load, which shows that the refusals below come from the missing
        // bytes and not from the content.
        ASSERT_EQ(c.load(c.bytes), kStatusOk);
        // Each case ends exactly at its last fixed field, 20 bytes for 'dtim', 36 for 'meas' and
        // 'view', 12 for 'data', so every shorter length lacks something. The run starts at 0 with
        // an empty tag.
        for (size_t n = 0; n < c.bytes.size(); ++n) {
            const std::vector<uint8_t> cut(c.bytes.begin(), c.bytes.begin() + ptrdiff_t(n));
            const iccStatus status = c.load(cut);
            EXPECT_EQ(status.code(), kStatusInvalidData.code()) << n;
            // Stops here when there is no reason, since the text comparison that follows would
            // otherwise be given a null pointer.
            ASSERT_NE(status.reason(), nullptr) << n;
            // The wording changes at 8: a cut to 7 bytes lacks part of the prefix, while one to 8
            // has the whole prefix and none of the fields. The texts are compared in full, so
            // rewording them means changing this test too.
            EXPECT_STREQ(
                status.reason(),
                n < 8 ? "tag: fewer than the 8 bytes of its type signature and reserved bytes"
                      : "tag: fewer bytes than its type's fixed fields")
                << n;
        }
    }
}

TEST(FixedTypes, FieldsAreReadAndWrittenInTheirPlaces) {
    std::vector<uint8_t> meas = Words("meas", {2, 0x8000, 0x10000, 0x20000, 2, 0x8000, 7});
    iccMeasurementType m;
    ASSERT_EQ(LoadTagBytes(m, meas), kStatusOk);
    EXPECT_EQ(m.observer, 2u);
    EXPECT_EQ(m.backing, (std::array<int32_t, 3>{0x8000, 0x10000, 0x20000}));
    EXPECT_EQ(m.geometry, 2u);
    EXPECT_EQ(m.flare, 0x8000u);
    EXPECT_EQ(m.illuminant, 7u);
    m.illuminant = 3;
    // The illuminant is the seventh word, at bytes 32 to 35, and big-endian order puts its low
    // byte last. No other byte may change when the field does.
    meas[35] = 3;
    EXPECT_EQ(RawOf(m), meas);

    std::vector<uint8_t> data = Words("data", {1});
    // The data has no stored length and runs to the end of the tag. The zero byte inside it would
    // cut it short if it were handled as text.
    for (uint8_t b : {0xDE, 0xAD, 0x00, 0xBE}) data.push_back(b);
    iccDataType d;
    ASSERT_EQ(LoadTagBytes(d, data), kStatusOk);
    EXPECT_EQ(d.flag, 1u);
    EXPECT_EQ(d.data, (std::vector<uint8_t>{0xDE, 0xAD, 0x00, 0xBE}));
    EXPECT_EQ(RawOf(d), data);
    // Another type's bytes are refused as such.
    EXPECT_EQ(LoadTagBytes(d, Words("text", {0})).code(), kStatusWrongImageType.code());
}

}  // namespace
