/*
 * Drives the main window and the large text window through scripted dialogs and compares what
 * their controls hold with texts worked out separately. Expected header texts and tag rows are
 * built from the profile's bytes and from Little CMS rather than read back from the window's own
 * model. Answers are registered with the fixture's driver before a dialog runs, the checks run as
 * a lambda while the window is open, and the driver's records of message boxes and dialogs are
 * read afterwards. Loops that count boxes per profile clear those records before each run.
 */
#include <QFontMetrics>
#include <QLabel>
#include <QWidget>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "model/encoding.h"
#include "model/md5.h"
#include "reports/large_text_dlg.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"
#include "viewers/data_folder.h"

namespace {

// The order is a contract with ExpectedHeaderTexts: entry i here is compared with text i there, 17
// on both sides. A control added, dropped or moved here needs the same change in that list.
const int kValueIds[] = {
    kIdcSize,       kIdcCmmType, kIdcVersion,    kIdcDeviceClass, kIdcColorSpace,   kIdcPcs,
    kIdcDate,       kIdcMagic,   kIdcPlatform,   kIdcFlags,       kIdcManufacturer, kIdcModel,
    kIdcAttributes, kIdcIntent,  kIdcIlluminant, kIdcCreator,     kIdcProfileId};

// The arguments go straight into a C variadic call, so pass numbers and C strings, not
// std::string. Results are cut at 255 characters, the buffer less its terminating NUL.
template <typename... Args>
std::string Printf(const char* format, Args... args) {
    char text[256];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

// Reads four bytes without a bounds check, so the caller must keep offset + 4 within b.
uint32_t Word(const std::vector<uint8_t>& b, size_t offset) {
    return LoadBE32(b.data() + offset);
}

// These words are compared letter for letter with the control's text, including the capital in
// "Unknown". A class without a case, such as the named colour class, ends there too.
const char* DeviceClassName(cmsProfileClassSignature c) {
    switch (c) {
        case cmsSigInputClass:
            return "input";
        case cmsSigDisplayClass:
            return "display";
        case cmsSigOutputClass:
            return "output";
        case cmsSigLinkClass:
            return "link";
        case cmsSigAbstractClass:
            return "abstract";
        case cmsSigColorSpaceClass:
            return "colorspace";
        default:
            return "Unknown";
    }
}

// Rounds to five decimals with halves going away from zero; the sign is put aside first because
// floor alone would pull negative values down. The word 0x400 is 0.015625: 1562.5 + 0.5 floors to
// 1563, giving 0.01563, where glibc's printf, rounding an exact tie to even, would print 0.01562.
double Round5(double v) {
    return (v < 0 ? -1 : 1) * std::floor(std::fabs(v) * 100000 + 0.5) / 100000;
}

// The texts of the header panel as Little CMS and the file's own bytes give them.
std::vector<std::string> ExpectedHeaderTexts(const std::string& path) {
    const std::vector<uint8_t> b = ReadFileBytes(path);
    LcmsProfile lcms(path);
    // EXPECT and a plain return, because the fatal ASSERT macros need a function returning void.
    // The empty list then fails the caller's size check before anything is indexed.
    EXPECT_NE(lcms.handle, nullptr) << path;
    if (!lcms.handle) return {};
    cmsHPROFILE h = lcms.handle;
    tm date{};
    cmsGetHeaderCreationDateTime(h, &date);
    const cmsUInt32Number flags = cmsGetHeaderFlags(h);
    cmsUInt64Number attributes = 0;
    cmsGetHeaderAttributes(h, &attributes);
    const uint32_t firstAttributeWord = uint32_t(attributes >> 32);
    const uint32_t model = cmsGetHeaderModel(h);
    const cmsUInt32Number intent = cmsGetHeaderRenderingIntent(h);
    // Indexed by the header's intent number, 0 to 3. The table is looked up only behind the test
    // for intent < 4; a larger number becomes "Unknown".
    const char* intents[] = {"Perceptual", "Relative Colorimetric", "Saturation",
                             "Absolute Colorimetric"};
    cmsUInt8Number id[16];
    cmsGetHeaderProfileID(h, id);
    std::string idText;
    // A dash goes before bytes 4, 8 and 12, and the test of i keeps one from leading, so 16 bytes
    // give four groups of eight hex digits, 35 characters in all.
    for (int i = 0; i < 16; ++i) idText += Printf(i && i % 4 == 0 ? "-%02x" : "%02x", id[i]);
    // The word must become signed before the division: 0xFFFF8000 then gives -0.5, where the
    // unsigned value would give 65535.5. The D50 X value 0x0000F6D6 is 63190 / 65536, about
    // 0.96420.
    auto fixed = [&](size_t offset) { return double(int32_t(Word(b, offset))) / 65536.0; };
    std::string modelText = Printf("0x%x", model);
    if (!Sig(model).empty()) modelText += " / " + Sig(model);
    // The version digits are cut out of Little CMS's encoded word, so 0x04300000 gives 4, 3 and 0,
    // while the number in brackets is the raw word at offset 8. In the date, tm counts years from
    // 1900 and months from 0, hence the two additions. The newline at the end of the illuminant
    // text belongs to the expected text.
    return {
        Printf("%u bytes", Word(b, 0)),
        Sig(Word(b, 4)),
        // Little CMS reads the version as a number: 4.3 for 0x04300000.
        Printf("%d.%d.%d (0x%08x)", int(cmsGetEncodedICCversion(h) >> 24),
               int((cmsGetEncodedICCversion(h) >> 20) & 0xF),
               int((cmsGetEncodedICCversion(h) >> 16) & 0xF), Word(b, 8)),
        DeviceClassName(cmsGetDeviceClass(h)),
        Sig(cmsGetColorSpace(h)),
        Sig(cmsGetPCS(h)),
        Printf("%04d-%02d-%02d %02d:%02d:%02d", date.tm_year + 1900, date.tm_mon + 1, date.tm_mday,
               date.tm_hour, date.tm_min, date.tm_sec),
        Sig(Word(b, 36)),
        Sig(Word(b, 40)),
        std::string(flags & 1 ? "embedded, " : "not embedded, ") +
            (flags & 2 ? "not independently" : "independently"),
        Sig(cmsGetHeaderManufacturer(h)),
        modelText,
        std::string(firstAttributeWord & 1 ? "transparency, " : "reflective, ") +
            (firstAttributeWord & 2 ? "matte, " : "glossy, ") +
            (firstAttributeWord & 4 ? "negative " : "positive, ") +
            (firstAttributeWord & 8 ? "black & white" : "color"),
        intent < 4 ? intents[intent] : "Unknown",
        Printf("X=%1.5f, Y=%1.5f, Z=%1.5f\n", Round5(fixed(68)), Round5(fixed(72)),
               Round5(fixed(76))),
        Sig(cmsGetHeaderCreator(h)),
        idText,
    };
}

// Held as text, since the list's cells are compared as text; the number format is already applied.
struct TableRow {
    std::string signature, offset, size;
};

// The tag table read from the file's bytes; offsets and sizes in both number formats.
std::vector<TableRow> ExpectedRows(const std::string& path, bool hexadecimal) {
    const std::vector<uint8_t> b = ReadFileBytes(path);
    std::vector<TableRow> rows;
    // The tag count follows the 128-byte header, and 12-byte entries start at 132: signature,
    // offset and size, four bytes each. Entry 1 thus starts at 144, with its offset at 148 and its
    // size at 152.
    const uint32_t count = Word(b, 128);
    for (uint32_t i = 0; i < count; ++i) {
        const size_t entry = 132 + 12 * i;
        // Hexadecimal numbers are upper case without a prefix or padding: 172 is expected as "AC".
        const char* format = hexadecimal ? "%X" : "%u";
        rows.push_back({Sig(Word(b, entry)), Printf(format, Word(b, entry + 4)),
                        Printf(format, Word(b, entry + 8))});
    }
    return rows;
}

void ExpectRows(CPrisoltDlg& w, const std::string& path, bool hexadecimal) {
    const std::vector<TableRow> rows = ExpectedRows(path, hexadecimal);
    // The counts must agree before the rows are read. A failed ASSERT leaves this function only;
    // the calling test goes on with its next check.
    ASSERT_EQ(w.tagList.GetItemCount(), int(rows.size())) << path;
    for (int i = 0; i < int(rows.size()); ++i) {
        // Column 0 is the row's index from 0 and stays decimal in both number formats.
        EXPECT_EQ(w.tagList.GetItemText(i, 0), std::to_string(i));
        EXPECT_EQ(w.tagList.GetItemText(i, 1), rows[size_t(i)].signature) << path << " " << i;
        EXPECT_EQ(w.tagList.GetItemText(i, 2), rows[size_t(i)].offset) << path << " " << i;
        EXPECT_EQ(w.tagList.GetItemText(i, 3), rows[size_t(i)].size) << path << " " << i;
    }
}

// A control that does not exist counts as hidden, so a lookup that yields null is not
// dereferenced.
bool Visible(CWnd& w, int id) {
    CWnd* control = w.GetDlgItem(id);
    return control && control->IsWindowVisible();
}

bool Enabled(CWnd& w, int id) {
    CWnd* control = w.GetDlgItem(id);
    return control && control->IsWindowEnabled();
}

}  // namespace

TEST_F(AppTest, EveryCorpusProfileShowsItsHeaderAndTagTable) {
    // An empty corpus would let the loop below pass without opening a window.
    ASSERT_FALSE(CorpusProfiles().empty());
    int shown = 0;
    for (const std::string& path : CorpusProfiles()) {
        const std::vector<uint8_t> bytes = ReadFileBytes(path);
        iccProfileRW probe;
        // A negative result means the model refused the file. Zero and positive results go on to
        // the window, so a profile that loads with a positive status is checked as well.
        if (probe.LoadFromFile(path) < 0) continue;  // the model's own tests cover refusals
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), path);
            const std::vector<std::string> expected = ExpectedHeaderTexts(path);
            // The loop indexes kValueIds by the length of the expected list, so the two lengths
            // must match first.
            ASSERT_EQ(expected.size(), std::size(kValueIds));
            for (size_t i = 0; i < expected.size(); ++i)
                EXPECT_EQ(w.GetDlgItemText(kValueIds[i]), expected[i])
                    << BaseName(path) << " field " << kValueIds[i];
            EXPECT_EQ(w.GetDlgItemText(kIdcTagTableGroup),
                      Printf("Tag Table (%u tags):", Word(bytes, 128)));
            ExpectRows(w, path, false);
            EXPECT_TRUE(Visible(w, kIdcModify));
            EXPECT_TRUE(Enabled(w, kIdcSaveAs));
        });
        ++shown;
    }
    // Guards the skip above: if the model began to refuse most profiles, the loop would still
    // succeed with few windows shown.
    EXPECT_GT(shown, 50);
}

