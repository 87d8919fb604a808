// Conversion between versions 2 and 4: Little CMS transforms of every corpus display, input,
// output and gray profile and of its conversion agree within 0.01 dE2000 on a 17-point grid
// for every intent both hold, round trips keep every other tag's bytes, and what the other
// version cannot hold is refused with the reason.
#include <gtest/gtest.h>
#include <lcms2.h>

#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "model/profile_repair.h"
#include "model/validate.h"
#include "model/version_convert.h"
#include "tests/common/corpus.h"
#include "tests/common/fault_fixtures.h"
#include "tests/common/lcms.h"
#include "tests/common/profile_fixtures.h"
#include "tests/common/type_fixtures.h"

namespace {

using FileBytes = std::vector<uint8_t>;

// This bounds the worst grid point, not an average: LargestDeltaE returns the maximum and the
// tests compare it with EXPECT_LE, so one point above the limit fails the profile.
constexpr double kLargestDeltaE = 0.01;
// The grid grows as a power of this: 17^3 = 4913 points for three channels and 17^4 = 83521 for
// four. Both grids divide by kGridPoints - 1, so it must be at least 2.
constexpr int kGridPoints = 17;
// Device spaces of more channels than this make grids too large to walk whole.
constexpr uint32_t kMostGridChannels = 4;

// Keeps the report of a conversion beside the profile written after it. The bytes are filled in
// for a refused conversion too, which lets a test check that a refusal changed nothing.
struct Converted {
    iccConversion conversion;
    FileBytes bytes;
};

// Loads a fresh profile, converts it in place and writes it out. Failures are EXPECTs because a
// gtest ASSERT returns without a value and cannot stand in a function that returns one; the caller
// therefore still gets a result after a failure.
Converted Convert(const FileBytes& source, int version, const iccConvertOptions& options = {}) {
    iccProfileRW profile;
    EXPECT_EQ(profile.LoadFromMemory(source.data(), source.size()), kStatusOk);
    Converted c{ConvertVersion(profile, version, options), {}};
    // Must follow ConvertVersion, since it writes the profile object that the conversion has just
    // edited.
    EXPECT_EQ(WriteRepairedProfile(profile, c.bytes), kStatusOk);
    return c;
}

// Every point of a grid of kGridPoints per channel, as 16-bit device values.
std::vector<uint16_t> DeviceGrid(uint32_t channels) {
    size_t points = 1;
    for (uint32_t c = 0; c < channels; ++c) points *= kGridPoints;
    std::vector<uint16_t> grid(points * channels);
    for (size_t p = 0; p < points; ++p) {
        // Reads the point number as digits in base 17, with channel 0 changing fastest. Point 20
        // has digits 3 and 1, so channel 0 gets 3 * 65535 / 16 = 12287 and channel 1 gets 4095;
        // digits 0 and 16 give exactly 0 and 65535.
        size_t rest = p;
        for (uint32_t c = 0; c < channels; ++c) {
            grid[p * channels + c] = uint16_t((rest % kGridPoints) * 65535 / (kGridPoints - 1));
            rest /= kGridPoints;
        }
    }
    return grid;
}

// L* runs from 0 to 100 in steps of 6.25, a* and b* from -128 to 128 in steps of 16. Index 8 gives
// a* = b* = 0, so the neutral axis is on the grid; many other points lie outside a real device's
// gamut and exercise the clipping of the output tables.
std::vector<cmsCIELab> LabGrid() {
    std::vector<cmsCIELab> grid;
    for (int l = 0; l < kGridPoints; ++l)
        for (int a = 0; a < kGridPoints; ++a)
            for (int b = 0; b < kGridPoints; ++b)
                grid.push_back({100.0 * l / (kGridPoints - 1),
                                -128.0 + 256.0 * a / (kGridPoints - 1),
                                -128.0 + 256.0 * b / (kGridPoints - 1)});
    return grid;
}

// Owns one Little CMS transform and deletes it at the end of the scope. Creation can fail and
// leave a null handle, which ToLab and FromLab turn into an empty result. Copying is deleted
// because two owners would delete the same handle twice.
struct Transform {
    Transform(cmsHPROFILE in, cmsUInt32Number inFormat, cmsHPROFILE out, cmsUInt32Number outFormat,
              cmsUInt32Number intent)
        : handle(cmsCreateTransform(in, inFormat, out, outFormat, intent, cmsFLAGS_NOCACHE)) {}
    ~Transform() {
        if (handle) cmsDeleteTransform(handle);
    }
    Transform(const Transform&) = delete;
    Transform& operator=(const Transform&) = delete;
    cmsHTRANSFORM handle;
};

// The null white point makes Little CMS use D50, the white of the profile connection space. In
// ToLab and FromLab it is declared before the Transform, so it is closed after the transform is
// deleted.
struct LabProfile {
    LabProfile() : handle(cmsCreateLab4Profile(nullptr)) {}
    ~LabProfile() { cmsCloseProfile(handle); }
    LabProfile(const LabProfile&) = delete;
    LabProfile& operator=(const LabProfile&) = delete;
    cmsHPROFILE handle;
};

// Runs interleaved 16-bit device values through the profile to floating-point Lab. The format, and
// with it the channel count, comes from the profile's own colour space, so the grid must have been
// laid out for that many channels: 14739 values make 4913 RGB points. An empty result means that
// no transform could be made.
std::vector<cmsCIELab> ToLab(cmsHPROFILE device, const std::vector<uint16_t>& grid,
                             cmsUInt32Number intent) {
    LabProfile lab;
    const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(device, 2, FALSE);
    Transform t(device, format, lab.handle, TYPE_Lab_DBL, intent);
    if (!t.handle) return {};
    const size_t points = grid.size() / T_CHANNELS(format);
    std::vector<cmsCIELab> out(points);
    cmsDoTransform(t.handle, grid.data(), out.data(), cmsUInt32Number(points));
    return out;
}

// The reverse of ToLab: one device colour for each Lab point, interleaved in 16 bits, so the
// result can be passed straight back to ToLab as its grid. Here too an empty result stands for a
// transform that could not be made.
std::vector<uint16_t> FromLab(cmsHPROFILE device, const std::vector<cmsCIELab>& grid,
                              cmsUInt32Number intent) {
    LabProfile lab;
    const cmsUInt32Number format = cmsFormatterForColorspaceOfProfile(device, 2, FALSE);
    Transform t(lab.handle, TYPE_Lab_DBL, device, format, intent);
    if (!t.handle) return {};
    std::vector<uint16_t> out(grid.size() * T_CHANNELS(format));
    cmsDoTransform(t.handle, grid.data(), out.data(), cmsUInt32Number(grid.size()));
    return out;
}

// Returns the largest CIEDE2000 difference between points of the same index, with all three
// weights at 1. The loop stops at the shorter list, and two empty lists give 0, which would pass
// the limit; callers check for empty transform results for that reason.
double LargestDeltaE(const std::vector<cmsCIELab>& a, const std::vector<cmsCIELab>& b) {
    EXPECT_EQ(a.size(), b.size());
    double worst = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, cmsCIE2000DeltaE(&a[i], &b[i], 1, 1, 1));
    return worst;
}

