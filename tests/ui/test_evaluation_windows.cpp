// The evaluation windows opened from the main window on the profile in memory: the gamut
// view, the colour calculator and the round-trip report.
#include <QCoreApplication>
#include <QHelpEvent>
#include <QImage>
#include <QKeyEvent>
#include <QPalette>
#include <QToolTip>
#include <QWidget>
#include <filesystem>

#include "app/evaluation_commands.h"
#include "colour/gamut.h"
#include "colour/lcms_handles.h"
#include "colour/round_trip.h"
#include "reports/large_text_dlg.h"
#include "resources/ids_evaluation.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"
#include "viewers/colour_calc_dlg.h"
#include "viewers/gamut_dlg.h"

// Follows one window through its states in order: the xy plot as opened, a resize, the a*b* slice
// at a typed lightness, an emptied lightness field and another intent. Each step starts from what
// the previous one left, so their order matters.
TEST_F(AppTest, GamutViewShowsTheProfileAndTheReferenceSpaces) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The steps are given to the driver before the command below opens the window, because
        // they have to be waiting when its modal loop starts. Queued after DriveSystemCommand,
        // they would come too late to answer it.
        driver->AnswerDialog(IDD_GAMUT_VIEW)
            .Run([&](CWnd& window) {
                // The cast is unchecked. It holds because these steps are tied to IDD_GAMUT_VIEW,
                // the template the gamut view opens with.
                auto& gamut = static_cast<CGamutDlg&>(window);
                ASSERT_TRUE(gamut.profileGamut.ok) << gamut.profileGamut.reason;
                ASSERT_EQ(gamut.figureLines.size(), 1 + kReferenceSpaces.size());
                // rfind with start position 0 can match only at the beginning, so a result of 0
                // means the line starts with this text. The same idiom is used throughout these
                // tests.
                EXPECT_EQ(gamut.figureLines[0].rfind("srgb.icc (Media-Relative Colorimetric): ", 0),
                          0u);
                // The profile is sRGB itself: it covers all of the sRGB reference.
                EXPECT_NE(gamut.figureLines[1].find("sRGB: "), std::string::npos);
                EXPECT_NE(gamut.figureLines[1].find("covers 100.0% of it"), std::string::npos);
                CListBox* list = gamut.GetListBox(kIdcGamutFigures);
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(list->GetCount(), int(gamut.figureLines.size()));
                // The xy outline of a three-primary RGB space is a triangle, so the outline holds
                // exactly its three corners.
                EXPECT_EQ(gamut.profileGamut.xyOutline.size(), 3u);
            })
            .Grab(Screenshot("gamut_view_xy"))
            .Run([&](CWnd& window) {
                // The plot takes the room a user gives the window; Close keeps to its corner.
                auto& gamut = static_cast<CGamutDlg&>(window);
                // The sizes and the button's place are taken before the resize, so the checks
                // measure growth against this window and do not depend on fixed pixel values.
                QWidget* widget = window.GetWidget();
                const QSize base = widget->size();
                const int plot = gamut.plotWidth;
                const QRect close = window.GetDlgItem(IDOK)->GetWidget()->geometry();
                widget->resize(base + QSize(200, 100));
                // Layout and paint work can still be queued after resize, so the pending events
                // are run before anything is measured.
                QCoreApplication::processEvents();
                // The whole 200 pixels of extra width go to the plot, while the Close button moves
                // by the full growth in both directions.
                EXPECT_EQ(gamut.plotWidth, plot + 200);
                EXPECT_EQ(window.GetDlgItem(IDOK)->GetWidget()->geometry().topLeft(),
                          close.topLeft() + QPoint(200, 100));
                GrabWindow(window, Screenshot("gamut_view_grown"));
                // Back to the opening size, so that the later pictures and steps see the window as
                // a user first gets it.
                widget->resize(base);
                QCoreApplication::processEvents();
            })
            .SelectCombo(kIdcGamutPlotKind, kPlotKindAbSlice)
            .SetText(kIdcGamutLightness, "70")
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                EXPECT_EQ(gamut.plotKind, kPlotKindAbSlice);
                EXPECT_EQ(gamut.lightness, 70);
                // A slice must exist at the lightness typed, otherwise the a*b* plot would have no
                // outline to draw for 70.
                EXPECT_FALSE(SliceAt(gamut.profileGamut.slices, 70).empty());
            })
            .SetText(kIdcGamutLightness, "")
            .Run([&](CWnd& window) { EXPECT_EQ(static_cast<CGamutDlg&>(window).lightness, 70); })
            .Grab(Screenshot("gamut_view_ab"))
            .SelectCombo(kIdcGamutIntent, 0)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                EXPECT_EQ(gamut.profileGamut.intent, 0);
                // "srgb.icc " is 9 characters long, so the intent's name must start at index 9.
                // This shows that the figure lines were written again for the new intent and not
                // just the stored result.
                EXPECT_EQ(gamut.figureLines[0].find("(Perceptual)"), 9u);
            })
            .Ok();
        // The command runs the window with all the steps above and comes back once the final Ok
        // has closed it.
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamutView));
    });
}