// Starting without a file is a normal state and not a failure: the controls stay empty, the group
// title carries no tag count, and no message box appears.
TEST_F(AppTest, WithoutArgumentTheWindowIsEmpty) {
    RunMainWindow("", [&](CPrisoltDlg& w) {
        for (int id : kValueIds) EXPECT_EQ(w.GetDlgItemText(id), "") << id;
        EXPECT_EQ(w.tagList.GetItemCount(), 0);
        EXPECT_EQ(w.GetDlgItemText(kIdcTagTableGroup), "Tag Table:");
        EXPECT_FALSE(Visible(w, kIdcModify));
        EXPECT_FALSE(Enabled(w, kIdcSaveAs));
        const char* headings[] = {"#", "Signature", "Offset", "Size"};
        const int widths[] = {50, 100, 100, 100};
        // The loop reads four entries from both arrays, so a different column count must stop
        // here.
        ASSERT_EQ(w.tagList.GetColumnCount(), 4);
        for (int c = 0; c < 4; ++c) {
            EXPECT_EQ(w.tagList.GetColumnHeading(c), headings[c]);
            EXPECT_EQ(w.tagList.GetColumnWidth(c), widths[c]);
        }
        EXPECT_TRUE(w.tagList.GetExtendedStyle() & LVS_EX_FULLROWSELECT ||
                    w.tagList.GetItemCount() == 0);
        EXPECT_TRUE(GrabWindow(w, Screenshot("main_window_empty")));
    });
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

TEST_F(AppTest, AnUnreadablePathShowsTheErrorAndAnEmptyWindow) {
    const std::string missing = folder + "/missing.icc";
    // At 300 bytes the file is longer than the 132 that the header and tag count take, but its
    // magic at offset 36 reads AAAA where a profile has acsp.
    const std::string junk = WriteProfile("junk.icc", std::vector<uint8_t>(300, 0x41));
    // Under the message, why: a missing file and a file that is not a profile differ.
    const std::pair<std::string, std::string> causes[] = {
        {missing, "The file cannot be read: No such file or directory."},
        {junk, "The file is not an ICC profile: "},
        {folder, "This is a folder, not a file."}};
    for (const auto& [path, cause] : causes) {
        driver->ClearLog();
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), path);
            for (int id : kValueIds) EXPECT_EQ(w.GetDlgItemText(id), "") << id;
            EXPECT_EQ(w.tagList.GetItemCount(), 0);
            EXPECT_FALSE(Visible(w, kIdcModify));
            // Nothing was read, so there is nothing to save.
            EXPECT_FALSE(Enabled(w, kIdcSaveAs));
        });
        // Exactly one box is required before the first record is read. The log was cleared for
        // this path, so a box from the previous one cannot stand in for it.
        ASSERT_EQ(driver->MessageBoxes().size(), 1u) << path;
        const MessageBoxRecord& box = driver->MessageBoxes()[0];
        EXPECT_EQ(box.text, "Error in reading ICC profile: " + path + ".\n");
        EXPECT_EQ(box.caption, "Prisolt");
        EXPECT_EQ(box.buttons, MB_OK);
        // The cause is a prefix: the detail may end with it or go on, as the text for the junk
        // file with its trailing colon invites. None of the causes is empty, so the subtraction in
        // the next check does not wrap around.
        EXPECT_EQ(box.detail.substr(0, cause.size()), cause) << box.detail;
        EXPECT_GT(box.detail.size(), cause.size() - 1) << box.detail;
    }
}

