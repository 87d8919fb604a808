// The evaluation windows opened from the main window on the profile in memory: the gamut
// view, the colour calculator and the round-trip report.
#include <QCoreApplication>
#include <QImage>
#include <QKeyEvent>
#include <QPalette>
#include <QWidget>
#include <filesystem>

#include "app/evaluation_commands.h"
#include "colour/gamut.h"
#include "colour/lcms_handles.h"
#include "reports/large_text_dlg.h"
#include "resources/evaluation_ids.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "viewers/colour_calc_dlg.h"
#include "viewers/gamut_dlg.h"

TEST_F(AppTest, GamutViewShowsTheProfileAndTheReferenceSpaces) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_GAMUT_VIEW)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                ASSERT_TRUE(gamut.profileGamut.ok) << gamut.profileGamut.reason;
                ASSERT_EQ(gamut.figureLines.size(), 1 + kReferenceSpaces.size());
                EXPECT_EQ(gamut.figureLines[0].rfind("srgb.icc (Media-Relative Colorimetric): ", 0),
                          0u);
                // The profile is sRGB itself: it covers all of the sRGB reference.
                EXPECT_NE(gamut.figureLines[1].find("sRGB: "), std::string::npos);
                EXPECT_NE(gamut.figureLines[1].find("covers 100.0% of it"), std::string::npos);
                CListBox* list = gamut.GetListBox(kIdcGamutFigures);
                ASSERT_NE(list, nullptr);
                EXPECT_EQ(list->GetCount(), int(gamut.figureLines.size()));
                EXPECT_EQ(gamut.profileGamut.xyOutline.size(), 3u);
            })
            .Grab(Screenshot("gamut_view_xy"))
            .Run([&](CWnd& window) {
                // The plot takes the room a user gives the window; Close keeps to its corner.
                auto& gamut = static_cast<CGamutDlg&>(window);
                QWidget* widget = window.GetWidget();
                const QSize base = widget->size();
                const int plot = gamut.plotWidth;
                const QRect close = window.GetDlgItem(IDOK)->GetWidget()->geometry();
                widget->resize(base + QSize(200, 100));
                QCoreApplication::processEvents();
                EXPECT_EQ(gamut.plotWidth, plot + 200);
                EXPECT_EQ(window.GetDlgItem(IDOK)->GetWidget()->geometry().topLeft(),
                          close.topLeft() + QPoint(200, 100));
                GrabWindow(window, Screenshot("gamut_view_grown"));
                widget->resize(base);
                QCoreApplication::processEvents();
            })
            .SelectCombo(kIdcGamutPlotKind, kPlotKindAbSlice)
            .SetText(kIdcGamutLightness, "70")
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                EXPECT_EQ(gamut.plotKind, kPlotKindAbSlice);
                EXPECT_EQ(gamut.lightness, 70);
                EXPECT_FALSE(SliceAt(gamut.profileGamut.slices, 70).empty());
            })
            .SetText(kIdcGamutLightness, "")
            .Run([&](CWnd& window) { EXPECT_EQ(static_cast<CGamutDlg&>(window).lightness, 70); })
            .Grab(Screenshot("gamut_view_ab"))
            .SelectCombo(kIdcGamutIntent, 0)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                EXPECT_EQ(gamut.profileGamut.intent, 0);
                EXPECT_EQ(gamut.figureLines[0].find("(Perceptual)"), 9u);
            })
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamutView));
    });
}

