// The profile of an image in the main window: opened from the command line, the Browse
// dialog and a drop, edited, written into a copy of the image and opened again.
#include <filesystem>

#include "app/image_texts.h"
#include "app/main_menu.h"
#include "images/image_profile.h"
#include "tests/common/corpus.h"
#include "tests/images/corpus_profile.h"
#include "tests/images/image_samples.h"
#include "tests/ui/app_fixture.h"

namespace {

// Tests the main window on profiles embedded in images: opening them, writing an edited profile
// into an image and taking the profile out. The fixture reads one RGB profile from the corpus, and
// the tests embed it in small images made on the spot, so results can be compared with known
// bytes. File dialog answers are queued before the command that asks for them. After the window
// closes, the files are read again and the driver's log is checked for dialogs and message boxes.
// If the corpus profile is empty, the assertion in SetUp keeps the test body from running.
class ImageWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        rgb_ = ReadFileBytes(CorpusProfileOf("RGB "));
        ASSERT_FALSE(rgb_.empty()) << "corpus packages missing";
    }
    // The profile model itself counts the tags, so the tests need no fixed number and hold for
    // whichever RGB profile the corpus gives.
    int TagCountOf(const std::vector<uint8_t>& bytes) {
        iccProfileRW read;
        EXPECT_EQ(read.LoadFromMemory(bytes.data(), bytes.size()), kStatusOk);
        return read.tagCount;
    }
    std::vector<uint8_t> rgb_;
};

TEST_F(ImageWindowTest, ImagesOpenFromTheCommandLineAndByDrop) {
    const std::string jpeg = WriteProfile("photo.jpg", MakeJpeg(TestPixels(32, 24, 3), rgb_));
    const std::string png = WriteProfile("web.png", MakePng(TestPixels(16, 16, 3), rgb_));
    const std::string bare = WriteProfile("bare.webp", MakeWebP(TestPixels(8, 8, 3), {}));
    RunMainWindow(jpeg, [&](CPrisoltDlg& w) {
        const std::string base = "Prisolt";
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), jpeg);
        EXPECT_EQ(w.tagList.GetItemCount(), TagCountOf(rgb_));
        EXPECT_EQ(w.GetWindowText(), base + " - photo.jpg (profile embedded in a JPEG image)");
        EXPECT_TRUE(w.CanSaveIntoImage());
        EXPECT_TRUE(GrabWindow(w, Screenshot("main_window_jpeg_profile")));

        // This drop lands on the tag list; the later ones name no control.
        ASSERT_TRUE(DriveDropFiles(w, {png}, kIdcTagList));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), png);
        EXPECT_EQ(w.GetWindowText(), base + " - web.png (profile embedded in a PNG image)");
        EXPECT_EQ(w.ImageSource(), ImageFormat::Png);

        // An image without a profile leaves the image shown before.
        ASSERT_TRUE(DriveDropFiles(w, {bare}));
        // The JPEG and the PNG embed the same profile, so the tag count alone cannot tell them
        // apart; the path and the caption show that the PNG stayed.
        EXPECT_EQ(w.tagList.GetItemCount(), TagCountOf(rgb_));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), png);
        EXPECT_TRUE(w.CanSaveIntoImage());
        EXPECT_EQ(w.GetWindowText(), base + " - web.png (profile embedded in a PNG image)");

        // A profile file again: the caption names the file alone.
        const std::string profile = CorpusProfileOf("RGB ");
        ASSERT_TRUE(DriveDropFiles(w, {profile}));
        EXPECT_EQ(w.GetWindowText(),
                  base + " - " + std::filesystem::path(profile).filename().string());
        EXPECT_FALSE(w.CanSaveIntoImage());

        // The Browse dialog opens images as well.
        driver->AnswerFileDialog(jpeg);
        ASSERT_TRUE(DriveClick(w, kIdcBrowse));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), jpeg);
        EXPECT_EQ(w.ImageSource(), ImageFormat::Jpeg);
    });
    // The whole run shows one message box, for the image without a profile. The reason is kept
    // apart from the text, in the detail.
    EXPECT_EQ(BoxTexts(),
              (std::vector<std::string>{"Prisolt|Error in reading ICC profile: " + bare + ".\n"}));
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    EXPECT_EQ(driver->MessageBoxes()[0].detail, "The WebP image carries no embedded ICC profile.");
}