TEST_F(AppTest, NumberFormatSwitchesToHexadecimalAndBack) {
    const std::string path = "/usr/share/color/icc/colord/sRGB.icc";
    // The test relies on this installed profile and stops here when the system lacks it.
    ASSERT_TRUE(std::filesystem::exists(path));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The whole table is compared before, during and after the switch, so a return to decimal
        // that left some cells in hexadecimal would show.
        ExpectRows(w, path, false);
        ASSERT_TRUE(DriveClick(w, kIdcHexadecimal));
        EXPECT_EQ(w.numberFormat, 1);
        ExpectRows(w, path, true);
        EXPECT_TRUE(GrabWindow(w, Screenshot("main_window_hexadecimal")));
        ASSERT_TRUE(DriveClick(w, kIdcDecimal));
        EXPECT_EQ(w.numberFormat, 0);
        ExpectRows(w, path, false);
    });

    // The example numbers: an offset of 132 and a size of 20.
    std::vector<uint8_t> bytes = BuildProfile({{"zzzz", XyzTagBytes(1, 1, 1)}});
    // Entry 0 starts at 132 and its offset field four bytes later. The size of 20 comes from the
    // tag itself: 8 bytes of type header and three 4-byte numbers. In hexadecimal the two read 84
    // (8 * 16 + 4) and 14 (16 + 4).
    PutBE32(bytes, 132 + 4, 132);
    const std::string small = WriteProfile("offset132.icc", bytes);
    RunMainWindow(small, [&](CPrisoltDlg& w) {
        ASSERT_EQ(w.tagList.GetItemCount(), 1);
        EXPECT_EQ(w.tagList.GetItemText(0, 2), "132");
        EXPECT_EQ(w.tagList.GetItemText(0, 3), "20");
        DriveClick(w, kIdcHexadecimal);
        EXPECT_EQ(w.tagList.GetItemText(0, 2), "84");
        EXPECT_EQ(w.tagList.GetItemText(0, 3), "14");
        DriveClick(w, kIdcDecimal);
        EXPECT_EQ(w.tagList.GetItemText(0, 2), "132");
        EXPECT_EQ(w.tagList.GetItemText(0, 3), "20");
    });
}