TEST_F(AppTest, GamutViewComparesWithTheSecondProfileAsReadWhenChosen) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    const std::string second = WriteProfile("second.icc", SrgbBytes());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_GAMUT_VIEW)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
                ASSERT_TRUE(gamut.SetSecondProfile(second));
                EXPECT_TRUE(gamut.secondGamut.ok) << gamut.secondGamut.reason;
                EXPECT_EQ(gamut.secondName, "second.icc");
                EXPECT_EQ(gamut.figureLines.size(), 2 + kReferenceSpaces.size());
                // Computing again for another intent takes the bytes read, not the file.
                std::filesystem::remove(second);
            })
            .SelectCombo(kIdcGamutIntent, 0)
            .Run([&](CWnd& window) {
                auto& gamut = static_cast<CGamutDlg&>(window);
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
                ASSERT_EQ(calc.rows.size(), 4u);
                // sRGB red in D50 Lab, as every colour engine gives it.
                EXPECT_NEAR(calc.rows[1].lab[0], 54.29, 0.05);
                EXPECT_NEAR(calc.rows[1].lab[1], 80.80, 0.1);
                EXPECT_NEAR(calc.rows[1].lab[2], 69.89, 0.1);
                EXPECT_EQ(calc.GetListBox(kIdcCalcResults)->GetCount(), 4);
                EXPECT_EQ(calc.rows[1].text.rfind("Media-Relative Colorimetric: L* 54.2", 0), 0u);
            })
            .Grab(Screenshot("colour_calculator"))
            .SelectCombo(kIdcCalcDirection, kDirectionLabToDevice)
            .SetText(kIdcCalcInput, "100, 0, 0")
            .Click(kIdcCalcCalculate)
            .Run([&](CWnd& window) {
                auto& calc = static_cast<CColourCalcDlg&>(window);
                ASSERT_FALSE(calc.rows.empty());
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
    EXPECT_EQ(driver->MessageBoxes()[0].text, "Please enter 3 numbers.");
}

TEST_F(AppTest, RoundTripReportShowsTheProfileInMemory) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_LARGE_TEXT)
            .Run([&](CWnd& window) {
                EXPECT_EQ(window.GetWindowText(), "Round-Trip Accuracy");
                const std::string text = window.GetDlgItemText(kIdcLargeText);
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
    RunMainWindow("", [&](CPrisoltDlg& w) { EXPECT_TRUE(DriveSystemCommand(w, kIdmGamutView)); });
    ASSERT_EQ(driver->MessageBoxes().size(), 1u);
    EXPECT_EQ(driver->MessageBoxes()[0].text, kNothingToEvaluateText);
}

TEST(RoundTripReportText, AddsTheFileAsOpenedOnlyWhenItDiffers) {
    EXPECT_EQ(RoundTripReportText("a\n", "a\n"), "Profile in memory\na\n");
    EXPECT_EQ(RoundTripReportText("a\n", "b\n"), "Profile in memory\na\n\nFile as opened\nb\n");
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
                field->setFocus(Qt::TabFocusReason);
                ASSERT_EQ(window.GetWidget()->focusWidget(), field);
                window.SetDlgItemText(kIdcGamutLightness, "35");
                QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
                QCoreApplication::sendEvent(field, &press);
                EXPECT_TRUE(gamut.IsModalRunning());
                EXPECT_EQ(gamut.lightness, 35);
            })
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamutView));
    });
}

namespace {

// The sRGB colour Little CMS gives for device values: through the profile to D50 Lab in the
// intent, then from Lab to sRGB relative colorimetric, without black point compensation.
std::array<int, 3> LcmsSrgbOf(const std::string& path, int intent, std::vector<double> device) {
    LcmsProfile profile(path);
    const LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    const LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    const cmsUInt32Number input = device.size() == 4   ? TYPE_CMYK_DBL
                                  : device.size() == 1 ? TYPE_GRAY_DBL
                                                       : TYPE_RGB_DBL;
    // Little CMS takes CMYK doubles in percent.
    if (device.size() == 4)
        for (double& v : device) v *= 100;
    const LcmsTransformHandle toLab(cmsCreateTransform(
        profile.handle, input, lab.get(), TYPE_Lab_DBL, cmsUInt32Number(intent), cmsFLAGS_NOCACHE));
    const LcmsTransformHandle toSrgb(cmsCreateTransform(lab.get(), TYPE_Lab_DBL, srgb.get(),
                                                        TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC,
                                                        cmsFLAGS_NOCACHE));
    EXPECT_NE(toLab, nullptr) << path;
    if (!toLab || !toSrgb) return {};
    cmsCIELab value{};
    cmsDoTransform(toLab.get(), device.data(), &value, 1);
    uint8_t rgb[3] = {};
    cmsDoTransform(toSrgb.get(), &value, rgb, 1);
    return {rgb[0], rgb[1], rgb[2]};
}

// The colour at a point of the window (in its pixels) in a picture of it, which holds as many
// pixels per window pixel as the screen has.
std::array<int, 3> PixelAt(const QImage& image, const QWidget& window, QPoint point) {
    const double scale = double(image.width()) / window.width();
    const QColor c = image.pixelColor(QPoint(int(point.x() * scale), int(point.y() * scale)));
    return {c.red(), c.green(), c.blue()};
}

}  // namespace