// The second profile has the same bytes as the first, so the test turns on which data is read and
// how many lines are shown, not on the figures.
TEST_F(AppTest, GamutViewComparesWithTheSecondProfileAsReadWhenChosen) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    const std::string second = WriteProfile("second.icc", SrgbBytes());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_GAMUT_VIEW)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                // An ASSERT, since without a second profile the remaining checks say nothing about
                // it. It leaves just this lambda: the steps that follow still run and close the
                // window.
                ASSERT_TRUE(gamut.SetSecondProfile(second));
                EXPECT_TRUE(gamut.secondGamut.ok) << gamut.secondGamut.reason;
                EXPECT_EQ(gamut.secondName, "second.icc");
                // The second profile adds its own line: one for each of the two profiles, then the
                // reference spaces.
                EXPECT_EQ(gamut.figureLines.size(), 2 + kReferenceSpaces.size());
                // Computing again for another intent takes the bytes read, not the file.
                std::filesystem::remove(second);
            })
            .SelectCombo(kIdcGamutIntent, 0)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                // The file is gone by now, so a good result with the new intent can come only from
                // bytes kept in memory.
                EXPECT_TRUE(gamut.secondGamut.ok) << gamut.secondGamut.reason;
                EXPECT_EQ(gamut.secondGamut.intent, 0);
                EXPECT_EQ(gamut.figureLines.size(), 2 + kReferenceSpaces.size());
            })
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamutView));
    });
}

TEST_F(AppTest, CalculatorAnswersForEveryIntentInBothDirections) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_COLOUR_CALCULATOR)
            .SetText(kIdcCalcInput, "1, 0, 0")
            .Click(kIdcCalcCalculate)
            .Run([&](CWnd& window) {
                auto& calc = static_cast<CColourCalcDlg&>(window);
                // One row for each of the four ICC intents. Row 1 is read below, and its text
                // confirms that it is the media-relative one.
                ASSERT_EQ(calc.rows.size(), 4u);
                // sRGB red in D50 Lab, as every colour engine gives it.
                EXPECT_NEAR(calc.rows[1].lab[0], 54.29, 0.05);
                EXPECT_NEAR(calc.rows[1].lab[1], 80.80, 0.1);
                EXPECT_NEAR(calc.rows[1].lab[2], 69.89, 0.1);
                EXPECT_EQ(calc.GetListBox(kIdcCalcResults)->GetCount(), 4);
                // The text is compared up to the first decimal digit, so 54.29 matches without
                // fixing the digits after it.
                EXPECT_EQ(calc.rows[1].text.rfind("Media-Relative Colorimetric: L* 54.2", 0), 0u);
            })
            .Grab(Screenshot("colour_calculator"))
            .SelectCombo(kIdcCalcDirection, kDirectionLabToDevice)
            .SetText(kIdcCalcInput, "100, 0, 0")
            .Click(kIdcCalcCalculate)
            .Run([&](CWnd& window) {
                auto& calc = static_cast<CColourCalcDlg&>(window);
                ASSERT_FALSE(calc.rows.empty());
                // L* 100 with a* and b* at 0 is the white of the PCS, which an RGB profile reaches
                // with all channels full. The four decimals also pin the format of the answer.
                EXPECT_NE(calc.rows[0].text.find("1.0000, 1.0000, 1.0000"), std::string::npos)
                    << calc.rows[0].text;
            })
            .SetText(kIdcCalcInput, "100, 0")
            .Click(kIdcCalcCalculate)
            .Cancel();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmColourCalculator));
    });
    // Two numbers where three are needed: one box that says so.
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    // The count of one also shows that the two earlier calculations raised no box. It is asserted
    // first because element 0 is read here.
    EXPECT_EQ(driver->MessageBoxes()[0].text, "Please enter 3 numbers.");
}

