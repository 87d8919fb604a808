/*
 * Tests of the main window's Save As, Browse and Close paths, run against real files with scripted
 * dialog answers. A test writes or picks a source profile, opens it through RunMainWindow, and
 * acts inside the lambda while the window is up. Answers are queued on the shared driver before
 * the click that uses them, and are taken in the order they were queued. What the dialogs and
 * message boxes showed is read back from the driver's log, mostly after the window has closed.
 * Saved files are checked from outside the program's own reader, through raw big-endian fields,
 * Little CMS and an OpenSSL digest.
 */
#include <openssl/evp.h>

#include <algorithm>
#include <filesystem>
#include <set>

#include "model/encoding.h"
#include "model/md5.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"
#include "viewers/data_folder.h"

namespace {

// The format must hold exactly one conversion for an unsigned int, since nothing else is passed.
// snprintf cuts a result longer than 63 characters rather than overrunning the buffer.
std::string Printf(const char* format, unsigned value) {
    char text[64];
    std::snprintf(text, sizeof text, format, value);
    return text;
}

}  // namespace

TEST_F(AppTest, SaveAsWritesANewFileAndShowsIt) {
    struct Case {
        std::string source;
        uint32_t version;
    };
    const std::string v2 = WriteProfile(
        "v2.icc", BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x02100000));
    const std::string v4 = WriteProfile(
        "v4.icc", BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x04200000));
    for (const std::string& source :
         {v2, v4, std::string("/usr/share/color/icc/colord/sRGB.icc")}) {
        const std::vector<uint8_t> original = ReadFileBytes(source);
        const std::string target = folder + "/saved.icc";
        // Every round saves under the same name. Without the removal the second round would meet
        // an existing file, and an overwrite question would break the check for no message boxes.
        // Removing a file that is not there is no error.
        std::filesystem::remove(target);
        // The log must start empty in each round, because exactly one file dialog is expected
        // after it.
        driver->ClearLog();
        RunMainWindow(source, [&](CPrisoltDlg& w) {
            driver->AnswerFileDialog(target);
            ASSERT_TRUE(DriveClick(w, kIdcSaveAs));
            const std::vector<uint8_t> written = ReadFileBytes(target);
            // The ICC header takes 128 bytes and the tag count follows it, so the size is checked
            // before the count is read. A failed ASSERT here leaves only the lambda; the checks
            // after RunMainWindow still run.
            ASSERT_GT(written.size(), 128u) << source;
            EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), target);
            EXPECT_EQ(w.GetDlgItemText(1004), Printf("%u bytes", unsigned(written.size())));
            const uint32_t tags = LoadBE32(written.data() + 128);
            EXPECT_EQ(w.tagList.GetItemCount(), int(tags));
            // Tag entries start at byte 132, after the count, and take 12 bytes each: signature,
            // offset, size. Adding 4 picks the offset, so for i = 1 the value is read at 132 + 12
            // + 4 = 148 and must match column 2 in decimal.
            for (uint32_t i = 0; i < tags; ++i)
                EXPECT_EQ(w.tagList.GetItemText(int(i), 2),
                          Printf("%u", LoadBE32(written.data() + 132 + 12 * i + 4)));
            EXPECT_FALSE(w.HasUnsavedChanges());

            LcmsProfile lcms(target);
            ASSERT_NE(lcms.handle, nullptr) << source;
            // The two built sources lack both tags, so finding them here proves that the save
            // added them.
            EXPECT_TRUE(cmsIsTag(lcms.handle, cmsSigProfileDescriptionTag));
            EXPECT_TRUE(cmsIsTag(lcms.handle, cmsSigCopyrightTag));
            EXPECT_EQ(cmsGetEncodedICCversion(lcms.handle), LoadBE32(original.data() + 8));
            // Version 4: bytes 84-99 hold the MD5 digest of the file with flags, intent and
            // the identifier itself zeroed; version 2 keeps zeros there.
            std::vector<uint8_t> zeroed = written;
            // The digest is taken over a copy, so the bytes in written stay as saved for the
            // comparison below.
            for (size_t offset : {44, 64}) std::fill_n(zeroed.begin() + offset, 4, 0);
            std::fill_n(zeroed.begin() + 84, 16, 0);
            uint8_t digest[EVP_MAX_MD_SIZE];
            unsigned digestLength = 0;
            ASSERT_TRUE(EVP_Digest(zeroed.data(), zeroed.size(), digest, &digestLength, EVP_md5(),
                                   nullptr));
            // The limit is the last value below 0x04000000: 0x02100000 gives false and 0x04200000
            // gives true.
            const bool version4 = LoadBE32(original.data() + 8) > 0x3FFFFFF;
            // An MD5 digest is 16 bytes long, so only that much of the larger buffer is used.
            const std::vector<uint8_t> expectedId =
                version4 ? std::vector<uint8_t>(digest, digest + 16) : std::vector<uint8_t>(16, 0);
            EXPECT_EQ(std::vector<uint8_t>(written.begin() + 84, written.begin() + 100), expectedId)
                << source;
            EXPECT_EQ(w.GetDlgItemText(kIdcProfileId), ProfileIDToText(expectedId.data()));
            EXPECT_TRUE(GrabWindow(w, Screenshot("main_window_saved")));
        });
        EXPECT_EQ(ReadFileBytes(source), original) << "the source stays untouched";
        ASSERT_EQ(driver->FileDialogs().size(), 1u);
        const FileDialogRecord& dialog = driver->FileDialogs()[0];
        EXPECT_FALSE(dialog.open);
        EXPECT_EQ(dialog.title, "Save ICC Profile");
        EXPECT_EQ(dialog.defaultExtension, "icc");
        EXPECT_EQ(dialog.filter, "ICC Files (*.icc;*.icm)|*.icc;*.icm|All Files (*.*)|*.*||");
        // Only this bit is tested, so the dialog may carry other flags too.
        EXPECT_TRUE(dialog.flags & OFN_OVERWRITEPROMPT);
        EXPECT_TRUE(driver->MessageBoxes().empty()) << ::testing::PrintToString(BoxTexts());
    }
}