TEST_F(AppTest, MisalignedAndNonD50ProfilesWarnAndAreShown) {
    struct Case {
        std::string name;
        std::vector<uint8_t> bytes;
        // The boxes expected in order, as caption, bar and text, the form BoxTexts gives; an empty
        // list means that no box may appear.
        std::vector<std::string> boxes;
    };
    std::vector<uint8_t> misaligned = SmallProfile({"wtpt", "zzzz", "rXYZ"}, 0x02100000);
    // Move the second tag's data by two bytes: its offset becomes 130 modulo 4.
    const uint32_t second = Word(misaligned, 132 + 12 + 4);
    // The insertion lies behind the tag table, so the fields at 148 and 160 stay where they are
    // while the data after it moves by two. The second and third offsets and the size at 0
    // therefore each grow by two. Without the last two updates the profile would have more wrong
    // with it than the alignment.
    misaligned.insert(misaligned.begin() + second, {0, 0});
    PutBE32(misaligned, 132 + 12 + 4, second + 2);
    PutBE32(misaligned, 132 + 24 + 4, Word(misaligned, 132 + 24 + 4) + 2);
    PutBE32(misaligned, 0, uint32_t(misaligned.size()));

    // Only X and Z of the header's illuminant, at 68 and 76, are replaced; Y at 72 is left alone.
    // D50 is 0.9642, 1 and 0.8249, so X is off by about 0.014 and Z by about 0.264.
    std::vector<uint8_t> d65 = SmallProfile({"wtpt"}, 0x04200000);
    PutBE32(d65, 68, uint32_t(DoubleToS15Fixed16(0.9505)));
    PutBE32(d65, 76, uint32_t(DoubleToS15Fixed16(1.089)));

    // The counterpart to the case above: an X that is 0.004 away from D50 must open without a
    // warning.
    std::vector<uint8_t> nearD50 = SmallProfile({"wtpt"}, 0x02100000);
    PutBE32(nearD50, 68, uint32_t(DoubleToS15Fixed16(0.9642 + 0.004)));

    const Case cases[] = {
        {"misaligned.icc", misaligned, {"Prisolt|Invalid ICC profile: Error in tag offset(s)."}},
        {"d65.icc", d65, {"Prisolt|Warning: improper format in ICC Header."}},
        {"near-d50.icc", nearD50, {}},
    };
    for (const Case& c : cases) {
        driver->ClearLog();
        const std::string path = WriteProfile(c.name, c.bytes);
        RunMainWindow(path, [&](CPrisoltDlg& w) {
            ExpectRows(w, path, false);
            EXPECT_TRUE(Visible(w, kIdcModify)) << c.name;
            EXPECT_EQ(w.GetDlgItemText(1004), Printf("%u bytes", Word(c.bytes, 0)));
        });
        // Compared after the window has closed, so boxes raised while loading and while closing
        // both count.
        EXPECT_EQ(BoxTexts(), c.boxes) << c.name;
        for (const MessageBoxRecord& box : driver->MessageBoxes())
            EXPECT_EQ(box.icon, MB_ICONEXCLAMATION) << c.name;
    }
}