TEST_F(AppTest, RoundTripReportShowsTheProfileInMemory) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_LARGE_TEXT)
            .Run([&](CWnd& window) {
                EXPECT_EQ(window.GetWindowText(), "Round-Trip Accuracy");
                const std::string text = window.GetDlgItemText(kIdcLargeText);
                // The report opens with the heading that RoundTripReportText puts above the first
                // text.
                EXPECT_EQ(text.rfind("Profile in memory", 0), 0u);
                EXPECT_NE(text.find("Media-Relative Colorimetric"), std::string::npos);
                EXPECT_NE(text.find("device -> PCS -> device: 1331 points"), std::string::npos);
            })
            .Grab(Screenshot("round_trip_report"))
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmRoundTrip));
    });
}

TEST_F(AppTest, EvaluationWithoutAProfileSaysSo) {
    // No answer is queued for the gamut view, because without a profile the command ends in a
    // message box. The command still counts as handled, so the call returns true.
    RunMainWindow("", [&](CPrisoltDlg& w) { EXPECT_TRUE(DriveSystemCommand(w, kIdmGamutView)); });
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    EXPECT_EQ(driver->MessageBoxes()[0].text, kNothingToEvaluateText);
}

TEST(RoundTripReportText, AddsTheFileAsOpenedOnlyWhenItDiffers) {
    // Equal texts are shown once, without a second heading.
    EXPECT_EQ(RoundTripReportText("a\n", "a\n"), "Profile in memory\na\n");
    // When the texts differ, a blank line separates the two parts, and each part has its own
    // heading.
    EXPECT_EQ(RoundTripReportText("a\n", "b\n"), "Profile in memory\na\n\nFile as opened\nb\n");
    // An empty second text means there is nothing to compare with. It adds no heading, although it
    // differs from the first.
    EXPECT_EQ(RoundTripReportText("a\n", ""), "Profile in memory\na\n");
}

// Enter in the L* field draws the slice at the lightness typed and leaves the window open.
TEST_F(AppTest, EnterInTheLightnessFieldAppliesItAndKeepsTheWindow) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_GAMUT_VIEW)
            .SelectCombo(kIdcGamutPlotKind, kPlotKindAbSlice)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                QWidget* field = window.GetDlgItem(kIdcGamutLightness)->GetWidget();
                // Enter is handled according to the field that has the focus, so the focus is
                // moved there and checked before the key is sent.
                field->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(window.GetWidget()->focusWidget(), field);
                window.SetDlgItemText(kIdcGamutLightness, "35");
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                // sendEvent delivers the key before it returns and does not take ownership. The
                // event can therefore live on the stack, and the checks can follow at once.
                QCoreApplication::sendEvent(field, &press);
                // In a dialog Enter usually presses the default button, which would end the modal
                // loop. A loop still running shows that the field used the key itself.
                EXPECT_TRUE(gamut.IsModalRunning());
                EXPECT_EQ(gamut.lightness, 35);
            })
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamutView));
    });
}

