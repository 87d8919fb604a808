/*
 * Checks how a profile sequence tag becomes report text. Three sample descriptions go through
 * Little CMS, which writes them into a profile of a chosen version; the pseq tag is then cut out,
 * loaded and compared with fixed strings. The same list serves both versions, so any difference in
 * the results comes from how each version stores its texts. The last test builds an empty tag by
 * hand and then runs technology signatures through an entry that has no tag behind it.
 */
#include <gtest/gtest.h>
#include <lcms2.h>

#include <string>
#include <vector>

#include "reports/sequence_report.h"
#include "tests/common/tag_fixtures.h"
#include "tests/reports/report_fixtures.h"

namespace {

constexpr uint64_t kTransparentMatte = (uint64_t(1) << 32) | 1;  // words 1 and 1
// A low word of 2 still reads as reflective, glossy in the expected text, the same as attributes
// of 0.
constexpr uint64_t kSecondWordTwo = 2;                           // words 0 and 2

// Row 0 has both texts, row 1 lacks the model text and row 2 the manufacturer text; the records
// table of the version 4 test depends on this. The spaces after HP stay in the report, while the
// zero bytes after DJ do not show.
const std::vector<SequenceDescription> kThree = {
    {"ACME", "SCN1", kTransparentMatte, cmsSigFilmScanner, "Acme Corp", "Scanner One"},
    {"HP  ", "DJ\0\0", kSecondWordTwo, cmsSigInkJetPrinter, "Printer Maker", ""},
    {"abcd", "efgh", 0, TextToSignature("mpfs"), "", "Model"},
};

// Returns the status of loading the tag, not of writing it. Callers assert on it before they index
// the entries.
iccStatus LoadSequence(double version, const std::vector<SequenceDescription>& list,
                       iccProfileSequenceDescType& sequence) {
    const std::vector<uint8_t> pseq = TagOf(
        LcmsWrittenProfile(version, [&](cmsHPROFILE h) { LcmsWriteSequence(h, list); }), "pseq");
    return LoadTagBytes(sequence, pseq);
}

}  // namespace

TEST(SequenceReport, VersionTwoDescriptionsWrittenByLittleCms) {
    iccProfileSequenceDescType sequence;
    ASSERT_EQ(LoadSequence(2.1, kThree, sequence), kStatusOk);
    // Ends the test on a wrong count, because the loop below indexes three entries.
    ASSERT_EQ(sequence.entries.size(), 3u);
    EXPECT_EQ(SequenceCountText(sequence.entryCount),
              "Number of profile sequence descriptions: 3\n");
    // With true as the second argument, a blank line and both descriptions follow the technology.
    // An empty description keeps its heading and leaves a line that holds just a tab.
    const std::string expected[] = {
        "Device Manufacturer: ACME\nDevice Model: SCN1\n"
        "Device attributes: transparency, matte\nDevice Technology: Film Scanner\n"
        "\nDevice manufacture description:\n\tAcme Corp\n"
        "Device model description:\n\tScanner One\n",
        "Device Manufacturer: HP  \nDevice Model: DJ\n"
        "Device attributes: reflective, glossy\nDevice Technology: Ink Jet Printer\n"
        "\nDevice manufacture description:\n\tPrinter Maker\n"
        "Device model description:\n\t\n",
        "Device Manufacturer: abcd\nDevice Model: efgh\n"
        "Device attributes: reflective, glossy\nDevice Technology: Motion Picture Film Scanner\n"
        "\nDevice manufacture description:\n\t\n"
        "Device model description:\n\tModel\n",
    };
    for (uint32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(SequenceEntryText(sequence.entries[i], true), expected[i]) << i;
        EXPECT_EQ(SequenceEntryTitle(i), "Profile Sequence #" + std::to_string(i));
        // Version 2 stores plain text here, so even a filled description such as Acme Corp has no
        // name records.
        EXPECT_FALSE(HasNameRecords(sequence.entries[i].manufacturerDesc));
    }
}

TEST(SequenceReport, VersionFourTextsAreNameRecords) {
    iccProfileSequenceDescType sequence;
    ASSERT_EQ(LoadSequence(4.3, kThree, sequence), kStatusOk);
    ASSERT_EQ(sequence.entries.size(), 3u);
    // With false the text ends at the technology line, without the blank line and the
    // descriptions.
    EXPECT_EQ(SequenceEntryText(sequence.entries[0], false),
              "Device Manufacturer: ACME\nDevice Model: SCN1\n"
              "Device attributes: transparency, matte\nDevice Technology: Film Scanner\n");
    // The columns are manufacturer and model. An empty text comes back without records, so row 1,
    // which has no model text, is true and false.
    const bool records[3][2] = {{true, true}, {true, false}, {false, true}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(HasNameRecords(sequence.entries[i].manufacturerDesc), records[i][0]) << i;
        EXPECT_EQ(HasNameRecords(sequence.entries[i].modelDesc), records[i][1]) << i;
    }
}

TEST(SequenceReport, EmptySequenceAndTechnologyNames) {
    // Little CMS writes no sequence without descriptions.
    std::vector<uint8_t> empty;
    AppendText(empty, "pseq");
    // The first zero word is the reserved field behind the type signature, the second the number
    // of descriptions: 12 bytes in all.
    AppendBE32(empty, 0);
    AppendBE32(empty, 0);
    iccProfileSequenceDescType sequence;
    ASSERT_EQ(LoadTagBytes(sequence, empty), kStatusOk);
    EXPECT_EQ(SequenceCountText(sequence.entryCount),
              "Number of profile sequence descriptions: 0\n");
    struct Case {
        const char* signature;
        const char* name;
    };
    // The last two rows show that all four bytes must match: mpfz is one letter away from mpfs,
    // and amd differs from AMD in case alone. The trailing space of a signature such as CRT is
    // part of it.
    const Case cases[] = {{"AMD ", "Active Matrix Display"},
                          {"CRT ", "Cathode Ray Tube Display"},
                          {"KPCD", "Photo CD"},
                          {"PMD ", "Passive Matrix Display"},
                          {"dcam", "Digital Camera"},
                          {"dsub", "Dye Sublimation Printer"},
                          {"epho", "Electrophotographic Printer"},
                          {"esta", "Electrostatic Printer"},
                          {"flex", "Flexography"},
                          {"fprn", "Film Writer"},
                          {"fscn", "Film Scanner"},
                          {"grav", "Gravure"},
                          {"ijet", "Ink Jet Printer"},
                          {"imgs", "Photographic Image Setter"},
                          {"offs", "Offset Lithography"},
                          {"pjtv", "Projection Television"},
                          {"rpho", "Photographic Paper Printer"},
                          {"rscn", "Reflective Scanner"},
                          {"silk", "Silkscreen"},
                          {"twax", "Thermal Wax Printer"},
                          {"vidc", "Video Camera"},
                          {"vidm", "Video Monitor"},
                          {"mpfs", "Motion Picture Film Scanner"},
                          {"mpfz", "unknown"},
                          {"amd ", "unknown"}};
    iccProfileSequenceEntry entry;
    for (const Case& c : cases) {
        entry.technology = TextToSignature(c.signature);
        const std::string text = SequenceEntryText(entry, false);
        // The label with its space is 12 characters long, so the substring starts at the name and
        // runs to the end of the text. Comparing it with the newline included also shows that
        // nothing follows the technology line.
        EXPECT_EQ(text.substr(text.find("Technology: ") + 12), std::string(c.name) + "\n");
    }
}