// Compares the two profiles' transforms to and from Lab for every intent both hold; returns
// how many comparisons were made.
int ExpectSameColour(const FileBytes& source, const FileBytes& converted) {
    LcmsProfile a(source), b(converted);
    EXPECT_NE(a.handle, nullptr);
    EXPECT_NE(b.handle, nullptr);
    // The EXPECTs above do not stop the function, so this keeps null handles away from the calls
    // below. The 0 also fails the callers, which require more than zero comparisons.
    if (!a.handle || !b.handle) return 0;
    const uint32_t channels = cmsChannelsOf(cmsGetColorSpace(a.handle));
    // Five channels would already need 17^5 = 1419857 points.
    if (channels > kMostGridChannels) return 0;
    // The grid is shaped by the source's channels and used for both profiles, so it relies on the
    // conversion keeping the device colour space.
    const std::vector<uint16_t> grid = DeviceGrid(channels);
    const std::vector<cmsCIELab> labGrid = LabGrid();
    int compared = 0;
    // Intents 0 to 3 are the four ICC ones: perceptual, relative colorimetric, saturation and
    // absolute colorimetric. Each can add two comparisons, one for each direction, so a profile
    // gives at most eight.
    for (cmsUInt32Number intent = 0; intent < 4; ++intent) {
        SCOPED_TRACE("intent " + std::to_string(intent));
        if (cmsIsIntentSupported(a.handle, intent, LCMS_USED_AS_INPUT) &&
            cmsIsIntentSupported(b.handle, intent, LCMS_USED_AS_INPUT)) {
            const auto la = ToLab(a.handle, grid, intent), lb = ToLab(b.handle, grid, intent);
            EXPECT_FALSE(la.empty() || lb.empty());
            EXPECT_LE(LargestDeltaE(la, lb), kLargestDeltaE) << "device to PCS";
            ++compared;
        }
        // The third condition concerns the measuring, not the intent under test: the device values
        // are read back through the source's relative colorimetric input direction, which a
        // profile need not have.
        if (cmsIsIntentSupported(a.handle, intent, LCMS_USED_AS_OUTPUT) &&
            cmsIsIntentSupported(b.handle, intent, LCMS_USED_AS_OUTPUT) &&
            cmsIsIntentSupported(a.handle, INTENT_RELATIVE_COLORIMETRIC, LCMS_USED_AS_INPUT)) {
            // Both device results are read back through the source's own table, so that the
            // difference is that of the output tables alone.
            const auto da = FromLab(a.handle, labGrid, intent);
            const auto db = FromLab(b.handle, labGrid, intent);
            EXPECT_FALSE(da.empty() || db.empty());
            EXPECT_LE(LargestDeltaE(ToLab(a.handle, da, INTENT_RELATIVE_COLORIMETRIC),
                                    ToLab(a.handle, db, INTENT_RELATIVE_COLORIMETRIC)),
                      kLargestDeltaE)
                << "PCS to device";
            ++compared;
        }
    }
    return compared;
}