namespace {

// The display colour Little CMS gives for device values: through the profile to D50 Lab in the
// intent, then from Lab to the display (sRGB, or the profile at displayPath) relative
// colorimetric, without black point compensation.
std::array<int, 3> LcmsSrgbOf(const std::string& path, int intent, std::vector<double> device,
                              const std::string& displayPath = {}) {
    // The expected colour is computed from the file with Little CMS directly, without the dialog's
    // own code, so the two results are independent.
    LcmsProfile profile(path);
    // A null white point makes Little CMS use D50, the white of the profile connection space.
    const LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    const LcmsProfileHandle srgb(displayPath.empty()
                                     ? cmsCreate_sRGBProfile()
                                     : cmsOpenProfileFromFile(displayPath.c_str(), "r"));
    // The number of values picks the pixel format: 4 for CMYK, 1 for grey, otherwise RGB. The
    // transform reads through a bare pointer, so the vector must hold as many values as the
    // profile has channels.
    const cmsUInt32Number input = device.size() == 4   ? TYPE_CMYK_DBL
                                  : device.size() == 1 ? TYPE_GRAY_DBL
                                                       : TYPE_RGB_DBL;
    // Little CMS takes CMYK doubles in percent.
    if (device.size() == 4)
        for (double& v : device) v *= 100;
    // The device vector was passed by value, so scaling it leaves the caller's case untouched: {1,
    // 0, 0, 0} goes in here as {100, 0, 0, 0}.
    const LcmsTransformHandle toLab(cmsCreateTransform(
        profile.handle, input, lab.get(), TYPE_Lab_DBL, cmsUInt32Number(intent), cmsFLAGS_NOCACHE));
    // The display step is relative colorimetric whatever the intent of the first step, since the
    // intent belongs to the answer and not to the way it is painted. Output is 8-bit, so it
    // compares directly with screen pixels.
    const LcmsTransformHandle toSrgb(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, srgb.get(),
                                                        TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                                        cmsFLAGS_NOCACHE));
    // A fatal ASSERT needs a function that returns void, so this records the failure and the next
    // line returns three zeros.
    EXPECT_NE(toLab, nullptr) << path;
    if (!toLab || !toSrgb) return {};
    cmsCIELab value{};
    // Lab stays in doubles between the two transforms, so the colour is rounded once, on the way
    // to 8 bits.
    cmsDoTransform(toLab.get(), device.data(), &value, 1);
    uint8_t rgb[3] = {};
    cmsDoTransform(toSrgb.get(), &value, rgb, 1);
    return {rgb[0], rgb[1], rgb[2]};
}

// The colour at a point of the window (in its pixels) in a picture of it, which holds as many
// pixels per window pixel as the screen has.
std::array<int, 3> PixelAt(const QImage& image, const QWidget& window, QPoint point) {
    // On a screen with two pixels per window pixel, a 600-wide window gives a 1200-wide picture
    // and a scale of 2, so point (10, 20) is read at pixel (20, 40). The width's ratio serves both
    // axes.
    const double scale = double(image.width()) / window.width();
    const QColor c = image.pixelColor(QPoint(int(point.x() * scale), int(point.y() * scale)));
    return {c.red(), c.green(), c.blue()};
}

}  // namespace