TEST_F(AppTest, DataFolderSurvivesARestartOfTheWindow) {
    {
        // The inner scopes matter: the value set here has to be stored by the time this window is
        // destroyed, since the next one is expected to find it.
        CPrisoltDlg first;
        EXPECT_EQ(DataFolder(), HomeFolder() + "/icclut");
        DataFolder() = folder + "/luts";
    }
    // Overwrites the value in memory, so the second window can meet the expected folder only by
    // reading it from the stored settings.
    DataFolder() = "elsewhere";
    {
        CPrisoltDlg second;
        EXPECT_EQ(DataFolder(), folder + "/luts");
    }
    EXPECT_EQ(app.GetProfileString("File", "Data_Dir"), folder + "/luts");
}

TEST_F(AppTest, AboutBoxAndHelp) {
    RunMainWindow("", [&](CPrisoltDlg& w) {
        // Both answers are registered before the commands below, because each command opens its
        // dialog at once and control returns only when that dialog has closed.
        driver->AnswerDialog(IDD_ABOUTBOX).Ok();
        driver->AnswerDialog(IDD_LARGE_TEXT).Run([&](CWnd& help) {
            EXPECT_EQ(help.GetWindowText(), "Prisolt Help");
            EXPECT_NE(help.GetDlgItemText(kIdcLargeText).find("Save As..."), std::string::npos);
            EXPECT_TRUE(GrabWindow(help, Screenshot("large_text_help")));
        });
        CMenu* menu = w.GetSystemMenu(false);
        ASSERT_NE(menu, nullptr);
        const int items = menu->GetMenuItemCount();
        ASSERT_GE(items, 2);
        // The About entry is expected last in the system menu. Its id 0x0010 has the low four bits
        // clear, which Windows reserves for its own use in system commands.
        EXPECT_EQ(menu->GetMenuItemID(items - 1), 0x0010u);
        EXPECT_EQ(menu->GetMenuString(items - 1), "&About Prisolt...");
        EXPECT_TRUE(DriveSystemCommand(w, 0x0010));
        EXPECT_TRUE(DriveClick(w, ID_HELP));
    });
    // Dialogs are recorded as they close: the main window opens first but stands last, because the
    // other two run and end inside it.
    ASSERT_EQ(driver->Dialogs().size(), 3u);
    EXPECT_EQ(driver->Dialogs()[0].templateId, IDD_ABOUTBOX);
    EXPECT_EQ(driver->Dialogs()[1].templateId, IDD_LARGE_TEXT);
    EXPECT_EQ(driver->Dialogs()[2].templateId, IDD_PRISOLT_DIALOG);
}

