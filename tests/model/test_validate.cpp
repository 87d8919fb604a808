// The validator on clean profiles of every class and on profiles with one fault each.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "model/validate.h"
#include "model/validate_tables.h"
#include "tests/common/profile_fixtures.h"
#include "tests/common/type_fixtures.h"

namespace {

// Passes the bytes along with the loaded profile, so the checks on the file itself run too. The
// status is checked with EXPECT because ASSERT cannot be used in a function that returns a value.
std::vector<iccFinding> ValidateBytes(const std::vector<uint8_t>& bytes) {
    iccProfileRW profile;
    const iccStatus status = profile.LoadFromMemory(bytes.data(), bytes.size());
    EXPECT_EQ(status.code(), kStatusOk.code());
    return Validate(profile, bytes);
}

// One line per finding, attached to failed assertions so that an unexpected finding shows up in
// full and not just as a count.
std::string Listed(const std::vector<iccFinding>& findings) {
    std::string text;
    for (const iccFinding& f : findings)
        text += std::string(SeverityName(f.severity)) + " " + f.code + " '" +
                SignatureToText(f.tag) + "': " + f.message + "\n";
    return text;
}

// The fields are device class, colour space, connection space and whether the profile is version
// 4.
const ProfileShape kDisplayV2 = {"mntr", "RGB", "XYZ", false};
const ProfileShape kDisplayV4 = {"mntr", "RGB", "XYZ", true};

// Returns the first match when a signature occurs twice. A missing signature fails the test but
// still returns 0, so the caller goes on with the first tag.
size_t IndexOf(const std::vector<TestTag>& tags, const std::string& signature) {
    for (size_t i = 0; i < tags.size(); ++i)
        if (tags[i].signature == signature) return i;
    ADD_FAILURE() << signature;
    return 0;
}

// Offset of the tag table entry of tag i.
size_t EntryOffset(size_t i) {
    // The table starts after the 128-byte header and its 4-byte count. An entry is 12 bytes:
    // signature, offset at +4 and size at +8. Entry 2 therefore starts at 156.
    return 132 + 12 * i;
}

TEST(Validate, CleanProfilesOfEveryClassAndVersionHaveNoFindings) {
    const ProfileShape shapes[] = {
        {"scnr", "RGB", "XYZ"},  {"mntr", "RGB", "XYZ"},  {"mntr", "GRAY", "XYZ"},
        {"prtr", "CMYK", "Lab"}, {"link", "RGB", "CMYK"}, {"spac", "RGB", "XYZ"},
        {"abst", "Lab", "Lab"},  {"nmcl", "RGB", "Lab"},
    };
    // Taken by value because the version is set in the loop below. The clean tags are made after
    // that, since the shape passed to CleanTags includes the version.
    for (ProfileShape shape : shapes) {
        for (bool v4 : {false, true}) {
            shape.version4 = v4;
            SCOPED_TRACE(shape.deviceClass + (v4 ? " v4" : " v2"));
            const auto findings = ValidateBytes(BuildShapedProfile(shape, CleanTags(shape)));
            EXPECT_TRUE(findings.empty()) << Listed(findings);
        }
    }
}

// One row of the fault table: a clean profile, one change to it, and the single finding expected.
// Since no second finding is tolerated, an edit has to keep everything else consistent. An empty
// function means that the step is skipped.
struct FaultCase {
    const char* name;
    ProfileShape shape;
    // Changes the clean tags; then changes the bytes.
    std::function<void(std::vector<TestTag>&)> editTags;
    // Also receives the tags, because a tag's index in the list is the index of its table entry.
    std::function<void(std::vector<uint8_t>&, const std::vector<TestTag>&)> editBytes;
    const char* code;
    iccSeverity severity;
    const char* tag;  // empty for the header and the whole file
};

// Moves a tag's data by a few bytes into the padding after it; nothing else moves.
void ShiftTagData(std::vector<uint8_t>& bytes, size_t entry, uint32_t by) {
    const uint32_t offset = LoadBE32(&bytes[EntryOffset(entry) + 4]);
    const uint32_t size = LoadBE32(&bytes[EntryOffset(entry) + 8]);
    // The data may only grow into its own padding; otherwise it would run over the next tag and
    // add an overlap. With size 14 at offset 400 and a shift of 2, the data moves to 402 and ends
    // at 416, where the next aligned tag can start.
    ASSERT_EQ(PaddingTo4(size) >= by, true);
    // Source and target overlap and the data moves to higher addresses, so it is copied from the
    // end; a forward copy would overwrite bytes not yet moved.
    std::copy_backward(bytes.begin() + offset, bytes.begin() + offset + size,
                       bytes.begin() + offset + size + by);
    // The bytes left in front become padding and have to be zero, or the profile would also be
    // reported for its padding.
    std::fill(bytes.begin() + offset, bytes.begin() + offset + by, 0);
    PutBE32(bytes, EntryOffset(entry) + 4, offset + by);
}

void RemoveTag(std::vector<TestTag>& tags, const std::string& signature) {
    // Shared data is named by list index. Erasing first would leave later indices pointing at the
    // wrong tag or remove the data that others share.
    UnshareTags(tags);
    tags.erase(tags.begin() + long(IndexOf(tags, signature)));
}

// The primaries of sRGB as a 'chrm' tag.
std::vector<uint8_t> SrgbChromaticities() {
    return ChrmTag(1, {{0.64, 0.33}, {0.30, 0.60}, {0.15, 0.06}});
}

// An s15Fixed16ArrayType of the values.
std::vector<uint8_t> Sf32Tag(const std::vector<double>& values) {
    std::vector<uint8_t> b = TagStart("sf32");
    // Going through int32_t keeps the sign as two's complement: -0.5 becomes -32768 and is written
    // as 0xFFFF8000. Converting a negative double straight to an unsigned type is undefined.
    for (double v : values) AppendBE32(b, uint32_t(int32_t(std::lround(v * 65536.0))));
    return b;
}

// Bradford adaptation from D65 to D50.
const std::vector<double> kBradfordD65ToD50 = {1.0478112,  0.0228866, -0.0501270,
                                               0.0295424,  0.9904844, -0.0170491,
                                               -0.0092345, 0.0150436, 0.7521316};

// Rows are independent, and the name becomes part of the test name, so it must be unique and
// without spaces or dashes.
const FaultCase kFaults[] = {
    {"TagOfTwoBytes", kDisplayV2,
     [](auto& tags) {
         // Two bytes do not even hold a type signature, so no check that depends on the type can
         // run.
         tags[IndexOf(tags, "cprt")].bytes = {'t', 'e'};
     },
     nullptr, "tag-too-small", iccSeverity::Error, "cprt"},
    {"ChromaticityOfANegativeValue", kDisplayV2,
     [](auto& tags) {
         tags.push_back({"chrm", SrgbChromaticities()});
         // The pairs start at 12 and take 8 bytes each, so this is the x value of the third
         // channel.
         PutBE32(tags.back().bytes, 12 + 8 * 2, 0xFFFF0000);  // -1 written as u16Fixed16
     },
     nullptr, "chrm-value-out-of-range", iccSeverity::Error, "chrm"},
    {"ChromaticityCountPastTheTag", kDisplayV2,
     [](auto& tags) {
         tags.push_back({"chrm", SrgbChromaticities()});
         // Byte 9 is the low byte of the 16-bit channel count. 100 channels would need 12 + 800
         // bytes, but the tag has three pairs and ends at 36.
         tags.back().bytes[9] = 100;
     },
     nullptr, "tag-decode-refused", iccSeverity::Error, "chrm"},
    {"MeasurementOfTwentyBytes", kDisplayV2,
     [](auto& tags) {
         std::vector<uint8_t> meas = TagStart("meas");
         // The signature is right but the measurement layout has 36 bytes, so the tag is reported
         // for its length.
         meas.resize(20, 0);
         tags.push_back({"meas", meas});
     },
     nullptr, "tag-shorter-than-layout", iccSeverity::Error, "meas"},
    {"DisplayV4WhiteOfD65", kDisplayV4,
     [](auto& tags) { tags[IndexOf(tags, "wtpt")].bytes = XyzTag(0xF354, 0x10000, 0x116C8); },
     nullptr, "display-white-not-d50", iccSeverity::Error, "wtpt"},
    {"DictOfAnOddLength", kDisplayV4,
     [](auto& tags) {
         tags.push_back({"meta", DictTag({{u"name", u"value", {}}})});
         // The first record follows the 16-byte header, and its second word is the length of the
         // name. Three bytes cannot be a whole number of 16-bit units.
         PutBE32(tags.back().bytes, 16 + 4, 3);
     },
     nullptr, "tag-decode-refused", iccSeverity::Error, "meta"},
    {"DisplayV2ChadNotMappingItsWhite", kDisplayV2,
     [](auto& tags) {
         // White of 0.9505, 1, 1.089 is D65. The identity matrix below maps it to itself and not
         // to D50, and the finding goes to the matrix, not to the white.
         tags[IndexOf(tags, "wtpt")].bytes = XyzTag(0xF354, 0x10000, 0x116C8);
         tags.push_back({"chad", Sf32Tag({1, 0, 0, 0, 1, 0, 0, 0, 1})});
     },
     nullptr, "chad-white-not-d50", iccSeverity::Warning, "chad"},
    {"SizeOffByOne", kDisplayV2, nullptr,
     [](auto& b, auto&) { PutBE32(b, 0, uint32_t(b.size() + 1)); }, "header-size-mismatch",
     iccSeverity::Error, ""},
    {"UnalignedOffset", kDisplayV2, nullptr,
     [](auto& b, auto& tags) { ShiftTagData(b, IndexOf(tags, "cprt"), 2); }, "tag-offset-unaligned",
     iccSeverity::Error, "cprt"},
    {"Overlap", kDisplayV2, nullptr,
     [](auto& b, auto& tags) {
         // Eight more bytes exceed the at most three bytes of padding and reach into the next tag.
         // The finding names that next tag, 'cprt', and not the one whose size was changed.
         const size_t e = EntryOffset(IndexOf(tags, "desc"));
         PutBE32(b, e + 8, LoadBE32(&b[e + 8]) + 8);
     },
     "tag-overlap", iccSeverity::Error, "cprt"},
    {"DuplicateSignature", kDisplayV2,
     [](auto& tags) {
         // Appended as a second entry with its own data, so that only the repeated signature is
         // wrong.
         tags.push_back({"cprt", TextTag("Second")});
     },
     nullptr, "tag-duplicate", iccSeverity::Error, "cprt"},
    {"WrongTypeForSignature", kDisplayV2,
     [](auto& tags) {
         // The curves may share one set of bytes; separating them first limits the changed type to
         // the red one and the result to one finding.
         UnshareTags(tags);
         tags[IndexOf(tags, "rTRC")].bytes = ParaTag(0, {2.2});
     },
     nullptr, "tag-type-not-allowed", iccSeverity::Error, "rTRC"},
    {"WrongTypeVersion4Text", kDisplayV4,
     [](auto& tags) { tags[IndexOf(tags, "cprt")].bytes = TextTag("No copyright"); }, nullptr,
     "tag-type-not-allowed", iccSeverity::Error, "cprt"},
    {"WrongProfileId", kDisplayV4, nullptr, nullptr, "profile-id-mismatch", iccSeverity::Error, ""},
    {"IlluminantNotD50", kDisplayV2, nullptr,
     [](auto& b, auto&) {
         // X is at 68 and Z at 76 in the header. Y at 72 stays as it is, since it is 1 for both
         // illuminants.
         PutBE32(b, 68, uint32_t(DoubleToS15Fixed16(0.9505)));
         PutBE32(b, 76, uint32_t(DoubleToS15Fixed16(1.089)));
     },
     "illuminant-not-d50", iccSeverity::Error, ""},
    {"NonMonotonicTrc", kDisplayV2,
     [](auto& tags) {
         // The fall from 40000 to 30000 makes the curve non-monotonic, while its type, count and
         // length remain correct.
         tags[IndexOf(tags, "rTRC")].bytes = CurvTag({0, 40000, 30000, 65535});
     },
     nullptr, "trc-not-monotonic", iccSeverity::Warning, "rTRC"},
    {"ColorantsNotSummingToWhite", kDisplayV2,
     [](auto& tags) { tags[IndexOf(tags, "rXYZ")].bytes = XyzTag(0x9FA2, 0x38F5, 0x0390); },
     nullptr, "colorants-sum-not-white", iccSeverity::Warning, "rXYZ"},
    {"HeaderReservedBytesSet", kDisplayV2, nullptr, [](auto& b, auto&) { b[110] = 1; },
     "header-reserved-nonzero", iccSeverity::Warning, ""},
    {"TagReservedBytesSet", kDisplayV2,
     [](auto& tags) { tags[IndexOf(tags, "wtpt")].bytes[5] = 1; }, nullptr, "tag-reserved-nonzero",
     iccSeverity::Warning, "wtpt"},
    {"RenderingIntentOutOfRange", kDisplayV2, nullptr, [](auto& b, auto&) { PutBE32(b, 64, 7); },
     "rendering-intent-invalid", iccSeverity::Error, ""},
    {"UnknownVersion", kDisplayV2, nullptr, [](auto& b, auto&) { PutBE32(b, 8, 0x03000000); },
     "version-unknown", iccSeverity::Warning, ""},
    {"InvalidDate", kDisplayV2, nullptr, [](auto& b, auto&) { b[27] = 13; }, "date-invalid",
     iccSeverity::Warning, ""},
    {"PaddingNotZero", kDisplayV2,
     [](auto& tags) { tags[IndexOf(tags, "cprt")].bytes = TextTag("Odd!"); },
     [](auto& b, auto& tags) {
         // "Odd!" with prefix and NUL takes 13 bytes, which leaves three bytes of padding. Offset
         // plus size is the first of them.
         const size_t e = EntryOffset(IndexOf(tags, "cprt"));
         b[LoadBE32(&b[e + 4]) + LoadBE32(&b[e + 8])] = 0x55;
     },
     "tag-padding-nonzero", iccSeverity::Warning, ""},
    {"BytesAfterTheLastTag", kDisplayV2, nullptr,
     [](auto& b, auto&) {
         b.resize(b.size() + 8, 0);
         // The header size is raised along with the file, or a size mismatch would be reported as
         // well.
         PutBE32(b, 0, uint32_t(b.size()));
     },
     "file-trailing-bytes", iccSeverity::Warning, ""},
    {"DescriptionCutBeforeScriptCode", kDisplayV2,
     [](auto& tags) {
         auto& d = tags[IndexOf(tags, "desc")].bytes;
         // The last 67 bytes of the tag are the ScriptCode field, so losing 40 leaves the ASCII
         // and Unicode texts whole. That is why this is a warning and not a refused tag.
         d.erase(d.end() - 40, d.end());
     },
     nullptr, "desc-scriptcode-missing", iccSeverity::Warning, "desc"},
    {"MlucRecordSize", kDisplayV4,
     [](auto& tags) {
         // The decoder refuses such a tag too, but the validator reports the more specific code
         // and not a general refusal.
         tags[IndexOf(tags, "desc")].bytes = MlucTag({{"en", "US", u"Hi"}}, 16);
     },
     nullptr, "mluc-record-size", iccSeverity::Error, "desc"},
    {"LutGridOfOnePoint",
     {"prtr", "CMYK", "Lab"},
     [](auto& tags) { tags[IndexOf(tags, "gamt")].bytes[10] = 1; },
     nullptr,
     "lut-grid-too-small",
     iccSeverity::Error,
     "gamt"},
    {"LutChannelsAgainstHeader",
     {"prtr", "CMYK", "Lab"},
     [](auto& tags) { tags[IndexOf(tags, "A2B1")].bytes = Lut16Tag(3, 3); },
     nullptr,
     "lut-channels-mismatch",
     iccSeverity::Error,
     "A2B1"},
    {"CurveShorterThanItsCount", kDisplayV2,
     [](auto& tags) {
         auto& c = tags[IndexOf(tags, "rTRC")].bytes;
         // Only the count at offset 8 changes. Five entries ask for 12 + 2 * 5 = 22 bytes, which
         // the unchanged data does not match.
         PutBE32(c, 8, 5);
     },
     nullptr, "curve-size-mismatch", iccSeverity::Error, "rTRC"},
    {"TextWithoutNul", kDisplayV2,
     [](auto& tags) { tags[IndexOf(tags, "cprt")].bytes = TextTag("No copyright", false); },
     nullptr, "text-unterminated", iccSeverity::Error, "cprt"},
    {"ImplausibleWhite", kDisplayV2,
     [](auto& tags) { tags[IndexOf(tags, "wtpt")].bytes = XyzTag(0x20000, 0x10000, 0x1000); },
     nullptr, "white-point-implausible", iccSeverity::Warning, "wtpt"},
};

// Missing required tags, one class and version at a time.
struct MissingCase {
    ProfileShape shape;
    // Must be among the clean tags of its shape, as RemoveTag fails the test for a signature it
    // cannot find.
    const char* removed;
};

const MissingCase kMissing[] = {
    {{"scnr", "RGB", "XYZ", false}, "gXYZ"}, {{"mntr", "RGB", "XYZ", false}, "bTRC"},
    {{"mntr", "GRAY", "XYZ", true}, "kTRC"}, {{"prtr", "CMYK", "Lab", false}, "gamt"},
    {{"prtr", "CMYK", "Lab", true}, "B2A1"}, {{"link", "RGB", "CMYK", false}, "pseq"},
    {{"link", "RGB", "CMYK", true}, "A2B0"}, {{"spac", "RGB", "XYZ", true}, "B2A0"},
    {{"abst", "Lab", "Lab", false}, "A2B0"}, {{"nmcl", "RGB", "Lab", true}, "ncl2"},
    {{"mntr", "RGB", "XYZ", true}, "wtpt"},  {{"scnr", "RGB", "XYZ", false}, "desc"},
};

class ValidateFault : public ::testing::TestWithParam<FaultCase> {};

TEST_P(ValidateFault, FindsExactlyThatFault) {
    const FaultCase& c = GetParam();
    std::vector<TestTag> tags = CleanTags(c.shape);
    if (c.editTags) c.editTags(tags);
    // The builder runs this callback before it fixes the profile ID, so edits made here are
    // covered by the ID. Changes made to the finished bytes are not.
    std::vector<uint8_t> bytes = BuildShapedProfile(c.shape, tags, [&](std::vector<uint8_t>& b) {
        if (c.editBytes) c.editBytes(b, tags);
    });
    // The ID fills bytes 84 to 99 of the header, so this fault has to be made after building.
    // Flipping a bit, unlike storing a value, is certain to change the byte.
    if (std::string(c.code) == "profile-id-mismatch") bytes[90] ^= 0x40;
    const auto findings = ValidateBytes(bytes);
    // Fatal on purpose: the lines below read findings[0].
    ASSERT_EQ(findings.size(), 1u) << Listed(findings);
    EXPECT_EQ(findings[0].code, c.code);
    EXPECT_EQ(findings[0].severity, c.severity);
    // Findings about the header or the whole file carry signature 0, which the table writes as an
    // empty string.
    EXPECT_EQ(SignatureToText(findings[0].tag), *c.tag ? c.tag : SignatureToText(0));
    EXPECT_FALSE(findings[0].message.empty());
    // rfind from position 0 tests for a prefix, so the clause has to begin with the standard's
    // name.
    EXPECT_EQ(findings[0].clause.rfind("ICC.1:", 0), 0u) << findings[0].clause;
}

INSTANTIATE_TEST_SUITE_P(Broken, ValidateFault, ::testing::ValuesIn(kFaults),
                         [](const auto& info) { return std::string(info.param.name); });

class ValidateMissing : public ::testing::TestWithParam<MissingCase> {};

TEST_P(ValidateMissing, NamesTheMissingTagOfTheClass) {
    const MissingCase& c = GetParam();
    std::vector<TestTag> tags = CleanTags(c.shape);
    RemoveTag(tags, c.removed);
    const auto findings = ValidateBytes(BuildShapedProfile(c.shape, tags));
    ASSERT_EQ(findings.size(), 1u) << Listed(findings);
    EXPECT_EQ(findings[0].code, "required-tag-missing");
    EXPECT_EQ(findings[0].severity, iccSeverity::Error);
    EXPECT_NE(findings[0].message.find(std::string("missing: '") + c.removed + "'"),
              std::string::npos)
        << findings[0].message;
    const int version = c.shape.version4 ? 4 : 2;
    // The clause is taken from the validator's own table, looked up by class and version, so this
    // checks that the finding uses the right row. Every class in kMissing must have an entry
    // there, as the result is used without a null check.
    EXPECT_EQ(findings[0].clause,
              FindRequiredTags(TextToSignature(c.shape.deviceClass.c_str()), version)->clause);
}

INSTANTIATE_TEST_SUITE_P(Classes, ValidateMissing, ::testing::ValuesIn(kMissing),
                         [](const auto& info) {
                             // Gives names such as "mntrRGBV2WithoutbTRC". Class, colour space and
                             // signature in the table are plain letters and digits, as test names
                             // require.
                             return info.param.shape.deviceClass + info.param.shape.colorSpace +
                                    (info.param.shape.version4 ? "V4" : "V2") + "Without" +
                                    info.param.removed;
                         });

TEST(Validate, PrinterAdaptationIsNotJudgedByItsMediaWhite) {
    // A printer's media white is its paper's, lit by the D65 of the measurements; the matrix
    // adapts D65, not the paper, to D50.
    const ProfileShape printer = {"prtr", "CMYK", "Lab", false};
    std::vector<TestTag> tags = CleanTags(printer);
    // A paper white of about 0.93, 0.96, 0.78. Multiplied by the matrix it would not give D50,
    // which in a display profile of this version is a finding for 'chad'.
    tags[IndexOf(tags, "wtpt")].bytes = XyzTag(0xEE14, 0xF5C3, 0xC7AE);
    tags.push_back({"chad", Sf32Tag(kBradfordD65ToD50)});
    const auto findings = ValidateBytes(BuildShapedProfile(printer, tags));
    EXPECT_TRUE(findings.empty()) << Listed(findings);
}

TEST(Validate, ATrcSharingAnotherKindOfTagsDataIsCheckedAsATrc) {
    std::vector<TestTag> tags = CleanTags(kDisplayV2);
    UnshareTags(tags);
    // A private tag holds a curve that rises and falls; the red TRC points at its bytes.
    tags.insert(tags.begin(), {"priv", CurvTag({0, 40000, 20000, 65535})});
    // Putting a tag in front moves all the others up by one, so the indices they share with are
    // raised too. A tag that shares nothing goes from -1 to 0, which would mean sharing with
    // 'priv'.
    for (TestTag& t : tags) ++t.sharesWith;
    tags[IndexOf(tags, "rTRC")] = {"rTRC", {}, 0};
    // Puts those zeros back to -1, leaving the red TRC as the only tag that uses the first tag's
    // data.
    for (TestTag& t : tags)
        if (t.sharesWith == 0 && t.signature != "rTRC") t.sharesWith = -1;
    const auto findings = ValidateBytes(BuildShapedProfile(kDisplayV2, tags));
    std::vector<std::string> codes;
    for (const iccFinding& f : findings) codes.push_back(f.code + " " + SignatureToText(f.tag));
    // The private tag is reported only as unknown; its falling curve is judged under 'rTRC' alone.
    // Checks therefore depend on the signature and cannot be skipped because the same bytes were
    // already seen. The order of the findings is part of the comparison.
    EXPECT_EQ(codes, (std::vector<std::string>{"tag-unknown priv", "trc-not-monotonic rTRC"}))
        << Listed(findings);
}

TEST(Validate, SignatureBytesOutsideAsciiAreWrittenEscaped) {
    std::vector<TestTag> tags = CleanTags(kDisplayV2);
    // A copyright whose type signature holds bytes no text can show as they are.
    std::vector<uint8_t>& cprt = tags[IndexOf(tags, "cprt")].bytes;
    // The four bytes cover a high byte, a printable character, a NUL and the escape character
    // itself.
    cprt[0] = 0xC3;
    cprt[1] = 0x28;
    cprt[2] = 0x00;
    cprt[3] = '\\';
    const auto findings = ValidateBytes(BuildShapedProfile(kDisplayV2, tags));
    ASSERT_EQ(findings.size(), 1u) << Listed(findings);
    EXPECT_EQ(findings[0].code, "tag-type-not-allowed");
    // The printable '(' stays as it is, the NUL does not end the message, and the backslash is
    // doubled so that it cannot be mistaken for the start of an escape.
    EXPECT_EQ(findings[0].message.rfind("type '\\xc3(\\x00\\\\' is not allowed for 'cprt'", 0), 0u)
        << findings[0].message;
    // The cast matters where char is signed: a high byte would be negative and pass the
    // comparison.
    for (char c : findings[0].message) EXPECT_LT(uint8_t(c), 0x80) << findings[0].message;
    EXPECT_EQ(SignatureToEscapedText(0xFF616263), "\\xffabc");
}

TEST(Validate, Version5ProfilesGetOneFindingAndTheStructuralChecks) {
    // A version 5 display profile that ICC.1 would fault for its white point and colorants.
    std::vector<TestTag> tags = CleanTags(kDisplayV4);
    tags[IndexOf(tags, "wtpt")].bytes = XyzTag(0xF354, 0x10000, 0x116C8);
    // An unknown signature with nine bytes of an unknown type, 4 for the type, 4 reserved and 1 of
    // data. Under the version 5 rule neither is reported.
    tags.push_back({"ppp ", {1, 2, 3, 4, 0, 0, 0, 0, 9}});
    std::vector<uint8_t> bytes = BuildShapedProfile(kDisplayV4, tags, [](auto& b) {
        // Set inside the callback so that the profile ID matches the changed header; otherwise a
        // second finding would appear.
        PutBE32(b, 8, 0x05000000);
        b[100] = 3;  // a field of the version 5 header
    });
    auto findings = ValidateBytes(bytes);
    ASSERT_EQ(findings.size(), 1u) << Listed(findings);
    EXPECT_EQ(findings[0].code, "version-iccmax");
    EXPECT_EQ(findings[0].severity, iccSeverity::Warning);
    EXPECT_NE(findings[0].message.find("ICC.1 rules not applied"), std::string::npos);

    // The file's structure is still judged: an entry over the header, reserved tag bytes.
    PutBE32(bytes, 132 + 4, 64);
    // Reads the data offset of entry 1 and sets the second of its reserved bytes, which follow the
    // 4-byte type.
    bytes[LoadBE32(&bytes[132 + 12 + 4]) + 5] = 1;
    std::vector<std::string> codes;
    for (const iccFinding& f : ValidateBytes(bytes)) codes.push_back(f.code);
    // binary_search needs sorted input.
    std::sort(codes.begin(), codes.end());
    EXPECT_TRUE(std::binary_search(codes.begin(), codes.end(), "tag-inside-header"))
        << Listed(ValidateBytes(bytes));
    EXPECT_TRUE(std::binary_search(codes.begin(), codes.end(), "tag-reserved-nonzero"))
        << Listed(ValidateBytes(bytes));
    // The two edits above were made after the ID was stored, so it no longer matches. The white
    // point is still not judged, which shows that the ICC.1 rules stay off.
    EXPECT_TRUE(std::binary_search(codes.begin(), codes.end(), "profile-id-mismatch"));
    EXPECT_FALSE(std::binary_search(codes.begin(), codes.end(), "display-white-not-d50"));
}

TEST(Validate, EveryFindingKindHasAKebabCodeAClauseAndAMessage) {
    std::vector<std::string> codes;
    for (const iccFindingKind& kind : FindingKinds()) {
        const std::string code = kind.code;
        EXPECT_TRUE(std::all_of(code.begin(), code.end(), [](char c) {
            return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-';
        })) << code;
        // The name may stand anywhere in the clause here, while the findings of the fault table
        // must begin with it.
        EXPECT_NE(std::string(kind.clause).find("ICC.1:"), std::string::npos) << code;
        EXPECT_GT(std::string(kind.format).size(), 2u) << code;
        codes.push_back(code);
    }
    std::sort(codes.begin(), codes.end());
    // After sorting, equal codes would be neighbours, so finding no pair proves that the codes are
    // unique.
    EXPECT_EQ(std::adjacent_find(codes.begin(), codes.end()), codes.end());
}

TEST(Validate, EachFindingCodeNamesItsOwnKindAndItsTextFindsItAgain) {
    // Count closes the enumeration, so the table must have exactly one row for each code before
    // it.
    ASSERT_EQ(FindingKinds().size(), size_t(iccFindingCode::Count));
    for (size_t i = 0; i < size_t(iccFindingCode::Count); ++i) {
        const iccFindingCode code = iccFindingCode(i);
        const iccFindingKind& kind = FindingKind(code);
        // Compares the row's own id with the code used to fetch it, so rows out of step with the
        // enumeration fail. The reverse lookup must return the same row by address, not an equal
        // copy.
        EXPECT_EQ(kind.id, code) << kind.code;
        EXPECT_EQ(FindFindingKind(kind.code), &kind) << kind.code;
    }
    // Fixed pairs catch a mistake that the loop cannot see: two rows whose texts are exchanged.
    EXPECT_STREQ(FindingKind(iccFindingCode::TagOffsetUnaligned).code, "tag-offset-unaligned");
    EXPECT_STREQ(FindingKind(iccFindingCode::LutChannelsMismatch).code, "lut-channels-mismatch");
    EXPECT_EQ(FindFindingKind("tag-offset-misaligned"), nullptr);
}

TEST(Validate, ProfileInMemoryWithoutItsBytesSkipsOnlyTheFileChecks) {
    std::vector<uint8_t> bytes = BuildShapedProfile(kDisplayV2, CleanTags(kDisplayV2));
    // With the bytes at hand this would give "header-size-mismatch", as the SizeOffByOne row
    // shows. Without them it has to stay silent.
    PutBE32(bytes, 0, uint32_t(bytes.size() + 1));
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()).code(), kStatusOk.code());
    // Changed in the loaded object only, so the finding must come from the profile in memory.
    // Valid intents are 0 to 3.
    profile.header.renderingIntent = 9;
    const auto findings = Validate(profile);
    ASSERT_EQ(findings.size(), 1u) << Listed(findings);
    EXPECT_EQ(findings[0].code, "rendering-intent-invalid");
}

}  // namespace