// Each answer's patch is painted in the colour Little CMS gives the answer on an sRGB display,
// to within one step of 255: the middle grey of sRGB is grey, not the darker linear value.
TEST_F(AppTest, CalculatorPatchesShowTheAnswersAsLittleCmsPaintsThemInSrgb) {
    const std::string adobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    // Each case gives the same colour twice, as the text typed and as the numbers for Little CMS,
    // and the two must agree. For sRGB on an sRGB display the expected colour is the input times
    // 255: 0.8, 0.6, 0.2 gives 204, 153, 51.
    const struct {
        const char* path;
        const char* input;
        std::vector<double> device;
        std::array<int, 3> about;  // the colour a user expects, within 12 steps
        std::string display;       // the display's profile; empty: none published
    } cases[] = {
        {"/usr/share/color/icc/colord/sRGB.icc",
         "0.5, 0.5, 0.5",
         {0.5, 0.5, 0.5},
         {128, 128, 128},
         ""},
        {"/usr/share/color/icc/colord/sRGB.icc",
         "0.8, 0.6, 0.2",
         {0.8, 0.6, 0.2},
         {204, 153, 51},
         ""},
        {"/usr/share/color/icc/ghostscript/default_cmyk.icc",
         "1, 0, 0, 0",
         {1, 0, 0, 0},
         {0, 174, 239},
         ""},
        // On a display with its own profile the patch is painted in that display's values:
        // sRGB's middle grey stays grey, and sRGB's red is a less saturated red on Adobe RGB.
        {"/usr/share/color/icc/colord/sRGB.icc",
         "0.5, 0.5, 0.5",
         {0.5, 0.5, 0.5},
         {128, 128, 128},
         adobe},
        {"/usr/share/color/icc/colord/sRGB.icc", "1, 0, 0", {1, 0, 0}, {219, 0, 0}, adobe},
    };
    int shots = 0;
    for (const auto& c : cases) {
        // Set for each case and before the window opens, with an empty vector for no profile, so
        // that one case's display does not carry over into the next.
        driver->SetDisplayProfile(c.display.empty() ? std::vector<uint8_t>{}
                                                    : ReadFileBytes(c.display));
        RunMainWindow(c.path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(IDD_COLOUR_CALCULATOR)
                .SetText(kIdcCalcInput, c.input)
                .Click(kIdcCalcCalculate)
                .Run([&](CWnd& window) {
                    auto& calc = static_cast<CColourCalcDlg&>(window);
                    ASSERT_FALSE(calc.rows.empty()) << c.path;
                    // The dialog must know which kind of display it paints for, and the caption
                    // below must say the same.
                    EXPECT_EQ(calc.display.usesDisplayProfile(), !c.display.empty());
                    EXPECT_EQ(window.GetDlgItemText(kIdcCalcPatchSpace),
                              c.display.empty() ? "Patches in sRGB (the display has no profile)"
                                                : "Patches in the display's colours");
                    const std::string shot =
                        Screenshot("colour_calculator_patches_" + std::to_string(shots++));
                    // The picture is read back from disk next, so a failed grab has to stop the
                    // step here.
                    ASSERT_TRUE(GrabWindow(window, shot));
                    const QImage image(QString::fromStdString(shot));
                    for (size_t i = 0; i < calc.rows.size(); ++i) {
                        const CalculatorRow& row = calc.rows[i];
                        // A row with a negative intent has no rendering intent to hand to Little
                        // CMS, so its patch is not compared.
                        if (row.intent < 0) continue;
                        const std::array<int, 3> lcms =
                            LcmsSrgbOf(c.path, row.intent, c.device, c.display);
                        const CRect patch = calc.PatchRect(i);
                        // The centre of the patch is sampled, which keeps clear of its edges.
                        const std::array<int, 3> shown = PixelAt(
                            image, *window.GetWidget(),
                            QPoint((patch.left + patch.right) / 2, (patch.top + patch.bottom) / 2));
                        for (int k = 0; k < 3; ++k) {
                            // One step is left for rounding. The painted colour and the reference
                            // are computed separately and may round a value such as 127.5
                            // differently.
                            EXPECT_NEAR(shown[k], lcms[k], 1)
                                << c.path << " intent " << row.intent << " channel " << k;
                        }
                        // The hand-written colour is checked just for media-relative, since other
                        // intents may rightly move it. It guards against an error shared by the
                        // dialog and the reference above, which the close comparison would not
                        // reveal.
                        if (row.intent == INTENT_RELATIVE_COLORIMETRIC) {
                            for (int k = 0; k < 3; ++k)
                                EXPECT_NEAR(shown[k], c.about[k], 12) << c.path << " " << k;
                        }
                    }
                })
                .Cancel();
            EXPECT_TRUE(DriveSystemCommand(w, kIdmColourCalculator));
        });
    }
}