// Reads the device class from bytes 12 to 15 of the 128-byte header: display, input or output. The
// colour space is not looked at, so gray profiles of these classes pass too. The size check keeps
// the read inside short files.
bool IsConvertedClass(const FileBytes& bytes) {
    if (bytes.size() < 128) return false;
    const uint32_t c = LoadBE32(bytes.data() + 12);
    return c == MakeSignature("mntr") || c == MakeSignature("scnr") || c == MakeSignature("prtr");
}

// Collects the distinct codes of error findings and leaves out lesser severities. As a set it does
// not count: a code found three times looks the same as one found once.
std::set<std::string> ErrorCodes(const FileBytes& bytes) {
    iccProfileRW profile;
    EXPECT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
    std::set<std::string> codes;
    for (const iccFinding& f : Validate(profile, bytes))
        if (f.severity == iccSeverity::Error) codes.insert(f.code);
    return codes;
}

TEST(VersionConvert, KeepsColourOnEveryCorpusProfileItAcceptsAndSaysWhyOfTheRest) {
    // These counts are checked against minimums after the loop, so an empty corpus, or a converter
    // that refuses nearly everything, cannot pass just because no comparison failed.
    int accepted = 0, refused = 0, roundTrips = 0;
    for (const std::string& path : CorpusProfiles()) {
        const FileBytes source = ReadFileBytes(path);
        if (!IsConvertedClass(source)) continue;
        SCOPED_TRACE(path);
        // Byte 8 of the header holds the major version. Each profile is converted to the other
        // one: 4 and above goes to 2, anything lower goes to 4.
        const bool version4 = source[8] >= 4;
        const Converted once = Convert(source, version4 ? 2 : 4);
        if (once.conversion.Refused()) {
            ++refused;
            for (const std::string& reason : once.conversion.refusals) EXPECT_FALSE(reason.empty());
            // The baseline asks for the version the profile already has and passes through the
            // same writer. Comparing with the source bytes instead would also count whatever the
            // writer itself lays out differently.
            EXPECT_EQ(once.bytes, Convert(source, version4 ? 4 : 2).bytes)
                << "a refused conversion changed the profile";
            continue;
        }
        ++accepted;
        EXPECT_EQ(once.bytes[8], version4 ? 2 : 4);
        EXPECT_GT(ExpectSameColour(source, once.bytes), 0);
        // No error the source did not have.
        const std::set<std::string> before = ErrorCodes(source);
        for (const std::string& code : ErrorCodes(once.bytes))
            EXPECT_EQ(before.count(code), 1u) << code;
        if (version4) continue;
        const Converted back = Convert(once.bytes, 2);
        // An ASSERT here ends the whole test, not just this profile. Whatever was accepted on the
        // way to version 4 must also be accepted on the way back.
        ASSERT_FALSE(back.conversion.Refused()) << back.conversion.refusals.front();
        ++roundTrips;
        // Compares with the original and not with the version 4 step, so the errors of both
        // conversions together must stay within the limit.
        EXPECT_GT(ExpectSameColour(source, back.bytes), 0);
        // Every tag but the texts, the white point and the added adaptation keeps its bytes.
        LcmsProfile a(source), b(back.bytes);
        ASSERT_TRUE(a.handle && b.handle);
        const std::set<uint32_t> rewritten = {MakeSignature("desc"), MakeSignature("cprt"),
                                              MakeSignature("dmnd"), MakeSignature("dmdd"),
                                              MakeSignature("scrd"), MakeSignature("vued"),
                                              MakeSignature("wtpt")};
        // Walks the source's tags, so one that was lost on the way fails here, while one that only
        // the result has is not looked at.
        for (uint32_t sig : LcmsSignatures(a.handle)) {
            if (rewritten.count(sig)) continue;
            EXPECT_EQ(LcmsRawTag(b.handle, sig), LcmsRawTag(a.handle, sig)) << SignatureToText(sig);
        }
        char textA[256] = {}, textB[256] = {};
        cmsGetProfileInfoASCII(a.handle, cmsInfoDescription, "en", "US", textA, sizeof textA);
        cmsGetProfileInfoASCII(b.handle, cmsInfoDescription, "en", "US", textB, sizeof textB);
        EXPECT_STREQ(textA, textB);
        cmsGetProfileInfoASCII(a.handle, cmsInfoCopyright, "en", "US", textA, sizeof textA);
        cmsGetProfileInfoASCII(b.handle, cmsInfoCopyright, "en", "US", textB, sizeof textB);
        EXPECT_STREQ(textA, textB);
    }
    // The corpus has version 2 and version 4 profiles that convert, and some that do not.
    EXPECT_GE(accepted, 20);
    EXPECT_GE(roundTrips, 15);
    EXPECT_GE(refused, 1);
}