TEST_F(AppTest, SaveAsIntoAnUnwritableFolderShowsTheError) {
    const std::string source = WriteProfile(
        "v2.icc", BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x02100000));
    RunMainWindow(source, [&](CPrisoltDlg& w) {
        driver->AnswerFileDialog(folder + "/no/such/folder/out.icc");
        DriveClick(w, kIdcSaveAs);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), source);
        // The single tag shows that the list still describes the source, without the tags a save
        // would have added.
        EXPECT_EQ(w.tagList.GetItemCount(), 1);
        // Nothing was written and nothing edited: no changes to lose.
        EXPECT_FALSE(w.HasUnsavedChanges());
    });
    // Exactly one box also means that closing the window asked nothing about unsaved changes.
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    const MessageBoxRecord& box = driver->MessageBoxes()[0];
    EXPECT_EQ(box.caption, "Prisolt");
    EXPECT_EQ(box.text, "Error in writing a new profile. Errcode: -100.\n");
    // What refused the write and the system's reason.
    EXPECT_EQ(box.detail, "the folder does not exist: No such file or directory");
    EXPECT_EQ(box.icon, MB_ICONERROR);
    EXPECT_FALSE(box.hasOwner);
}

TEST_F(AppTest, SaveAsOfAFullTableWithoutCopyrightSaysWhy) {
    std::vector<std::string> signatures;
    for (int i = 0; i < kMaxTags; ++i) {
        char name[8];
        // A tag signature has four characters: i = 7 gives "t007". The remainder keeps the number
        // to three digits.
        std::snprintf(name, sizeof name, "t%03d", i % 1000);
        signatures.push_back(name);
    }
    signatures[0] = "desc";
    const std::string source = WriteProfile("full.icc", SmallProfile(signatures, 0x02100000));
    const std::string target = folder + "/saved.icc";
    RunMainWindow(source, [&](CPrisoltDlg& w) {
        ASSERT_EQ(w.tagList.GetItemCount(), kMaxTags);
        driver->AnswerFileDialog(target);
        DriveClick(w, kIdcSaveAs);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), source);
        EXPECT_FALSE(w.HasUnsavedChanges());
    });
    // The refusal must not leave an empty or partial file behind.
    EXPECT_FALSE(std::filesystem::exists(target));
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    const MessageBoxRecord& box = driver->MessageBoxes()[0];
    EXPECT_EQ(box.text, "Error in writing a new profile. Errcode: -1.\n");
    EXPECT_EQ(box.detail,
              "tag table: no room for the description and copyright tags a saved profile needs "
              "(at most 256 entries)");
    EXPECT_EQ(box.icon, MB_ICONERROR);
}