// Answers never stand under an input they do not answer: switching the direction and an
// input that cannot be read both clear the lines and the patches.
TEST_F(AppTest, CalculatorClearsStaleAnswers) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // Checks the three places an answer lives, the rows, the list and the painted patch, and
        // wants them to agree: all filled or all empty.
        const auto expectAnswers = [](CWnd& window, bool shown) {
            auto& calc = static_cast<CColourCalcDlg&>(window);
            EXPECT_EQ(calc.rows.empty(), !shown);
            EXPECT_EQ(calc.GetListBox(kIdcCalcResults)->GetCount() == 0, !shown);
            // Grabbing paints the window afresh into memory, so the pixel shows its present state.
            const QImage image = window.GetWidget()->grab().toImage();
            const CRect patch = calc.PatchRect(0);
            // Where no patch is painted the window's background shows through, so a cleared patch
            // is recognised by having exactly this colour.
            const QColor face = window.GetWidget()->palette().color(QPalette::Window);
            const std::array<int, 3> pixel =
                PixelAt(image, *window.GetWidget(),
                        QPoint((patch.left + patch.right) / 2, (patch.top + patch.bottom) / 2));
            EXPECT_EQ(pixel == (std::array<int, 3>{face.red(), face.green(), face.blue()}), !shown);
        };
        // The input is not retyped after the direction changes. The second Calculate therefore
        // reads "1, 0, 0" as L* 1, a nearly black colour that still stands out from the window's
        // background.
        driver->AnswerDialog(IDD_COLOUR_CALCULATOR)
            .SetText(kIdcCalcInput, "1, 0, 0")
            .Click(kIdcCalcCalculate)
            .Run([&](CWnd& window) { expectAnswers(window, true); })
            .SelectCombo(kIdcCalcDirection, kDirectionLabToDevice)
            .Run([&](CWnd& window) { expectAnswers(window, false); })
            .Click(kIdcCalcCalculate)
            .Run([&](CWnd& window) { expectAnswers(window, true); })
            .SetText(kIdcCalcInput, "50, x")
            .Click(kIdcCalcCalculate)
            .Run([&](CWnd& window) { expectAnswers(window, false); })
            .Cancel();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmColourCalculator));
    });
    // The whole list is compared, so the unreadable "50, x" raised the one box, and neither
    // switching the direction nor the good inputs raised another. An unreadable number gets the
    // same message as a missing one.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Colour Calculator|Please enter 3 numbers."});
}

namespace {

// The D50 Lab Little CMS gives for CMYK values (0..1) through the profile at path, relative
// colorimetric, with or without black point compensation.
cmsCIELab LcmsLabOfCmyk(const std::string& path, std::vector<double> cmyk, bool bpc) {
    LcmsProfile profile(path);
    const LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    // Little CMS takes ink in percent, so full ink, 1, becomes 100. The vector is the function's
    // own copy.
    for (double& v : cmyk) v *= 100;
    // The two variants differ in the compensation flag alone, so any difference between their
    // results comes from it.
    const LcmsTransformHandle transform(cmsCreateTransform(
        profile.handle, TYPE_CMYK_DBL, lab.get(), TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC,
        cmsFLAGS_NOCACHE | (bpc ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0)));
    // Starts at zero, so a failed transform returns a defined value along with the failure
    // recorded below.
    cmsCIELab value{};
    EXPECT_NE(transform, nullptr);
    if (transform) cmsDoTransform(transform.get(), cmyk.data(), &value, 1);
    return value;
}

constexpr const char* kCmykProfile = "/usr/share/color/icc/ghostscript/default_cmyk.icc";

}  // namespace