TEST_F(ImageWindowTest, EditedProfileIsSavedIntoACopyAndReopened) {
    const std::vector<uint8_t> original = MakeJpeg(TestPixels(40, 32, 3), rgb_, true);
    const std::string jpeg = WriteProfile("photo.jpg", original);
    const std::string copy = folder + "/photo-fixed.jpg";
    RunMainWindow(jpeg, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_EDIT_HEADER).SetText(kIdcEditCmm, "LINO").Ok();
        ASSERT_TRUE(DriveClick(w, kIdcModify));
        EXPECT_TRUE(w.HasUnsavedChanges());
        driver->AnswerFileDialog(copy);
        ASSERT_TRUE(DriveMenu(w, {"&File", "Save &into Image..."}));
        // After saving, the window works on the copy: the path, the caption and the unsaved mark
        // all follow it.
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), copy);
        EXPECT_FALSE(w.HasUnsavedChanges());
        EXPECT_EQ(w.GetWindowText(),
                  "Prisolt - photo-fixed.jpg (profile embedded in a JPEG image)");
    });
    ASSERT_EQ(driver->FileDialogs().size(), 1u);
    const FileDialogRecord& dialog = driver->FileDialogs()[0];
    // False marks a dialog for saving; the default extension and the filter follow the JPEG
    // source.
    EXPECT_FALSE(dialog.open);
    EXPECT_EQ(dialog.title, kSaveIntoImageTitle);
    EXPECT_EQ(dialog.defaultExtension, "jpg");
    EXPECT_EQ(dialog.initialDir, folder);
    EXPECT_EQ(dialog.filter,
              "JPEG Images (*.jpg;*.jpeg;*.jpe)|*.jpg;*.jpeg;*.jpe|All Files (*.*)|*.*||");
    EXPECT_TRUE(driver->MessageBoxes().empty());

    EXPECT_EQ(ReadFileBytes(jpeg), original) << "the original image is left alone";
    const std::vector<uint8_t> written = ReadFileBytes(copy);
    // Equal coefficients show that the image was not encoded again, and equal markers that the
    // data beside the profile was carried over.
    EXPECT_EQ(JpegCoefficients(written), JpegCoefficients(original));
    EXPECT_EQ(JpegOtherMarkers(written), JpegOtherMarkers(original));
    std::vector<uint8_t> embedded;
    ASSERT_TRUE(ExtractProfile(written, embedded).ok());
    iccProfileRW saved;
    ASSERT_EQ(saved.LoadFromMemory(embedded.data(), embedded.size()), kStatusOk);
    EXPECT_EQ(SignatureToText(saved.header.cmmType), "LINO");

    // A second main window reads the copy from disk, so the new value cannot come from the state
    // of the first.
    RunMainWindow(copy, [&](CPrisoltDlg& w) {
        EXPECT_EQ(w.GetDlgItemText(kIdcCmmType), "LINO");
        EXPECT_EQ(w.tagList.GetItemCount(), saved.tagCount);
    });
}

TEST_F(ImageWindowTest, SavingOverTheImageItselfReplacesItWhole) {
    const std::string png = WriteProfile("web.png", MakePng(TestPixels(16, 16, 3), rgb_));
    // Decoded before the save, because the same path is written over. The file's bytes must change
    // with the profile, so the pixels are compared instead.
    const Pixels pixels = DecodePng(ReadFileBytes(png));
    RunMainWindow(png, [&](CPrisoltDlg& w) {
        w.profile.header.renderingIntent = 1;
        driver->AnswerFileDialog(png);
        ASSERT_TRUE(DriveMenu(w, {"&File", "Save &into Image..."}));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), png);
    });
    EXPECT_EQ(DecodePng(ReadFileBytes(png)), pixels);
    std::vector<uint8_t> embedded;
    ASSERT_TRUE(ExtractProfile(ReadFileBytes(png), embedded).ok());
    iccProfileRW saved;
    ASSERT_EQ(saved.LoadFromMemory(embedded.data(), embedded.size()), kStatusOk);
    EXPECT_EQ(saved.header.renderingIntent, 1u);
    // No temporary is left beside it.
    size_t files = 0;
    // Counts files that end in .png or whose name begins with "web.png", so a leftover such as
    // "web.png.tmp" would make the count 2.
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder))
        files += entry.path().extension() == ".png" ||
                 entry.path().filename().string().find("web.png") == 0;
    EXPECT_EQ(files, 1u);
}