TEST(VersionConvert, DisplayWhiteMovesToChadAndBack) {
    const FileBytes source = ReadFileBytes("/usr/share/color/icc/ghostscript/srgb.icc");
    ASSERT_FALSE(source.empty());
    const Converted v4 = Convert(source, 4);
    ASSERT_FALSE(v4.conversion.Refused());
    LcmsProfile p(v4.bytes);
    ASSERT_NE(p.handle, nullptr);
    // The pointer that cmsReadTag returns belongs to the profile handle, so p, s and q must
    // outlive every use of what was read from them.
    const auto* white =
        static_cast<const cmsCIEXYZ*>(cmsReadTag(p.handle, cmsSigMediaWhitePointTag));
    ASSERT_NE(white, nullptr);
    EXPECT_NEAR(white->X, 0.9642, 1e-4);
    EXPECT_NEAR(white->Z, 0.8249, 1e-4);
    // Little CMS reads 'chad' as three rows of three doubles.
    const auto* chad =
        static_cast<const double*>(cmsReadTag(p.handle, cmsSigChromaticAdaptationTag));
    ASSERT_NE(chad, nullptr);
    LcmsProfile s(source);
    const auto* sourceWhite =
        static_cast<const cmsCIEXYZ*>(cmsReadTag(s.handle, cmsSigMediaWhitePointTag));
    ASSERT_NE(sourceWhite, nullptr);
    // Little CMS's own Bradford adaptation from the source's white to D50, column by column.
    for (int c = 0; c < 3; ++c) {
        // Adapting a unit vector yields one column of the adaptation matrix, while 'chad' is
        // stored by rows. For c = 1 the result is therefore compared with entries 1, 4 and 7.
        const cmsCIEXYZ unit = {c == 0 ? 1.0 : 0.0, c == 1 ? 1.0 : 0.0, c == 2 ? 1.0 : 0.0};
        cmsCIEXYZ column;
        ASSERT_TRUE(cmsAdaptToIlluminant(&column, sourceWhite, cmsD50_XYZ(), &unit));
        EXPECT_NEAR(chad[0 * 3 + c], column.X, 2e-4) << c;
        EXPECT_NEAR(chad[1 * 3 + c], column.Y, 2e-4) << c;
        EXPECT_NEAR(chad[2 * 3 + c], column.Z, 2e-4) << c;
    }
    // Back to version 2: the display's white again.
    const Converted v2 = Convert(v4.bytes, 2);
    ASSERT_FALSE(v2.conversion.Refused());
    LcmsProfile q(v2.bytes);
    const auto* again =
        static_cast<const cmsCIEXYZ*>(cmsReadTag(q.handle, cmsSigMediaWhitePointTag));
    ASSERT_NE(again, nullptr);
    EXPECT_NEAR(again->X, sourceWhite->X, 1e-4);
    EXPECT_NEAR(again->Y, sourceWhite->Y, 1e-4);
    EXPECT_NEAR(again->Z, sourceWhite->Z, 1e-4);
}