// The calculator's check box turns black point compensation on and off: the answers then equal
// Little CMS's with and without it, and the full ink black moves down to the PCS's black.
TEST_F(AppTest, CalculatorBlackPointBoxAnswersWithAndWithoutCompensation) {
    // Full ink on all four channels is used because compensation acts most strongly at the dark
    // end.
    const cmsCIELab plain = LcmsLabOfCmyk(kCmykProfile, {1, 1, 1, 1}, false);
    const cmsCIELab compensated = LcmsLabOfCmyk(kCmykProfile, {1, 1, 1, 1}, true);
    // The answers are later matched to within 0.01, so a gap of more than 1 in L* ensures that no
    // answer can pass for both settings.
    ASSERT_GT(plain.L - compensated.L, 1.0) << "the profile's black is not above the PCS black";
    RunMainWindow(kCmykProfile, [&](CPrisoltDlg& w) {
        const auto expectBlack = [](CWnd& window, const cmsCIELab& lab, bool checked) {
            auto& calc = static_cast<CColourCalcDlg&>(window);
            EXPECT_EQ(calc.blackPointCompensation, checked);
            EXPECT_EQ(calc.GetButton(kIdcCalcBlackPoint)->GetCheck(),
                      checked ? BST_CHECKED : BST_UNCHECKED);
            // The row is found by its intent and not by position, and the result is checked
            // against the end before it is read.
            const auto row = std::find_if(calc.rows.begin(), calc.rows.end(), [](const auto& r) {
                return r.intent == INTENT_RELATIVE_COLORIMETRIC;
            });
            ASSERT_NE(row, calc.rows.end());
            EXPECT_NEAR(row->lab[0], lab.L, 0.01);
            EXPECT_NEAR(row->lab[1], lab.a, 0.01);
            EXPECT_NEAR(row->lab[2], lab.b, 0.01);
            // The list shows the answers now held, not the earlier ones.
            EXPECT_EQ(calc.GetListBox(kIdcCalcResults)->GetCount(), int(calc.rows.size()));
        };
        // Each Check step toggles the box, so the second one turns compensation off again.
        // Calculate is not clicked in between: the toggle alone must bring new answers, and the
        // last step must return to the first ones.
        driver->AnswerDialog(IDD_COLOUR_CALCULATOR)
            .SetText(kIdcCalcInput, "1, 1, 1, 1")
            .Click(kIdcCalcCalculate)
            .Run([&](CWnd& window) { expectBlack(window, plain, false); })
            .Check(kIdcCalcBlackPoint)
            .Run([&](CWnd& window) { expectBlack(window, compensated, true); })
            .Grab(Screenshot("colour_calculator_bpc"))
            .Check(kIdcCalcBlackPoint)
            .Run([&](CWnd& window) { expectBlack(window, plain, false); })
            .Cancel();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmColourCalculator));
    });
    EXPECT_TRUE(driver->Problems().empty());
}

// The gamut view and the round-trip report compute again with compensation when their box is
// checked, and show the same figures as the evaluation with compensation run here.
TEST_F(AppTest, GamutAndRoundTripBlackPointBoxesComputeWithCompensation) {
    const std::vector<uint8_t> bytes = ReadFileBytes(kCmykProfile);
    // The evaluators differ only in the compensation argument and serve as the reference for both
    // windows.
    ColourEvaluator plainEvaluator(bytes, false), compensatedEvaluator(bytes, true);
    const GamutResult plain = ComputeGamut(plainEvaluator, INTENT_RELATIVE_COLORIMETRIC);
    const GamutResult compensated =
        ComputeGamut(compensatedEvaluator, INTENT_RELATIVE_COLORIMETRIC);
    ASSERT_TRUE(plain.ok && compensated.ok);
    // Compensation stretches the dark end down to L* 0, which makes the gamut larger.
    ASSERT_GT(compensated.volume, plain.volume * 1.01);
    RunMainWindow(kCmykProfile, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_GAMUT_VIEW)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                EXPECT_FALSE(gamut.blackPointCompensation);
                // The tolerance is relative, a billionth of the volume. The two volumes differ by
                // more than one percent, so the window cannot match the wrong one.
                EXPECT_NEAR(gamut.profileGamut.volume, plain.volume, plain.volume * 1e-9);
            })
            .Check(kIdcGamutBlackPoint)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                EXPECT_TRUE(gamut.blackPointCompensation);
                EXPECT_NEAR(gamut.profileGamut.volume, compensated.volume,
                            compensated.volume * 1e-9);
            })
            .Grab(Screenshot("gamut_view_bpc"))
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamutView));

        // The expected report is built from the profile held by the main window, which is what the
        // report evaluates, and not from the file's bytes read above.
        const std::vector<uint8_t> memory = EvaluationBytes(w.profile);
        const auto reportText = [&](bool bpc) {
            ColourEvaluator evaluator(memory, bpc);
            // The heading is the one RoundTripReportText writes, so this string equals the first
            // part of the window's text.
            return "Profile in memory\n" + RoundTripText(EvaluateRoundTrips(evaluator));
        };
        const std::string plainText = reportText(false), compensatedText = reportText(true);
        // If both texts were equal, the checks below would pass even when the box did nothing.
        ASSERT_NE(plainText, compensatedText);
        const auto shownText = [](CWnd& window) {
            std::string text = window.GetDlgItemText(kIdcLargeText);
            // The edit field's text can hold carriage returns while the expected text has bare
            // newlines, so they are removed before comparing.
            std::erase(text, '\r');
            return text;
        };
        driver->AnswerDialog(IDD_LARGE_TEXT)
            .Run([&](CWnd& window) {
                // The text window names this box simply as an option, so the test also makes sure
                // that it is visible here and carries the black point label.
                CButton* box = static_cast<CDialog&>(window).GetButton(kIdcLargeTextOption);
                ASSERT_NE(box, nullptr);
                EXPECT_TRUE(box->GetWidget()->isVisible());
                EXPECT_EQ(box->GetWindowText(), kBlackPointItem);
                EXPECT_EQ(box->GetCheck(), BST_UNCHECKED);
                // Compared as a prefix, because the report may go on with a part for the file as
                // opened.
                EXPECT_EQ(shownText(window).rfind(plainText, 0), 0u);
            })
            .Check(kIdcLargeTextOption)
            .Run([&](CWnd& window) {
                EXPECT_TRUE(static_cast<CLargeTextDlg&>(window).optionChecked());
                // The text must be replaced in the open window. Checking the box without computing
                // again would leave the plain figures here.
                EXPECT_EQ(shownText(window).rfind(compensatedText, 0), 0u);
            })
            .Grab(Screenshot("round_trip_report_bpc"))
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmRoundTrip));
    });
    EXPECT_TRUE(driver->Problems().empty());
}

