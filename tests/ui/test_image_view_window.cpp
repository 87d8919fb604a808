// The image window, driven as a user drives it: View > Image on an image's profile, the ways of
// seeing, a proof with its gamut warning, the picker under the pointer, zoom by wheel and keys,
// the display's profile, and a photo much larger than the view. What it paints is checked
// against Little CMS transforming the decoded pixels in the test.
#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QWheelEvent>
#include <QtTest/QTest>

#include "app/main_menu.h"
#include "colour/evaluation_profile.h"
#include "colour/lcms_handles.h"
#include "model/profile_edit.h"
#include "model/signature_names.h"
#include "tests/common/corpus.h"
#include "tests/images/image_samples.h"
#include "tests/ui/app_fixture.h"
#include "viewers/image_dlg.h"

namespace {

// Compares base names only and returns the first match. The empty string means no match, and SetUp
// turns that into a failed assertion instead of letting a test run without its profiles.
std::string CorpusPathNamed(const std::string& name) {
    for (const std::string& path : CorpusProfiles()) {
        if (BaseName(path) == name) return path;
    }
    return {};
}

// Little CMS's own rendering of the decoded samples, made here.
std::vector<uint8_t> LcmsRendered(const DecodedImage& image, const std::vector<uint8_t>& source,
                                  const std::vector<uint8_t>& output,
                                  const std::vector<uint8_t>& proof, cmsUInt32Number flags,
                                  int intent = INTENT_PERCEPTUAL) {
    // No source bytes: Little CMS's own sRGB, as the untagged view assumes.
    LcmsProfileHandle from(
        source.empty() ? cmsCreate_sRGBProfile()
                       : cmsOpenProfileFromMem(source.data(), cmsUInt32Number(source.size())));
    // An empty output means sRGB too, so a test that sets no display profile passes {} here.
    LcmsProfileHandle to(
        output.empty() ? cmsCreate_sRGBProfile()
                       : cmsOpenProfileFromMem(output.data(), cmsUInt32Number(output.size())));
    // A null device selects the plain transform below; only a call that passes proof bytes gets a
    // proofing transform.
    LcmsProfileHandle device(
        proof.empty() ? nullptr
                      : cmsOpenProfileFromMem(proof.data(), cmsUInt32Number(proof.size())));
    // The intent parameter governs the way from source to output, while the proofing step is fixed
    // at relative colorimetric. Little CMS simulates the device only when flags holds
    // cmsFLAGS_SOFTPROOFING, so callers that pass proof bytes must pass that flag as well.
    LcmsTransformHandle transform(
        device
            ? cmsCreateProofingTransform(from.get(), TYPE_RGB_8, to.get(), TYPE_RGB_8, device.get(),
                                         intent, INTENT_RELATIVE_COLORIMETRIC, flags)
            : cmsCreateTransform(from.get(), TYPE_RGB_8, to.get(), TYPE_RGB_8, intent, flags));
    // Three bytes per pixel with no row padding: 320 x 200 gives 192,000 bytes. The size_t cast
    // comes first so that the product is not computed in 32 bits. If no transform could be made,
    // the buffer is returned as zeros, which a comparison with a real picture then reports.
    std::vector<uint8_t> out(size_t(image.width) * image.height * 3);
    if (transform) {
        // The count is in pixels, not bytes, and TYPE_RGB_8 reads the decoded samples as tightly
        // packed 8-bit RGB.
        cmsDoTransform(transform.get(), image.samples.data(), out.data(),
                       cmsUInt32Number(image.width * image.height));
    }
    return out;
}

// Takes a point in the window's logical coordinates and scales it to the grabbed image, which may
// hold more pixels than the window has units. A grab 1600 wide of a window 800 wide has scale 2,
// so point (100, 50) reads pixel (200, 100). The width's ratio serves both axes.
std::array<int, 3> PixelAt(const QImage& image, const QWidget& window, QPoint point) {
    const double scale = double(image.width()) / window.width();
    const QColor c = image.pixelColor(QPoint(int(point.x() * scale), int(point.y() * scale)));
    return {c.red(), c.green(), c.blue()};
}

// Rows follow each other without padding, so pixel (2, 1) of a picture 320 wide starts at byte
// (320 + 2) * 3 = 966. Nothing checks the range: x and y must lie inside the picture, as those
// from PixelUnder do here.
std::array<int, 3> RenderedAt(const RenderedImage& rendered, uint32_t x, uint32_t y) {
    const uint8_t* p = rendered.rgb.data() + (size_t(y) * rendered.width + x) * 3;
    return {p[0], p[1], p[2]};
}

// sendEvent delivers the event before it returns, so a test can check the picker's lines right
// after the call.
void MoveMouse(QWidget& widget, QPoint at) {
    QMouseEvent move(QEvent::MouseMove, QPointF(at), widget.mapToGlobal(QPointF(at)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&widget, &move);
}

// Qt counts wheel turns in eighths of a degree, and 120 is one notch of a common mouse. Positive
// steps turn the wheel away from the user, which zooms in here.
void TurnWheel(QWidget& widget, QPoint at, int steps) {
    QWheelEvent wheel(QPointF(at), widget.mapToGlobal(QPointF(at)), QPoint(),
                      QPoint(0, 120 * steps), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase,
                      false);
    QApplication::sendEvent(&widget, &wheel);
}

class ImageViewWindowTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        wide_ = ReadFileBytes(CorpusPathNamed("ProPhotoRGB.icc"));
        adobe_ = ReadFileBytes(CorpusPathNamed("AdobeRGB1998.icc"));
        printer_ = CorpusPathNamed("ps_cmyk.icc");
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests may rely on
        // all three being filled.
        ASSERT_FALSE(wide_.empty() || adobe_.empty() || printer_.empty())
            << "the corpus packages of scripts/install-deps.sh are not installed";
    }
    std::vector<uint8_t> wide_, adobe_;
    // Kept as a path, unlike the two above, because the answer to the file dialog is a path; the
    // first test reads the bytes itself.
    std::string printer_;
};

}  // namespace