// Builds the type signature, four zero bytes and then big-endian s15Fixed16 numbers: 1.0 becomes
// 0x00010000, and nine values make 44 bytes. The cast to unsigned keeps the two's complement bits
// of negative values.
FileBytes Sf32Tag(const std::vector<double>& values) {
    FileBytes b;
    AppendText(b, "sf32");
    AppendBE32(b, 0);
    for (double v : values) AppendBE32(b, uint32_t(DoubleToS15Fixed16(v)));
    return b;
}

const ProfileShape kDisplay2 = {"mntr", "RGB", "XYZ", false};
const ProfileShape kDisplay4 = {"mntr", "RGB", "XYZ", true};

// Appends without looking for an existing tag of that signature, so it suits tags the clean set
// lacks; Replaced is for those it has.
FileBytes WithTag(const ProfileShape& shape, const TestTag& extra) {
    std::vector<TestTag> tags = CleanTags(shape);
    tags.push_back(extra);
    return BuildShapedProfile(shape, tags);
}

// Swaps the data of a tag the clean profile already has. StoreId comes last so that it works on
// the final bytes. The array reference accepts only literals of four characters and their
// terminator.
FileBytes Replaced(const ProfileShape& shape, const char (&signature)[5], const FileBytes& tag) {
    FileBytes b = BuildShapedProfile(shape, CleanTags(shape));
    fault::Replace(b, uint32_t(fault::Find(b, signature)), tag);
    fault::StoreId(b);
    return b;
}

// One row of the table below. The source is a function, so a file is read or a profile built when
// the case runs, not while the table is initialised.
struct Refusal {
    const char* name;
    std::function<FileBytes()> source;
    int version;
    iccConvertOptions options;
    // Words of the reason; empty when the options make the conversion go through.
    const char* reason;
    // With the options, a change line that names what was dropped.
    const char* change = "";
};

class RefusalTest : public ::testing::TestWithParam<Refusal> {};

TEST_P(RefusalTest, RefusesWithTheReasonAndLeavesTheProfileAlone) {
    const Refusal& r = GetParam();
    const FileBytes source = r.source();
    ASSERT_FALSE(source.empty());
    iccProfileRW profile;
    ASSERT_EQ(profile.LoadFromMemory(source.data(), source.size()), kStatusOk);
    // Written before the conversion by the same writer as the later copy, so any difference
    // between the two comes from ConvertVersion.
    FileBytes unchanged;
    ASSERT_EQ(WriteRepairedProfile(profile, unchanged), kStatusOk);
    const iccConversion conversion = ConvertVersion(profile, r.version, r.options);
    FileBytes after;
    ASSERT_EQ(WriteRepairedProfile(profile, after), kStatusOk);
    if (*r.reason) {
        ASSERT_TRUE(conversion.Refused());
        // A profile can be refused for several reasons at once, so one line with the expected
        // words is enough. The cases that share one file rely on this to look for different
        // reasons.
        bool found = false;
        for (const std::string& line : conversion.refusals)
            found |= line.find(r.reason) != std::string::npos;
        EXPECT_TRUE(found) << conversion.refusals.front();
        EXPECT_TRUE(conversion.changes.empty());
        EXPECT_EQ(after, unchanged);
        return;
    }
    ASSERT_FALSE(conversion.Refused()) << conversion.refusals.front();
    bool found = false;
    // An empty change text would match every line, so a case that expects success has to name its
    // change.
    for (const std::string& line : conversion.changes)
        found |= line.find(r.change) != std::string::npos;
    EXPECT_TRUE(found);
    EXPECT_EQ(after[8], r.version);
    EXPECT_NE(LcmsProfile(after).handle, nullptr);
}