// Each answer's patch is painted in the colour Little CMS gives the answer on an sRGB display,
// to within one step of 255: the middle grey of sRGB is grey, not the darker linear value.
TEST_F(AppTest, CalculatorPatchesShowTheAnswersAsLittleCmsPaintsThemInSrgb) {
    const struct {
        const char* path;
        const char* input;
        std::vector<double> device;
        std::array<int, 3> about;  // the colour a user expects, within 6 steps
    } cases[] = {
        {"/usr/share/color/icc/colord/sRGB.icc", "0.5, 0.5, 0.5", {0.5, 0.5, 0.5}, {128, 128, 128}},
        {"/usr/share/color/icc/colord/sRGB.icc", "0.8, 0.6, 0.2", {0.8, 0.6, 0.2}, {204, 153, 51}},
        {"/usr/share/color/icc/ghostscript/default_cmyk.icc",
         "1, 0, 0, 0",
         {1, 0, 0, 0},
         {0, 174, 239}},
    };
    int shots = 0;
    for (const auto& c : cases) {
        RunMainWindow(c.path, [&](CPrisoltDlg& w) {
            driver->AnswerDialog(IDD_COLOUR_CALCULATOR)
                .SetText(kIdcCalcInput, c.input)
                .Click(kIdcCalcCalculate)
                .Run([&](CWnd& window) {
                    auto& calc = static_cast<CColourCalcDlg&>(window);
                    ASSERT_FALSE(calc.rows.empty()) << c.path;
                    const std::string shot =
                        Screenshot("colour_calculator_patches_" + std::to_string(shots++));
                    ASSERT_TRUE(GrabWindow(window, shot));
                    const QImage image(QString::fromStdString(shot));
                    for (size_t i = 0; i < calc.rows.size(); ++i) {
                        const CalculatorRow& row = calc.rows[i];
                        if (row.intent < 0) continue;
                        const std::array<int, 3> lcms = LcmsSrgbOf(c.path, row.intent, c.device);
                        const CRect patch = calc.PatchRect(i);
                        const std::array<int, 3> shown = PixelAt(
                            image, *window.GetWidget(),
                            QPoint((patch.left + patch.right) / 2, (patch.top + patch.bottom) / 2));
                        for (int k = 0; k < 3; ++k) {
                            EXPECT_NEAR(shown[k], lcms[k], 1)
                                << c.path << " intent " << row.intent << " channel " << k;
                        }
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
        const auto expectAnswers = [](CWnd& window, bool shown) {
            auto& calc = static_cast<CColourCalcDlg&>(window);
            EXPECT_EQ(calc.rows.empty(), !shown);
            EXPECT_EQ(calc.GetListBox(kIdcCalcResults)->GetCount() == 0, !shown);
            const QImage image = window.GetWidget()->grab().toImage();
            const CRect patch = calc.PatchRect(0);
            const QColor face = window.GetWidget()->palette().color(QPalette::Window);
            const std::array<int, 3> pixel =
                PixelAt(image, *window.GetWidget(),
                        QPoint((patch.left + patch.right) / 2, (patch.top + patch.bottom) / 2));
            EXPECT_EQ(pixel == (std::array<int, 3>{face.red(), face.green(), face.blue()}), !shown);
        };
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
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{"Colour Calculator|Please enter 3 numbers."});
}