TEST_F(AppTest, CancelledDialogsChangeNothing) {
    const std::string source = WriteProfile(
        "v2.icc", BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x02100000));
    RunMainWindow(source, [&](CPrisoltDlg& w) {
        // One cancel is for Save As and the other for Browse, which is why the open dialog is
        // record 1 in the log below.
        driver->CancelFileDialog();
        driver->CancelFileDialog();
        DriveClick(w, kIdcSaveAs);
        DriveClick(w, kIdcBrowse);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), source);
        EXPECT_EQ(w.tagList.GetItemCount(), 1);
        EXPECT_TRUE(w.GetDlgItem(kIdcSaveAs)->IsWindowEnabled());
    });
    ASSERT_EQ(driver->FileDialogs().size(), 2u);
    const FileDialogRecord& open = driver->FileDialogs()[1];
    EXPECT_TRUE(open.open);
    EXPECT_EQ(open.title, "Open an ICC Profile");
    EXPECT_EQ(
        open.filter,
        "ICC Files (*.icm;*.icc)|*.icm;*.icc|Images "
        "(*.jpg;*.jpeg;*.jpe;*.png;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl)|*.jpg;*."
        "jpeg;*.jpe;*.png;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl|All Files (*.*)|*.*||");
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

TEST_F(AppTest, BrowseOpensAnotherProfile) {
    const std::string first = WriteProfile(
        "first.icc", BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x02100000));
    const std::string second = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    RunMainWindow(first, [&](CPrisoltDlg& w) {
        driver->AnswerFileDialog(second);
        driver->AnswerFileDialog(folder + "/missing.icc");
        DriveClick(w, kIdcBrowse);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), second);
        // Little CMS reads the same file on its own and gives the tag count to compare with.
        LcmsProfile lcms(second);
        EXPECT_EQ(w.tagList.GetItemCount(), int(cmsGetTagCount(lcms.handle)));
        // A failed open leaves the last profile shown, with its own path beside it.
        const std::string size = w.GetDlgItemText(kIdcSize);
        DriveClick(w, kIdcBrowse);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), second);
        EXPECT_EQ(w.GetDlgItemText(kIdcSize), size);
        EXPECT_EQ(w.tagList.GetItemCount(), int(cmsGetTagCount(lcms.handle)));
        EXPECT_TRUE(w.GetDlgItem(kIdcModify)->IsWindowVisible());
        EXPECT_TRUE(w.CanSaveAs());
    });
    // Each entry joins a box's caption and text with a bar. The one entry belongs to the missing
    // file; the first Browse raised no box.
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{"Prisolt|Error in reading ICC profile: " +
                                                    folder + "/missing.icc.\n"}));
}

TEST_F(AppTest, UnsavedChangesAreNotDroppedWithoutAsking) {
    const std::string source = WriteProfile(
        "v2.icc", BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x02100000));
    RunMainWindow(source, [&](CPrisoltDlg& w) {
        // The script for the header editor must be ready before Modify is clicked, as that click
        // opens it. The new CMM value is what makes the profile count as changed.
        driver->AnswerDialog(IDD_EDIT_HEADER).SetText(kIdcEditCmm, "LINO").Ok();
        driver->AnswerMessageBox(IDNO);   // Browse: keep the changes
        driver->AnswerMessageBox(IDNO);   // Close: keep them again
        driver->AnswerMessageBox(IDYES);  // Close from the end of the script: discard
        DriveClick(w, kIdcModify);
        ASSERT_TRUE(w.HasUnsavedChanges());
        DriveClick(w, kIdcBrowse);  // no file dialog follows the No
        EXPECT_EQ(w.profile.header.cmmType, MakeSignature("LINO"));
        DriveClick(w, IDCANCEL);
        // Answering No to the question on closing leaves the modal loop running.
        EXPECT_TRUE(w.IsModalRunning());
    });
    // The question comes before the file dialog, so a No means that the dialog never opens.
    EXPECT_TRUE(driver->FileDialogs().empty());
    ASSERT_EQ(driver->MessageBoxes().size(), 3u);
    for (const MessageBoxRecord& box : driver->MessageBoxes()) {
        EXPECT_EQ(box.text, kDiscardChangesText);
        EXPECT_EQ(box.buttons, MB_YESNO);
        EXPECT_EQ(box.defaultResult, IDNO) << "Enter keeps the changes";
    }
}