// One window goes through all the steps, and each starts from the state the last one left: the
// zoom steps, for example, run with the proof and its gamut warning still on.
TEST_F(ImageViewWindowTest, ShowsThePhotoAsTaggedUntaggedAndProofedWithItsGamutAndPicksPixels) {
    const std::string jpeg = WriteProfile("photo.jpg", MakeJpeg(TestPixels(320, 200, 3, 3), wide_));
    const std::vector<uint8_t> printer = ReadFileBytes(printer_);
    RunMainWindow(jpeg, [&](CPrisoltDlg& w) {
        const std::vector<uint8_t> inMemory = EvaluationBytes(w.profile);
        // The answer is queued before DriveMenu opens the window, and its steps run while the
        // window shows. An ASSERT that fails inside the lambda leaves only the lambda.
        driver->AnswerDialog(IDD_IMAGE_VIEW)
            .Run([&](CWnd& window) {
                auto& view = static_cast<CImageDlg&>(window);
                EXPECT_EQ(window.GetWindowText(), "Image - photo.jpg");
                ASSERT_EQ(view.decoded.fullWidth, 320u);
                ASSERT_EQ(view.decoded.width, 320u) << "the photo fits the view unshrunk";
                // The profile being edited describes the pixels.
                EXPECT_EQ(view.settings.sourceProfile, inMemory);
                EXPECT_EQ(view.rendered.rgb, LcmsRendered(view.decoded, inMemory, {}, {}, 0));
                EXPECT_EQ(window.GetDlgItemText(kIdcImageZoomText), "Fit (100%)");
                EXPECT_EQ(window.GetDlgItemText(kIdcImageStatus), "");

                // What is painted is what was rendered, pixel for pixel at 100%.
                const std::string shot = Screenshot("image_window_as_tagged");
                ASSERT_TRUE(GrabWindow(window, shot));
                const QImage picture(QString::fromStdString(shot));
                const CRect area = view.ImageArea();
                const QPoint middle((area.left + area.right) / 2, (area.top + area.bottom) / 2);
                const auto under = PixelUnder(view.geometry, middle.x(), middle.y());
                // PixelUnder gives no value when the point is off the picture, so this must hold
                // before under is dereferenced below and in the picker's check.
                ASSERT_TRUE(under.has_value());
                EXPECT_EQ(PixelAt(picture, *window.GetWidget(), middle),
                          RenderedAt(view.rendered, under->first, under->second));

                // The picker reads the pixel under the pointer.
                MoveMouse(*window.GetWidget(), middle);
                // A second renderer, built from the view's current settings, gives the expected
                // reading, so this checks that the window picks the right pixel and shows its
                // lines, not the colour arithmetic.
                ImageRenderer reader(view.decoded.model, view.decoded.bitsPerSample,
                                     view.decoded.profile, view.settings);
                const std::vector<std::string> expected =
                    PixelReadingLines(reader.Read(view.decoded, under->first, under->second));
                EXPECT_EQ(view.pickerLines, expected);
                CListBox* picker = view.GetListBox(kIdcImagePicker);
                ASSERT_NE(picker, nullptr);
                ASSERT_EQ(picker->GetCount(), int(expected.size()));
                EXPECT_EQ(picker->GetText(1), expected[1]);

                // Untagged: the same samples taken as sRGB.
                ASSERT_TRUE(DriveSelectCombo(window, kIdcImageMode, 1));
                EXPECT_EQ(view.rendered.rgb, LcmsRendered(view.decoded, {}, {}, {}, 0));
                ASSERT_TRUE(GrabWindow(window, Screenshot("image_window_untagged")));

                // Proof for a press, which asks for its profile.
                driver->AnswerFileDialog(printer_);
                ASSERT_TRUE(DriveSelectCombo(window, kIdcImageMode, 2));
                EXPECT_EQ(view.settings.mode, ViewMode::Proof);
                EXPECT_EQ(window.GetDlgItemText(kIdcImageProofName), "ps_cmyk.icc");
                EXPECT_EQ(view.rendered.rgb,
                          LcmsRendered(view.decoded, inMemory, {}, printer, cmsFLAGS_SOFTPROOFING));
                ASSERT_TRUE(DriveClick(window, kIdcImageGamutWarning));
                EXPECT_TRUE(view.settings.gamutWarning);
                // Alarm codes are 16 bits per channel, so 0xFFFF comes out as 255 in the 8-bit
                // picture. They are global to Little CMS and must be set before the expected
                // picture is rendered.
                cmsUInt16Number green[cmsMAXCHANNELS] = {0, 0xFFFF, 0};
                cmsSetAlarmCodes(green);
                EXPECT_EQ(view.rendered.rgb,
                          LcmsRendered(view.decoded, inMemory, {}, printer,
                                       cmsFLAGS_SOFTPROOFING | cmsFLAGS_GAMUTCHECK));
                // Equal pictures alone would also pass if no colour were out of the press's gamut;
                // counting pure green pixels shows that the warning marked something.
                size_t marked = 0;
                for (size_t i = 0; i < view.rendered.rgb.size(); i += 3) {
                    marked += view.rendered.rgb[i] == 0 && view.rendered.rgb[i + 1] == 255 &&
                              view.rendered.rgb[i + 2] == 0;
                }
                EXPECT_GT(marked, 0u);
                ASSERT_TRUE(GrabWindow(window, Screenshot("image_window_proof_gamut_warning")));
                // The pointer is moved again so that the picker reads the pixel under the proof
                // settings.
                MoveMouse(*window.GetWidget(), middle);
                ASSERT_EQ(view.pickerLines.size(), 6u);
                // rfind with position 0 looks only at the start of the string, so this tests the
                // prefix and leaves the numbers open.
                EXPECT_EQ(view.pickerLines[3].rfind("Lab proofed ", 0), 0u);

                // Zoom: the wheel steps about the pointer, + and - about the middle, Ctrl+0 fits.
                TurnWheel(*window.GetWidget(), middle, 1);
                EXPECT_EQ(window.GetDlgItemText(kIdcImageZoomText), "150%");
                QTest::keyClick(window.GetWidget(), Qt::Key_Plus);
                EXPECT_EQ(window.GetDlgItemText(kIdcImageZoomText), "200%");
                // Three steps down from 200% pass 150% and 100% and end at 67%.
                QTest::keyClick(window.GetWidget(), Qt::Key_Minus);
                QTest::keyClick(window.GetWidget(), Qt::Key_Minus);
                QTest::keyClick(window.GetWidget(), Qt::Key_Minus);
                EXPECT_EQ(window.GetDlgItemText(kIdcImageZoomText), "67%");
                ASSERT_TRUE(GrabWindow(window, Screenshot("image_window_zoomed_out")));
                QTest::keyClick(window.GetWidget(), Qt::Key_0, Qt::ControlModifier);
                EXPECT_EQ(window.GetDlgItemText(kIdcImageZoomText).rfind("Fit (", 0), 0u);
            })
            .Cancel();
        ASSERT_TRUE(DriveMenu(w, {"&View", "&Image..."}));
    });
    EXPECT_TRUE(driver->Problems().empty());
}