// The real start-up: the first argument after the program name is the profile to open.
TEST_F(AppTest, InitInstanceOpensTheFirstArgumentAndEndsWithTheWindow) {
    const std::string path = "/usr/share/color/icc/colord/sRGB.icc";
    // The first word is the program's name and the third must be left alone: commandLineFile is
    // checked below to be the second.
    app.SetCommandLine({"prisolt", path, "ignored.icc"});
    driver->AnswerDialog(IDD_PRISOLT_DIALOG).Run([&](CWnd& w) {
        EXPECT_EQ(app.m_pMainWnd, &w);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), path);
        EXPECT_EQ(static_cast<CPrisoltDlg&>(w).tagList.GetItemCount(),
                  int(LoadBE32(ReadFileBytes(path).data() + 128)));
        EXPECT_TRUE(GrabWindow(w, Screenshot("main_window")));
    });
    // InitInstance runs the whole window and then returns false, which in MFC means that no
    // message loop follows. The script presses no button, so the dialog is expected to end with
    // IDCANCEL.
    EXPECT_FALSE(app.InitInstance());
    EXPECT_EQ(app.commandLineFile, path);
    EXPECT_EQ(app.m_pszRegistryKey, "Tervane");
    ASSERT_EQ(driver->Dialogs().size(), 1u);
    EXPECT_EQ(driver->Dialogs()[0].result, IDCANCEL);
}

