// The texts of the findings window: one row per finding and the summary above them.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/findings_text.h"
#include "tests/common/profile_fixtures.h"

namespace {

// Builds the message from the code, so a row in a failing test can be traced to its finding. A tag
// of 0 with index -1 stands for a finding that concerns no tag.
iccFinding Finding(iccSeverity severity, const char* code, uint32_t tag, int32_t index) {
    iccFinding f;
    f.severity = severity;
    f.code = code;
    f.tag = tag;
    f.tagIndex = index;
    f.message = std::string("message of ") + code;
    f.clause = "ICC.1:2010 7.2.2";
    return f;
}

// Zero and two take the plural and one the singular, for each severity separately. Unsaved changes
// add a sentence after the summary and leave its first part as it is.
TEST(FindingsText, SummaryCountsEachSeverityInWords) {
    const struct {
        std::vector<iccFinding> findings;
        bool unsaved;
        std::string summary;
    } cases[] = {
        {{}, false, "No findings: the profile passes every check."},
        {{Finding(iccSeverity::Error, "a", 0, -1)},
         false,
         "1 error, 0 warnings and 0 notes. Double-click a finding to open its tag."},
        {{Finding(iccSeverity::Warning, "a", 0, -1), Finding(iccSeverity::Warning, "b", 0, -1),
          Finding(iccSeverity::Note, "c", 0, -1)},
         false,
         "0 errors, 2 warnings and 1 note. Double-click a finding to open its tag."},
        {{},
         true,
         "No findings: the profile passes every check. The profile holds unsaved changes: its "
         "file layout (size, padding, profile ID) is checked once it is saved."},
    };
    for (const auto& c : cases) EXPECT_EQ(FindingsSummary(c.findings, c.unsaved), c.summary);
}

// The first finding has no tag: its row shows an empty text instead of a signature made of zero
// bytes, and keeps -1 as the index. The second shows its signature as four characters and passes
// index 4 through.
TEST(FindingsText, RowsKeepTheFindingsOrderAndTheirTags) {
    const std::vector<FindingRow> rows =
        FindingRows({Finding(iccSeverity::Error, "header-size-mismatch", 0, -1),
                     Finding(iccSeverity::Note, "tag-unknown", MakeSignature("priv"), 4)});
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].severity, "error");
    EXPECT_EQ(rows[0].tag, "");
    EXPECT_EQ(rows[0].tagIndex, -1);
    EXPECT_EQ(rows[1].severity, "note");
    EXPECT_EQ(rows[1].code, "tag-unknown");
    EXPECT_EQ(rows[1].tag, "priv");
    EXPECT_EQ(rows[1].message, "message of tag-unknown");
    EXPECT_EQ(rows[1].tagIndex, 4);
}

// Runs the same check twice on one profile and one path; only the last argument, whether there are
// unsaved changes, differs.
TEST(FindingsText, TheFileIsReadOnlyWhileTheProfileIsUnchanged) {
    const ProfileShape display = {"mntr", "RGB", "XYZ", false};
    std::vector<uint8_t> bytes = BuildShapedProfile(display, CleanTags(display));
    bytes.resize(bytes.size() + 8, 0);  // bytes after the last tag: seen only in the file
    const std::string path = MakeTempDir("prisolt-findings") + "/p.icc";
    WriteFileBytes(path, bytes);
    iccProfileRW profile;
    // Loaded from the same bytes as the file, extra ones included, so memory and file differ in
    // nothing but where the check looks.
    ASSERT_EQ(profile.LoadFromMemory(bytes.data(), bytes.size()).code(), kStatusOk.code());
    const auto asOpened = CheckProfileInMemory(profile, path, false);
    // The profile lies complete before them: the bytes after it are the file's.
    ASSERT_EQ(asOpened.size(), 1u);
    EXPECT_EQ(asOpened[0].code, "file-bytes-after-profile");
    // With unsaved changes the file no longer describes the profile in memory, so its layout is
    // left out and the only finding goes away.
    EXPECT_TRUE(CheckProfileInMemory(profile, path, true).empty());
    // The path names the file, so its parent is the temporary folder to remove.
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}

}  // namespace