TEST_F(ImageViewWindowTest, ALargePhotoIsDecodedAtTheViewsSizeAndShownOnTheDisplaysProfile) {
    // 6000 x 4000: 24 megapixels, 72 MB of samples at full size.
    const std::string jpeg =
        WriteProfile("large.jpg", MakeJpeg(TestPixels(6000, 4000, 3, 1), adobe_));
    // Set before the main window runs, so that the image window finds the display's profile when
    // it opens.
    driver->SetDisplayProfile(wide_);
    RunMainWindow(jpeg, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_IMAGE_VIEW)
            .Run([&](CWnd& window) {
                auto& view = static_cast<CImageDlg&>(window);
                const CRect area = view.ImageArea();
                ASSERT_EQ(view.decoded.fullWidth, 6000u);
                // fullWidth keeps the file's size while width and height are those of the decoded
                // samples. For an area of 800 x 600 the samples may take at most 1,440,000 bytes,
                // against 72,000,000 at full size.
                EXPECT_LE(view.decoded.width, uint32_t(area.Width()));
                EXPECT_LE(view.decoded.height, uint32_t(area.Height()));
                EXPECT_LE(view.decoded.samples.size(), size_t(area.Width()) * area.Height() * 3);
                EXPECT_EQ(view.rendered.rgb,
                          LcmsRendered(view.decoded, view.settings.sourceProfile, wide_, {}, 0));
                EXPECT_EQ(view.settings.outputProfile, wide_);
                EXPECT_EQ(window.GetDlgItemText(kIdcImageZoomText).rfind("Fit (", 0), 0u);
                ASSERT_TRUE(GrabWindow(window, Screenshot("image_window_large_photo")));
                // Zooming to 100% decodes more, never past the view's bound.
                for (int i = 0; i < 8; ++i) QTest::keyClick(window.GetWidget(), Qt::Key_Plus);
                EXPECT_LE(view.decoded.width, kMaxViewSide);
                EXPECT_LE(view.decoded.height, kMaxViewSide);
                // A width beyond the view's area shows that zooming decoded the photo again at a
                // larger size, rather than stretching the first, smaller samples.
                EXPECT_GT(view.decoded.width, uint32_t(area.Width()));
            })
            .Cancel();
        ASSERT_TRUE(DriveMenu(w, {"&View", "&Image..."}));
    });
    EXPECT_TRUE(driver->Problems().empty());
}

