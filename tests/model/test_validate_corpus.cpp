// The validator on Debian's profiles: every finding listed in a reviewed table, and no error
// on the profiles Little CMS writes and reads back.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <tuple>

#include "model/validate.h"
#include "tests/common/corpus.h"
#include "tests/common/lcms.h"

namespace {

using FindingLine = std::tuple<std::string, std::string, std::string>;

// Adjacent string literals are joined at compile time, so the build must define
// PRISOLT_TEST_DATA_DIR as a quoted string.
constexpr const char* kExpectationFile = PRISOLT_TEST_DATA_DIR "/corpus_findings.txt";

// Each line of the table is file, code and tag, separated by tabs; empty lines and lines starting
// with # are skipped. A table that can't be opened gives an empty set, which the caller has to
// rule out, and repeated lines collapse into one.
std::set<FindingLine> ExpectedFindings() {
    std::set<FindingLine> lines;
    std::ifstream in(kExpectationFile);
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream fields(line);
        std::string file, code, tag;
        std::getline(fields, file, '\t');
        std::getline(fields, code, '\t');
        // The tag takes the rest of the line, so a trailing space would become part of it and the
        // entry would match no finding.
        std::getline(fields, tag);
        lines.insert({file, code, tag});
    }
    return lines;
}

// An empty result has two meanings: nothing was found, or the profile didn't load. The status
// tells them apart, so callers must check it.
std::vector<iccFinding> ValidateBytes(const std::vector<uint8_t>& bytes, iccStatus& status) {
    iccProfileRW profile;
    status = profile.LoadFromMemory(bytes.data(), bytes.size());
    if (status < 0) return {};
    return Validate(profile, bytes);
}

// Keeps one entry per code and tag, so an error repeated on the same tag counts once and
// comparisons of two sets ignore how often it occurs.
std::set<std::string> ErrorCodes(const std::vector<iccFinding>& findings) {
    std::set<std::string> codes;
    for (const iccFinding& f : findings)
        if (f.severity == iccSeverity::Error) codes.insert(f.code + " " + SignatureToText(f.tag));
    return codes;
}

// Uses the tab layout of the table, so a line printed by a failing test can be copied into it as
// it stands.
std::string Line(const FindingLine& f) {
    return std::get<0>(f) + "\t" + std::get<1>(f) + "\t" + std::get<2>(f) + "\n";
}

TEST(ValidateCorpus, EveryFindingIsInTheReviewedTable) {
    const std::vector<std::string>& corpus = CorpusProfiles();
    ASSERT_FALSE(corpus.empty());
    const std::set<FindingLine> expected = ExpectedFindings();
    ASSERT_FALSE(expected.empty()) << kExpectationFile;
    std::set<FindingLine> found;
    // The path is stored exactly as the corpus lists it, so the table's first field must spell it
    // the same way. A finding with tag 0 is written with "-" as its third field.
    for (const std::string& path : corpus) {
        iccStatus status;
        for (const iccFinding& f : ValidateBytes(ReadFileBytes(path), status))
            found.insert({path, f.code, f.tag ? SignatureToText(f.tag) : "-"});
        EXPECT_EQ(status.code(), kStatusOk.code()) << path;
    }
    // The sets are compared both ways: an unlisted finding fails the test, and so does a listed
    // one that no longer turns up, for instance because its profile left the corpus.
    std::string appeared, disappeared;
    for (const FindingLine& f : found)
        if (!expected.count(f)) appeared += Line(f);
    for (const FindingLine& f : expected)
        if (!found.count(f)) disappeared += Line(f);
    EXPECT_TRUE(appeared.empty()) << "New findings:\n" << appeared;
    EXPECT_TRUE(disappeared.empty()) << "Findings no longer found:\n" << disappeared;
}

// Whether Little CMS reads the bytes back and every tag of them.
bool LcmsReadsBackCleanly(const std::vector<uint8_t>& bytes) {
    LcmsProfile reread(bytes);
    if (!reread.handle) return false;
    // Little CMS parses a tag only when it is asked for, so a profile that opens can still hold a
    // tag it can't read.
    for (uint32_t sig : LcmsSignatures(reread.handle))
        if (!cmsReadTag(reread.handle, cmsTagSignature(sig))) return false;
    return true;
}