TEST_F(ImageWindowTest, ReadOnlyFormatsAndMismatchesRefuseWithAClearMessage) {
    if (!ImageFormatBuiltIn(ImageFormat::JpegXl)) GTEST_SKIP() << "this build reads no JPEG XL";
    const std::string jxl = WriteProfile("art.jxl", MakeJpegXl(TestPixels(8, 8, 3), rgb_));
    const std::string png = WriteProfile("web.png", MakePng(TestPixels(8, 8, 3), rgb_));
    const std::vector<uint8_t> pngBytes = ReadFileBytes(png);
    RunMainWindow(jxl, [&](CPrisoltDlg& w) {
        EXPECT_EQ(w.ImageSource(), ImageFormat::JpegXl);
        // The command is available even for a format that cannot be written; the refusal comes as
        // a message when it is chosen.
        EXPECT_TRUE(w.CanSaveIntoImage());
        // No file answer is queued: the refusal must come before a file dialog opens, as the count
        // of one at the end confirms.
        ASSERT_TRUE(DriveMenu(w, {"&File", "Save &into Image..."}));
        // A PNG takes RGB profiles only.
        ASSERT_TRUE(DriveDropFiles(w, {png}));
        // Changing the header field is enough for the PNG to refuse the profile; the tags stay as
        // they were.
        w.profile.header.colorSpace = 0x434D594B;  // 'CMYK'
        driver->AnswerFileDialog(folder + "/copy.png");
        ASSERT_TRUE(DriveMenu(w, {"&File", "Save &into Image..."}));
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), png);
        // Puts back 'RGB ': 0x52 is R, 0x47 is G, 0x42 is B and 0x20 is a blank.
        w.profile.header.colorSpace = 0x52474220;
    });
    EXPECT_FALSE(std::filesystem::exists(folder + "/copy.png"));
    EXPECT_EQ(ReadFileBytes(png), pngBytes);
    const std::vector<MessageBoxRecord>& boxes = driver->MessageBoxes();
    ASSERT_EQ(boxes.size(), 2u);
    for (const MessageBoxRecord& box : boxes) EXPECT_EQ(box.text, kImageWriteFailedText);
    EXPECT_EQ(boxes[0].detail,
              "A profile cannot be written into a JPEG XL image without re-encoding its pixels; "
              "only JPEG, PNG, TIFF and WebP images can be written.");
    EXPECT_EQ(boxes[1].detail.rfind("The profile does not fit the PNG image.", 0), 0u)
        << boxes[1].detail;
    EXPECT_EQ(boxes[1].icon, MB_ICONERROR);
    EXPECT_EQ(driver->FileDialogs().size(), 1u) << "no dialog for the read-only format";
}

TEST_F(ImageWindowTest, RemoveProfileWritesAnUntaggedCopyAndSaysWhyItCannot) {
    const std::vector<uint8_t> original = MakeJpeg(TestPixels(40, 32, 3), rgb_, true);
    const std::string jpeg = WriteProfile("photo.jpg", original);
    const std::string copy = folder + "/photo-untagged.jpg";
    const std::string nowhere = folder + "/no such folder/photo.jpg";
    RunMainWindow(jpeg, [&](CPrisoltDlg& w) {
        // The window stays on the original after the copy is written, unlike saving into an image,
        // which moves it to the copy.
        driver->AnswerFileDialog(copy);
        ASSERT_TRUE(DriveMenu(w, {"&File", "Re&move Profile from Image..."}));
        // The window keeps the profile it read.
        EXPECT_EQ(w.GetDlgItemText(kIdcFilePath), jpeg);
        EXPECT_EQ(w.tagList.GetItemCount(), TagCountOf(rgb_));
        driver->AnswerFileDialog(nowhere);
        ASSERT_TRUE(DriveMenu(w, {"&File", "Re&move Profile from Image..."}));
    });
    // Both attempts get as far as the file dialog; the second fails afterwards, when the file is
    // to be written.
    ASSERT_EQ(driver->FileDialogs().size(), 2u);
    EXPECT_EQ(driver->FileDialogs()[0].title, kRemoveFromImageTitle);
    EXPECT_EQ(driver->FileDialogs()[0].initialDir, folder);
    EXPECT_EQ(ReadFileBytes(jpeg), original) << "the original image is left alone";
    const std::vector<uint8_t> written = ReadFileBytes(copy);
    std::vector<uint8_t> none;
    // The exact status is checked, so a copy that failed to read for another reason would not
    // pass.
    EXPECT_EQ(ExtractProfile(written, none).status, kStatusImageNoProfile);
    EXPECT_EQ(JpegCoefficients(written), JpegCoefficients(original));
    EXPECT_EQ(JpegOtherMarkers(written), JpegOtherMarkers(original));
    EXPECT_EQ(DecodeJpeg(written), DecodeJpeg(original));

    EXPECT_FALSE(std::filesystem::exists(nowhere));
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    const MessageBoxRecord& box = driver->MessageBoxes()[0];
    EXPECT_EQ(box.text, kImageStripFailedText);
    // The detail names the path first and then the cause, while the text above it stays the same
    // general sentence.
    EXPECT_EQ(box.detail, nowhere + ": The file cannot be written. (the folder does not exist)");
}

}  // namespace