TEST_F(AppTest, SaveAsAddsTheDefaultExtension) {
    const std::string source = WriteProfile(
        "v2.icc", BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x02100000));
    RunMainWindow(source, [&](CPrisoltDlg& w) {
        driver->AnswerFileDialog(folder + "/plain");
        DriveClick(w, kIdcSaveAs);
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), folder + "/plain.icc");
    });
    // Opening the file from disk shows that the extension went into the real name and not just
    // into the text of the window.
    LcmsProfile lcms(folder + "/plain.icc");
    EXPECT_NE(lcms.handle, nullptr);
    EXPECT_TRUE(driver->MessageBoxes().empty());
}

// Save As onto a symbolic link writes the profile into the link's target and keeps the link;
// a name of the longest legal length saves; one longer says why it cannot.
TEST_F(AppTest, SaveAsThroughALinkAndWithLongNames) {
    const std::string source = WriteProfile(
        "v2.icc", BuildProfile({{"wtpt", XyzTagBytes(0.9642, 1, 0.8249)}}, 0x02100000));
    std::filesystem::create_directory(folder + "/real");
    const std::string target = folder + "/real/target.icc";
    // Three bytes cannot be a profile, so the size and signature checks below prove that this
    // content was replaced.
    WriteFileBytes(target, {1, 2, 3});
    const std::string link = folder + "/link.icc";
    // A relative link is resolved from the folder that holds the link, so this one leads to
    // target.icc in real.
    std::filesystem::create_symlink("real/target.icc", link);
    // With the extension this name has 254 characters and the next has 256, on either side of the
    // usual limit of 255 bytes for a file name.
    const std::string longName = folder + "/" + std::string(250, 'p') + ".icc";
    const std::string tooLong = folder + "/" + std::string(252, 'p') + ".icc";
    RunMainWindow(source, [&](CPrisoltDlg& w) {
        driver->AnswerFileDialog(link);
        ASSERT_TRUE(DriveClick(w, kIdcSaveAs));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), link);
        driver->AnswerFileDialog(longName);
        ASSERT_TRUE(DriveClick(w, kIdcSaveAs));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), longName);
        driver->AnswerFileDialog(tooLong);
        ASSERT_TRUE(DriveClick(w, kIdcSaveAs));
        // The click itself succeeds even though the save is refused, so the path still showing the
        // previous name is what tells the two apart.
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), longName);
        if (w.HasUnsavedChanges()) driver->AnswerMessageBox(IDYES);
    });
    EXPECT_TRUE(std::filesystem::is_symlink(link));
    const std::vector<uint8_t> written = ReadFileBytes(target);
    ASSERT_GT(written.size(), 128u);
    // Bytes 36 to 39 of an ICC header hold the signature "acsp", which marks the file as a
    // profile.
    EXPECT_EQ(LoadBE32(written.data() + 36), MakeSignature("acsp"));
    EXPECT_GT(ReadFileBytes(longName).size(), 128u);
    std::error_code error;
    // The name is too long for the system to look up, which would throw in the overload without an
    // error code. This one returns false.
    EXPECT_FALSE(std::filesystem::exists(tooLong, error));
    // Nothing but what was saved is left in the folders.
    std::set<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(folder + "/real"))
        names.insert(entry.path().filename());
    EXPECT_EQ(names, std::set<std::string>{"target.icc"});
    // The overwrite prompt of the existing link, then the refusal of the name too long.
    const auto& boxes = driver->MessageBoxes();
    // The refusal is searched for by its text because the log also holds the overwrite prompt.
    const auto refusal = std::find_if(boxes.begin(), boxes.end(), [](const MessageBoxRecord& b) {
        return b.text.starts_with("Error in writing");
    });
    // The iterator must be known to point at a box before it is dereferenced below.
    ASSERT_NE(refusal, boxes.end());
    EXPECT_EQ(refusal->text, "Error in writing a new profile. Errcode: -100.\n");
    EXPECT_TRUE(refusal->detail.starts_with("the file name is too long")) << refusal->detail;
    EXPECT_EQ(std::count_if(
                  boxes.begin(), boxes.end(),
                  [](const MessageBoxRecord& b) { return b.text.starts_with("Error in writing"); }),
              1);
}