TEST(ValidateCorpus, ProfilesLittleCmsBuildsHaveNoErrors) {
    cmsCIExyY d65 = {0.3127, 0.3290, 1.0};
    cmsToneCurve* gamma = cmsBuildGamma(nullptr, 2.2);
    // The CMYK linearization link needs one curve per channel, hence four entries; the RGB profile
    // uses the first three. All four are the same curve, which is therefore freed once, after the
    // loop.
    cmsToneCurve* curves[4] = {gamma, gamma, gamma, gamma};
    cmsCIExyYTRIPLE primaries = {{0.64, 0.33, 1}, {0.30, 0.60, 1}, {0.15, 0.06, 1}};
    struct Built {
        const char* name;
        cmsHPROFILE profile;
    } built[] = {
        {"sRGB", cmsCreate_sRGBProfile()},
        {"RGB", cmsCreateRGBProfile(&d65, &primaries, curves)},
        {"Lab4", cmsCreateLab4Profile(nullptr)},
        {"Lab2", cmsCreateLab2Profile(nullptr)},
        {"XYZ", cmsCreateXYZProfile()},
        {"Gray", cmsCreateGrayProfile(cmsD50_xyY(), gamma)},
        {"InkLimit", cmsCreateInkLimitingDeviceLink(cmsSigCmykData, 300)},
        {"Linearization", cmsCreateLinearizationDeviceLink(cmsSigCmykData, curves)},
        {"Abstract", cmsCreateBCHSWabstractProfile(17, 0, 10, 5, 0, 5000, 5000)},
    };
    int validated = 0;
    for (const Built& b : built) {
        SCOPED_TRACE(b.name);
        ASSERT_NE(b.profile, nullptr);
        // The same handle is saved twice, each time with the version just set in its header.
        for (double version : {2.1, 4.3}) {
            cmsSetProfileVersion(b.profile, version);
            const std::vector<uint8_t> bytes = LcmsSaved(b.profile);
            // A save that Little CMS can't read back itself says nothing about the validator, so
            // it is skipped, not failed.
            if (!LcmsReadsBackCleanly(bytes)) continue;
            iccStatus status;
            const auto findings = ValidateBytes(bytes, status);
            ++validated;
            EXPECT_EQ(status.code(), kStatusOk.code()) << version;
            const std::set<std::string> errors = ErrorCodes(findings);
            std::string listed;
            for (const std::string& e : errors) listed += e + "\n";
            EXPECT_TRUE(errors.empty()) << "version " << version << ":\n" << listed;
        }
        cmsCloseProfile(b.profile);
    }
    cmsFreeToneCurve(gamma);
    // Nine profiles at two versions give up to 18 saves. Requiring nine keeps the skips from
    // emptying the test.
    EXPECT_GE(validated, int(std::size(built)));
}

TEST(ValidateCorpus, LittleCmsRewritingACorpusProfileAddsNoError) {
    size_t rewrittenCount = 0;
    for (const std::string& path : CorpusProfiles()) {
        SCOPED_TRACE(path);
        const std::vector<uint8_t> original = ReadFileBytes(path);
        LcmsProfile opened(original);
        if (!opened.handle) continue;
        const std::vector<uint8_t> rewritten = LcmsSaved(opened.handle);
        if (!LcmsReadsBackCleanly(rewritten)) continue;
        iccStatus status;
        const std::set<std::string> before = ErrorCodes(ValidateBytes(original, status));
        const std::set<std::string> after = ErrorCodes(ValidateBytes(rewritten, status));
        ASSERT_EQ(status.code(), kStatusOk.code());
        ++rewrittenCount;
        // Errors the original already had are tolerated; only a code and tag pair that first shows
        // up after rewriting fails.
        std::string added;
        for (const std::string& e : after)
            if (!before.count(e)) added += e + "\n";
        EXPECT_TRUE(added.empty()) << added;
    }
    // Guards against skipping too much: with 7 profiles the bound is 7 / 2 = 3, so at least 4 must
    // be compared. An empty corpus fails too, as 0 is not above 0.
    EXPECT_GT(rewrittenCount, CorpusProfiles().size() / 2);
}

}  // namespace