// Allows only the loss of what version 4 alone defines; the other options keep their defaults.
iccConvertOptions DropV4() {
    iccConvertOptions o;
    o.dropVersion4Only = true;
    return o;
}

iccConvertOptions DropV2() {
    iccConvertOptions o;
    o.dropVersion2Only = true;
    return o;
}

const std::string kColordSrgb = "/usr/share/color/icc/colord/sRGB.icc";

// The first case sets DropV4 and still expects a refusal: permission to drop tags does not cover a
// needed curve whose type version 2 lacks. The 'cicp' and 'ncol' cases come in pairs, refused by
// default and accepted with the matching option.
const Refusal kRefusals[] = {
    {"ParametricCurvesToV2", [] { return ReadFileBytes(kColordSrgb); }, 2, DropV4(),
     "'rTRC' of type 'para', which version 2 does not allow"},
    {"SeveralLanguagesToV2",
     [] { return ReadFileBytes(kColordSrgb); },
     2,
     {},
     "texts in several languages"},
    {"Version4OnlyTagToV2",
     [] { return ReadFileBytes(kColordSrgb); },
     2,
     {},
     "'meta' is defined only in version 4"},
    {"AlreadyThatVersion", [] { return ReadFileBytes(kColordSrgb); }, 4, {}, "already"},
    {"NoSuchVersion", [] { return ReadFileBytes(kColordSrgb); }, 3, {}, "neither 2 nor 4"},
    {"CicpToV2",
     [] {
         return WithTag(kDisplay4, {"cicp", CicpTag(1, 13, 0, 1)});
     },
     2,
     {},
     "'cicp' is defined only in version 4"},
    {"CicpDroppedToV2",
     [] {
         return WithTag(kDisplay4, {"cicp", CicpTag(1, 13, 0, 1)});
     },
     2, DropV4(), "", "'cicp' removed"},
    {"NamedColourOfV2ToV4",
     [] {
         return WithTag(kDisplay2, {"ncol", UndecodedTag("ncol", 24)});
     },
     4,
     {},
     "'ncol' is defined only in version 2"},
    {"NamedColourOfV2DroppedToV4",
     [] {
         return WithTag(kDisplay2, {"ncol", UndecodedTag("ncol", 24)});
     },
     4, DropV2(), "", "'ncol' removed"},
    {"TextOutsideAsciiToV2",
     [] {
         // One character is enough: U+00E7 lies above the ASCII limit of 0x7F, while the rest of
         // the word is plain.
         return Replaced(kDisplay4, "desc", MlucTag({{"en", "US", u"Fran\u00e7ais"}}));
     },
     2,
     {},
     "outside ASCII"},
    {"ScriptCodeTextToV4",
     [] {
         FileBytes tag = DescTag({"Display"});
         // The ScriptCode text is the fixed-size last field of the tag, and the byte just before
         // it is its length. The case sets that length to 5 and writes the five letters of
         // "Other", so the text differs from the ASCII "Display".
         const size_t script = tag.size() - kScriptCodeBytes;
         tag[script - 1] = 5;
         for (int k = 0; k < 5; ++k) tag[script + size_t(k)] = uint8_t("Other"[k]);
         return Replaced(kDisplay2, "desc", tag);
     },
     4,
     {},
     "ScriptCode"},
    {"AdaptationNotToD50",
     [] {
         std::vector<TestTag> tags = CleanTags(kDisplay2);
         // Relies on CleanTags placing the white point third. The numbers are 62289 / 65536 =
         // 0.9505, 1.0 and 71372 / 65536 = 1.0890.
         tags[2] = {"wtpt", XyzTag(0xF351, 0x10000, 0x116CC)};  // D65
         // An identity matrix leaves the white where it is, so Z stays at 1.089 instead of
         // reaching D50's 0.8249.
         tags.push_back({"chad", Sf32Tag({1.0, 0, 0, 0, 1.0, 0, 0, 0, 1.0})});
         return BuildShapedProfile(kDisplay2, tags);
     },
     4,
     {},
     "'chad' does not adapt the media white point to D50"},
};

INSTANTIATE_TEST_SUITE_P(Cases, RefusalTest, ::testing::ValuesIn(kRefusals),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