TEST_F(AppTest, LargeTextWindowShowsEveryLineEndingAsANewLine) {
    // One of each line ending. The pair \r\n must count as a single ending; handling its two
    // characters separately would add an empty line before "four".
    CLargeTextDlg window("one\ntwo\rthree\r\nfour", "Some Report Tag");
    driver->AnswerDialog(IDD_LARGE_TEXT).Run([&](CWnd& w) {
        EXPECT_EQ(w.GetWindowText(), "Some Report Tag");
        EXPECT_EQ(w.GetDlgItemText(kIdcLargeText), "one\r\ntwo\r\nthree\r\nfour");
        CEdit* edit = static_cast<CDialog&>(w).GetEdit(kIdcLargeText);
        ASSERT_NE(edit, nullptr);
        EXPECT_TRUE(edit->IsReadOnly());
        EXPECT_TRUE(edit->IsMultiLine());
    });
    window.DoModal();
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

// Paths may be longer than 256 characters; such a profile opens, and reading the controls for
// the number format neither prompts nor cuts the path.
TEST_F(AppTest, APathLongerThan256CharactersOpensAndSwitchesNumbers) {
    // Two names of 120 characters keep each below the usual 255-byte limit for one name. With the
    // slashes and "/long.icc" they come to 251, and the test folder's own path brings the total
    // past 256, which is asserted below.
    const std::string deep = folder + "/" + std::string(120, 'd') + "/" + std::string(120, 'e');
    std::filesystem::create_directories(deep);
    std::vector<uint8_t> bytes = BuildProfile({{"zzzz", XyzTagBytes(1, 1, 1)}});
    PutBE32(bytes, 132 + 4, 132);
    const std::string path = deep + "/long.icc";
    WriteFileBytes(path, bytes);
    ASSERT_GT(path.size(), 256u);
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        ASSERT_EQ(w.tagList.GetItemCount(), 1);
        ASSERT_TRUE(DriveClick(w, kIdcHexadecimal));
        EXPECT_EQ(w.numberFormat, 1);
        EXPECT_EQ(w.tagList.GetItemText(0, 2), "84");
        EXPECT_EQ(w.filePath, path);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), path);
        // The field shows the path cut in the middle with an ellipsis, as much as fits, and
        // the whole path as its tooltip; the file's name stays in view.
        auto* field = qobject_cast<QLabel*>(w.GetDlgItem(kIdcFilePath)->GetWidget());
        ASSERT_NE(field, nullptr);
        // The label's own text is what is drawn, while GetDlgItemText above still gives the whole
        // path; the two are meant to differ here.
        const QString shown = field->text();
        EXPECT_TRUE(shown.contains(QChar(0x2026))) << shown.toStdString();
        EXPECT_TRUE(shown.endsWith("long.icc")) << shown.toStdString();
        EXPECT_LE(QFontMetrics(field->font()).horizontalAdvance(shown),
                  field->contentsRect().width());
        EXPECT_EQ(field->toolTip().toStdString(), path);
    });
    EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
}

// A report text ends at its first NUL; what follows is not shown.
TEST_F(AppTest, LargeTextWindowEndsTheTextAtItsFirstNul) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // The lengths are spelled out because a string made from the bare literal would stop at its
    // NUL. The first holds 3 + 1 + 3 + 1 + 5 = 13 characters, the second 1 + 6 = 7. The third has
    // no NUL and keeps its final newline.
    const Case cases[] = {
        {std::string("one\ntwo\0three", 13), "one\r\ntwo"},
        {std::string("\0hidden", 7), ""},
        {"no nul\n", "no nul\r\n"},
    };
    for (const Case& c : cases) {
        CLargeTextDlg window(c.text, "Report");
        driver->AnswerDialog(IDD_LARGE_TEXT).Run([&](CWnd& w) {
            EXPECT_EQ(w.GetDlgItemText(kIdcLargeText), c.shown) << c.shown;
        });
        window.DoModal();
    }
}