// An edit of the profile in the main window shows at once: the picture is rendered from the
// edited profile's bytes, not from the profile the file carries.
TEST_F(ImageViewWindowTest, AnEditOfTheProfileShowsInThePicture) {
    const std::string jpeg = WriteProfile("edited.jpg", MakeJpeg(TestPixels(120, 80, 3, 5), wide_));
    RunMainWindow(jpeg, [&](CPrisoltDlg& w) {
        // The red colorant moved to sRGB's red, adapted to D50.
        ASSERT_EQ(EditPutTag(w.profile, MakeSignature("rXYZ"), XyzTagBytes(0.4361, 0.2225, 0.0139)),
                  kStatusOk);
        // Taken after the edit and before the window opens, so these are the bytes the view should
        // use as its source.
        const std::vector<uint8_t> edited = EvaluationBytes(w.profile);
        // Were the bytes unchanged, the checks below could not tell the edited profile from the
        // embedded one.
        ASSERT_NE(edited, wide_);
        driver->AnswerDialog(IDD_IMAGE_VIEW)
            .Run([&](CWnd& window) {
                auto& view = static_cast<CImageDlg&>(window);
                // The decoded image still carries the file's own profile; the edit reaches the
                // picture only through settings.sourceProfile.
                EXPECT_EQ(view.decoded.profile, wide_);
                EXPECT_EQ(view.settings.sourceProfile, edited);
                const std::vector<uint8_t> asEdited = LcmsRendered(view.decoded, edited, {}, {}, 0);
                EXPECT_EQ(view.rendered.rgb, asEdited);
                // Shows that the edit changes the pixels of this photo, so the match above could
                // not have come from the embedded profile.
                EXPECT_NE(view.rendered.rgb, LcmsRendered(view.decoded, wide_, {}, {}, 0));
            })
            .Cancel();
        ASSERT_TRUE(DriveMenu(w, {"&View", "&Image..."}));
    });
    EXPECT_TRUE(driver->Problems().empty());
}
