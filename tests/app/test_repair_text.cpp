// The texts of the Repair window and of Save As Version: rows, summary, the question before a
// conversion and its refusal.
#include <gtest/gtest.h>

#include <filesystem>

#include "app/findings_text.h"
#include "app/repair_text.h"
#include "images/image_profile.h"
#include "tests/common/corpus.h"
#include "tests/common/profile_fixtures.h"
#include "tests/images/image_samples.h"

namespace {

// Fills in what the tests below vary and fixes the severity at Warning, which is why each expected
// row says "warning". A tag of 0 means the finding belongs to no tag, and its row shows an empty
// tag column.
iccRepair Repair(const char* code, uint32_t tag, iccMendKind kind, const char* text) {
    iccRepair r;
    r.finding.severity = iccSeverity::Warning;
    r.finding.code = code;
    r.finding.tag = tag;
    r.kind = kind;
    r.text = text;
    return r;
}

// The mark depends on the kind before the choice: the last case passes chosen as true, yet a
// repair of kind NeedsPerson must still show "person" and not "[x]". Edit and Layout repairs show
// "[x]" or "[ ]" by the flag alone.
TEST(RepairText, RowsMarkChosenLeftAndNeedsAPerson) {
    const struct {
        iccRepair repair;
        bool chosen;
        RepairRow row;
    } cases[] = {
        {Repair("tag-reserved-nonzero", MakeSignature("wtpt"), iccMendKind::Edit, "clear"),
         true,
         {"[x]", "warning", "tag-reserved-nonzero", "wtpt", "clear"}},
        {Repair("file-size-unaligned", 0, iccMendKind::Layout, "pad"),
         false,
         {"[ ]", "warning", "file-size-unaligned", "", "pad"}},
        {Repair("date-invalid", 0, iccMendKind::NeedsPerson, "not known"),
         true,
         {"person", "warning", "date-invalid", "", "not known"}},
    };
    for (const auto& c : cases) {
        const RepairRow row = RepairRowFor(c.repair, c.chosen);
        EXPECT_EQ(row.mark, c.row.mark);
        EXPECT_EQ(row.severity, c.row.severity);
        EXPECT_EQ(row.code, c.row.code);
        EXPECT_EQ(row.tag, c.row.tag);
        EXPECT_EQ(row.action, c.row.action);
    }
}

// Of the three repairs, "a" and "c" can be mended and "b" needs a person. The flags choose "a" and
// "b", but the summary must say 1 chosen, because a flag on a repair that needs a person does not
// count.
TEST(RepairText, SummaryCountsWhatCanBeMendedAndWhatIsChosen) {
    const std::vector<iccRepair> plan = {Repair("a", 0, iccMendKind::Edit, ""),
                                         Repair("b", 0, iccMendKind::NeedsPerson, ""),
                                         Repair("c", 0, iccMendKind::Layout, "")};
    EXPECT_EQ(RepairSummary({}, {}), "No findings: there is nothing to mend.");
    // The expected text is 38 characters long, so just the start of the summary is compared and
    // whatever follows it is left open. The singular "1 finding" below is one character shorter,
    // hence 37.
    EXPECT_EQ(RepairSummary(plan, {true, true, false}).substr(0, 38),
              "3 findings: 2 can be mended, 1 chosen.");
    EXPECT_EQ(RepairSummary({plan[0]}, {true}).substr(0, 37),
              "1 finding: 1 can be mended, 1 chosen.");
}

TEST(RepairText, ConversionQuestionAndRefusalListEachLine) {
    iccConversion c;
    c.targetVersion = 2;
    c.changes = {"version 4.4.0 becomes 2.4.0", "'desc': type 'mluc' becomes 'desc'"};
    EXPECT_EQ(ConversionQuestion(c),
              "Saving as version 2 changes:\n- version 4.4.0 becomes 2.4.0\n- 'desc': type "
              "'mluc' becomes 'desc'\n\nThe profile in memory stays as it is. Save the "
              "converted copy?");
    // The conversion still holds its two changes here, so the exact comparison also shows that a
    // refusal lists the refusals and leaves the changes out.
    c.refusals = {"'meta' is defined only in version 4 and would be lost"};
    EXPECT_EQ(ConversionRefusal(c),
              "The profile cannot be saved as version 2:\n- 'meta' is defined only in version 4 "
              "and would be lost");
}

}  // namespace

namespace {

// The same profile is stored twice, once embedded in a JPEG and once as a file, and both paths
// must give back identical bytes. A path that does not exist gives an empty result.
TEST(ProfileBytesAsRead, AnImagesProfileIsCheckedByItsOwnBytes) {
    const std::vector<uint8_t> profile = ReadFileBytes("/usr/share/color/icc/colord/sRGB.icc");
    ASSERT_FALSE(profile.empty());
    const std::string dir = MakeTempDir("prisolt-bytes-as-read");
    const std::string image = dir + "/photo.jpg", file = dir + "/sRGB.icc";
    WriteFileBytes(image, MakeJpeg(TestPixels(16, 16, 3), profile));
    WriteFileBytes(file, profile);
    EXPECT_EQ(ProfileBytesAsRead(image), profile);
    EXPECT_EQ(ProfileBytesAsRead(file), profile);
    EXPECT_TRUE(ProfileBytesAsRead(dir + "/absent.icc").empty());
    // The check of the image's profile finds what the check of the profile file finds: no
    // size field that differs from the image's length.
    iccProfileRW loaded;
    ASSERT_EQ(loaded.LoadFromMemory(profile.data(), profile.size()), kStatusOk);
    EXPECT_TRUE(CheckProfileInMemory(loaded, image, false).empty());
    std::filesystem::remove_all(dir);
}

}  // namespace