// A legend name too long for the plot's width is cut in the middle, and pointing at it shows
// the whole name; a name that stands whole has no tooltip.
TEST_F(AppTest, GamutLegendNamesCutShowWholeInTheirTooltips) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    const std::string longName =
        "a-second-profile-with-a-name-much-longer-than-the-legend-of-the-plot-can-hold.icc";
    const std::string second = WriteProfile(longName, SrgbBytes());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_GAMUT_VIEW)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                ASSERT_TRUE(gamut.SetSecondProfile(second));
                // Painting lays the legend out.
                const std::string shot = Screenshot("gamut_view_long_legend");
                // The legend spots are filled while painting, so they are read after this grab.
                ASSERT_TRUE(GrabWindow(window, shot));
                // The spot keeps the full name even when a shortened one is drawn, so it can be
                // searched for by the full name.
                const auto spot = std::find_if(gamut.legendSpots.begin(), gamut.legendSpots.end(),
                                               [&](const auto& s) { return s.name == longName; });
                ASSERT_NE(spot, gamut.legendSpots.end());
                EXPECT_TRUE(spot->cut);
                const CRect place = spot->place;
                const int x = (place.left + place.right) / 2, y = (place.top + place.bottom) / 2;
                EXPECT_EQ(gamut.ToolTipAt(x, y), longName);
                // The profile's own entry stands whole: no tooltip.
                const CRect own = gamut.legendSpots[0].place;
                // The window's own profile comes first in the legend, and "srgb.icc" is short
                // enough to fit uncut.
                EXPECT_FALSE(gamut.legendSpots[0].cut);
                // The point lies just inside the left edge, so it is on the entry and the empty
                // answer is not due to missing it.
                EXPECT_EQ(gamut.ToolTipAt(own.left + 2, (own.top + own.bottom) / 2), "");
                // Pointing there with the mouse shows it.
                QWidget* widget = window.GetWidget();
                // Qt's tooltip request carries the position twice, in the widget's coordinates and
                // on the screen. Both must name the same point.
                QHelpEvent help(QEvent::ToolTip, QPoint(x, y), widget->mapToGlobal(QPoint(x, y)));
                QCoreApplication::sendEvent(widget, &help);
                // QToolTip::text gives the text of the tooltip on show, so this proves that the
                // request reached the window and put up the full name, beyond what the direct
                // ToolTipAt call shows.
                EXPECT_EQ(QToolTip::text().toStdString(), longName);
            })
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamutView));
    });
}
