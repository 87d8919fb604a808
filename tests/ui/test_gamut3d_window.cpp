// The 3D gamut window as a user meets it: opened from Tools and from the gamut window, turned by
// the arrow keys and the mouse, zoomed by the wheel and + and -, a slice and a second profile
// shown, the mesh and the picture saved, and what it paints looked at in its screenshots.
#include <QCoreApplication>
#include <QImage>
#include <QWidget>
#include <filesystem>

#include "app/evaluation_commands.h"
#include "colour/gamut_mesh.h"
#include "platform/test_keys.h"
#include "resources/ids_evaluation.h"
#include "tests/colour/colour_fixtures.h"
#include "tests/common/corpus.h"
#include "tests/ui/app_fixture.h"
#include "viewers/gamut3d_dlg.h"
#include "viewers/gamut_dlg.h"

namespace {

// Drives the 3D gamut window through queued steps and judges it in two ways: by its state, such as
// the view, the solids and the lines of figures, and by the colours counted in a grabbed picture.
// The answer to the dialog is queued before the command that opens it, and its steps then run in
// order. The view carries over from step to step, so later expectations build on earlier ones. The
// dialogs are reached by an unchecked static_cast, so a step must belong to the dialog whose ID it
// was queued for.
CGamut3dDlg& Solid(CWnd& window) {
    return static_cast<CGamut3dDlg&>(window);
}

// The window as it shows now, in its own pixels (twice as many at a scale of 2).
QImage Picture(CWnd& window) {
    // Pending paints and layout run first, so the grab shows the latest state. One fixed format
    // lets whole pictures be compared and pixels be read without alpha.
    QCoreApplication::processEvents();
    return window.GetWidget()->grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The screenshot's name, marked when the desktop scales by 2 so that both runs keep theirs.
std::string ShotName(CWnd& window, const std::string& name) {
    return name + (window.GetWidget()->devicePixelRatioF() > 1.5 ? "_2x" : "");
}

// The counts overlap and need not add up to the total: a pixel of the wire colour, for one, is
// also tested for the three tints.
struct PlotPixels {
    size_t background = 0, slice = 0, wire = 0, reddish = 0, greenish = 0, bluish = 0, total = 0;
};

// What the plot area holds, by kind of pixel.
PlotPixels CountPlot(CGamut3dDlg& window) {
    const QImage image = Picture(window);
    const double scale = window.GetWidget()->devicePixelRatioF();
    PlotPixels count;
    const auto is = [](QRgb p, COLORREF c) {
        return qRed(p) == GetRValue(c) && qGreen(p) == GetGValue(c) && qBlue(p) == GetBValue(c);
    };
    // The plot starts at the window's top left corner. Its size is in logical pixels and the grab
    // in screen pixels, so a plot 400 wide at a scale of 2 is read over 800 columns.
    for (int y = 0; y < int(window.plotHeight * scale); ++y)
        for (int x = 0; x < int(window.plotWidth * scale); ++x) {
            const QRgb p = image.pixel(x, y);
            ++count.total;
            // These three colours must match exactly, so a blended pixel at an edge is not counted
            // as one of them.
            if (is(p, kGamut3dBackground)) ++count.background;
            if (is(p, kGamut3dSliceColour)) ++count.slice;
            if (is(p, kGamut3dWireColour)) ++count.wire;
            const int r = qRed(p), g = qGreen(p), b = qBlue(p);
            // The leading channel must beat both others by more than 60: (200, 130, 130) is
            // reddish, (200, 150, 100) is not, since 200 is below 150 + 60.
            if (r > g + 60 && r > b + 60) ++count.reddish;
            if (g > r + 60 && g > b + 60) ++count.greenish;
            if (b > r + 60 && b > g + 60) ++count.bluish;
        }
    return count;
}

// The tolerance of 1e-9 takes up the rounding left by adding a step and taking it away again.
void ExpectView(const Gamut3dView& view, double yaw, double pitch, double zoom) {
    EXPECT_NEAR(view.yaw, yaw, 1e-9);
    EXPECT_NEAR(view.pitch, pitch, 1e-9);
    EXPECT_NEAR(view.zoom, zoom, 1e-9);
}

}  // namespace

TEST_F(AppTest, Gamut3dTurnsAndZoomsFromTheKeysAndTheMouse) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    const Gamut3dView start = kGamut3dStartView;
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_GAMUT_3D)
            .Run([&](CWnd& window) {
                CGamut3dDlg& solid = Solid(window);
                ASSERT_TRUE(solid.solid.ok) << solid.solid.reason;
                ASSERT_EQ(solid.figureLines.size(), 2u);
                // rfind with position 0 returns 0 just when the line begins with the text, which
                // leaves the computed figures after it open.
                EXPECT_EQ(solid.figureLines[0].rfind("srgb.icc (Media-Relative Colorimetric): ", 0),
                          0u);
                EXPECT_EQ(solid.figureLines[1].rfind("Surface: 12288 triangles, encloses ", 0), 0u);
                EXPECT_EQ(solid.GetListBox(kIdcGamut3dFigures)->GetCount(), 2);
                // The solid fills a good part of the plot, in sRGB's own red, green and blue.
                const PlotPixels pixels = CountPlot(solid);
                // The limits are shares of the plot, so they hold at any scale: of 120000 pixels
                // more than 12000 must differ from the background, and more than 600 must lean to
                // red, to green and to blue.
                EXPECT_GT(pixels.total - pixels.background, pixels.total / 10);
                EXPECT_GT(pixels.reddish, pixels.total / 200);
                EXPECT_GT(pixels.greenish, pixels.total / 200);
                EXPECT_GT(pixels.bluish, pixels.total / 200);
                EXPECT_EQ(pixels.slice, 0u);
                GrabWindow(window, Screenshot(ShotName(window, "gamut3d_start")));
                // The keys reach the view when the window opens, whatever button is default.
                ASSERT_TRUE(DriveKeys(window, "Right"));
                ExpectView(solid.view, start.yaw + kGamut3dKeyTurn, start.pitch, 1);
                ASSERT_TRUE(DriveKeys(window, "Up"));
                ExpectView(solid.view, start.yaw + kGamut3dKeyTurn, start.pitch + kGamut3dKeyTurn,
                           1);
                ASSERT_TRUE(DriveKeys(window, "Left"));
                ASSERT_TRUE(DriveKeys(window, "Down"));
                ExpectView(solid.view, start.yaw, start.pitch, 1);
                ASSERT_TRUE(DriveKeys(window, "+"));
                ExpectView(solid.view, start.yaw, start.pitch, kGamut3dZoomStep);
                // The "=" key zooms in as "+" does: one step in and one step out leave the single
                // step made before.
                ASSERT_TRUE(DriveKeys(window, "="));
                ASSERT_TRUE(DriveKeys(window, "-"));
                ExpectView(solid.view, start.yaw, start.pitch, kGamut3dZoomStep);
                // Home resets the whole view, zoom included, and the result is compared exactly,
                // without the tolerance.
                ASSERT_TRUE(DriveKeys(window, "Home"));
                EXPECT_EQ(solid.view, start);
            })
            .Run([&](CWnd& window) {
                CGamut3dDlg& solid = Solid(window);
                // Taken at the starting view, to be compared with the picture after the drag and
                // the wheel.
                const QImage before = Picture(window);
                // A drag turns by half a degree a pixel; the wheel zooms by notches.
                ASSERT_TRUE(DriveDrag(window, 100, 100, 140, 80));
                // The pointer goes 40 pixels right and 20 up. At half a degree a pixel the yaw
                // grows by 20 degrees and the pitch falls by 10.
                ExpectView(solid.view, start.yaw + 40 * kGamut3dDegreesPerPixel,
                           start.pitch - 20 * kGamut3dDegreesPerPixel, 1);
                ASSERT_TRUE(DriveWheel(window, 100, 100, 2));
                // Notches multiply: two inward give the step squared, and one back out leaves the
                // step itself.
                EXPECT_NEAR(solid.view.zoom, kGamut3dZoomStep * kGamut3dZoomStep, 1e-9);
                ASSERT_TRUE(DriveWheel(window, 100, 100, -1));
                EXPECT_NEAR(solid.view.zoom, kGamut3dZoomStep, 1e-9);
                // Outside the plot the wheel and the mouse leave the view alone.
                const Gamut3dView turned = solid.view;
                // An x of plotWidth + 20 lies just right of the plot, and the drag stays outside
                // it from start to end.
                ASSERT_TRUE(DriveWheel(window, solid.plotWidth + 20, 100, 3));
                ASSERT_TRUE(DriveDrag(window, solid.plotWidth + 20, 100, solid.plotWidth + 60, 90));
                EXPECT_EQ(solid.view, turned);
                EXPECT_NE(Picture(window), before);
                GrabWindow(window, Screenshot(ShotName(window, "gamut3d_turned")));
                // A button with the focus keeps the arrows; a click on the solid takes them back.
                window.GetDlgItem(kIdcGamut3dReset)->SetFocus();
                // Pressing and releasing at one point is a click: it moves the focus to the plot
                // without turning the solid, so the next key turns from the same yaw.
                ASSERT_TRUE(DriveDrag(window, 50, 50, 50, 50));
                ASSERT_TRUE(DriveKeys(window, "Left"));
                EXPECT_NEAR(solid.view.yaw, turned.yaw - kGamut3dKeyTurn, 1e-9);
            })
            .Click(kIdcGamut3dReset)
            .Run([&](CWnd& window) { EXPECT_EQ(Solid(window).view, start); })
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamut3d));
    });
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems()[0];
}

TEST_F(AppTest, Gamut3dShowsASliceAndASecondProfileAndSavesMeshAndPicture) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    const std::string wide =
        WriteProfile("rec2020.icc", MatrixProfileBytes(kRec2020Primaries, 2.2));
    const std::string mesh = folder + "/solid.ply", picture = folder + "/view.png";
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The slice is switched on and placed through the window's own controls; the step after
        // them checks that both values reached the window's state.
        driver->AnswerDialog(IDD_GAMUT_3D)
            .Check(kIdcGamut3dSlice)
            .SetText(kIdcGamut3dLightness, "70")
            .Run([&](CWnd& window) {
                CGamut3dDlg& solid = Solid(window);
                EXPECT_TRUE(solid.showSlice);
                EXPECT_EQ(solid.lightness, 70);
                EXPECT_GT(CountPlot(solid).slice, 100u);
                ASSERT_TRUE(solid.SetSecondProfile(wide));
                ASSERT_TRUE(solid.secondSolid.ok) << solid.secondSolid.reason;
                EXPECT_EQ(solid.secondSolid.steps, kGamut3dWireSteps);
                // One profile gave two lines in the test above; the second profile adds a third,
                // placed at index 1.
                ASSERT_EQ(solid.figureLines.size(), 3u);
                EXPECT_EQ(solid.figureLines[1].rfind("rec2020.icc: ", 0), 0u);
                EXPECT_NE(solid.figureLines[1].find("covers"), std::string::npos);
                // Rec. 2020 holds sRGB: its wireframe shows around the solid.
                EXPECT_GT(CountPlot(solid).wire, 500u);
                GrabWindow(window, Screenshot(ShotName(window, "gamut3d_compare")));
            })
            .Run([&](CWnd&) {
                // The mesh path is queued before the picture path, in the order of the two clicks
                // that use them.
                driver->AnswerFileDialog(mesh);
                driver->AnswerFileDialog(picture);
            })
            .Click(kIdcGamut3dExportMesh)
            .Click(kIdcGamut3dSavePng)
            .Run([&](CWnd& window) {
                CGamut3dDlg& solid = Solid(window);
                const std::vector<uint8_t> written = ReadFileBytes(mesh);
                // The expected text is made again from the mesh in the window, so the file must
                // match it byte for byte. The .ply ending picks the format.
                EXPECT_EQ(std::string(written.begin(), written.end()),
                          MeshFileText(solid.solid.mesh, MeshFormat::Ply, "srgb.icc"));
                const QImage saved(QString::fromStdString(picture));
                ASSERT_FALSE(saved.isNull());
                const double scale = window.GetWidget()->devicePixelRatioF();
                // The picture is saved in screen pixels: a plot 500 wide gives 1000 at a scale of
                // 2.
                EXPECT_EQ(saved.width(), int(solid.plotWidth * scale));
                EXPECT_EQ(saved.height(), int(solid.plotHeight * scale));
                // A file the window cannot write says so and leaves nothing behind.
                EXPECT_FALSE(solid.ExportMesh(folder + "/solid.stl"));
                EXPECT_FALSE(std::filesystem::exists(folder + "/solid.stl"));
                EXPECT_FALSE(solid.SavePicture(folder + "/no/such/folder/view.png"));
            })
            .Run([&](CWnd& window) {
                // The plot takes the room a user gives the window; Close keeps to its corner.
                CGamut3dDlg& solid = Solid(window);
                QWidget* widget = window.GetWidget();
                const QSize base = widget->size();
                const int plot = solid.plotWidth;
                const QRect close = window.GetDlgItem(IDOK)->GetWidget()->geometry();
                widget->resize(base + QSize(200, 100));
                QCoreApplication::processEvents();
                EXPECT_EQ(solid.plotWidth, plot + 200);
                EXPECT_EQ(window.GetDlgItem(IDOK)->GetWidget()->geometry().topLeft(),
                          close.topLeft() + QPoint(200, 100));
                GrabWindow(window, Screenshot(ShotName(window, "gamut3d_grown")));
                widget->resize(base);
                QCoreApplication::processEvents();
            })
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamut3d));
    });
    const std::vector<std::string> boxes = BoxTexts();
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(
        boxes[0],
        "Gamut 3D|The file's extension names no mesh format: .x3d, .wrl, .ply, .obj or .gltf.");
    EXPECT_EQ(boxes[1], "Gamut 3D|The picture cannot be written.");
}

TEST_F(AppTest, Gamut3dOpensFromTheGamutWindowOnWhatItShows) {
    const std::string path = WriteProfile("srgb.icc", SrgbBytes());
    const std::string second =
        WriteProfile("second.icc", MatrixProfileBytes(kRec2020Primaries, 2.2));
    RunMainWindow(path, [&](CPrisoltDlg& w) {
        // The combo boxes and the lightness are set first, since the 3D window must open on what
        // the gamut window shows at that moment.
        driver->AnswerDialog(IDD_GAMUT_VIEW)
            .SelectCombo(kIdcGamutIntent, 0)
            .SelectCombo(kIdcGamutPlotKind, kPlotKindAbSlice)
            .SetText(kIdcGamutLightness, "30")
            .Run([&](CWnd& window) {
                ASSERT_TRUE(static_cast<CGamutDlg&>(window).SetSecondProfile(second));
                // Queued from inside the running gamut window, before the click in the next step
                // opens the 3D window on top of it.
                driver->AnswerDialog(IDD_GAMUT_3D)
                    .Run([&](CWnd& inner) {
                        CGamut3dDlg& solid = Solid(inner);
                        // State and control are both checked: the solid must be computed for
                        // intent 0 and the combo box must show it.
                        EXPECT_EQ(solid.solid.intent, 0);
                        EXPECT_EQ(solid.GetComboBox(kIdcGamut3dIntent)->GetCurSel(), 0);
                        EXPECT_TRUE(solid.showSlice);
                        EXPECT_EQ(solid.GetButton(kIdcGamut3dSlice)->GetCheck(), BST_CHECKED);
                        EXPECT_EQ(solid.lightness, 30);
                        // The "30" typed in one window comes out here as "30.0000", written with
                        // four decimals.
                        EXPECT_EQ(solid.GetDlgItemText(kIdcGamut3dLightness), "30.0000");
                        EXPECT_EQ(solid.secondName, "second.icc");
                        EXPECT_TRUE(solid.secondSolid.ok);
                    })
                    .Ok();
            })
            .Click(kIdcGamutOpen3d)
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamutView));
    });
    EXPECT_TRUE(driver->Problems().empty()) << driver->Problems()[0];
}

TEST_F(AppTest, Gamut3dOfFourInksAndOfOneChannelSaysWhatItShows) {
    std::string cmyk;
    for (const std::string& p : CorpusProfiles())
        if (BaseName(p) == "default_cmyk.icc") cmyk = p;
    ASSERT_FALSE(cmyk.empty());
    cmsToneCurve* curve = cmsBuildGamma(nullptr, 2.2);
    LcmsProfileHandle grayProfile(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    // Little CMS keeps its own copy of the curve in the profile, so the curve can be freed while
    // the profile is still in use.
    cmsFreeToneCurve(curve);
    const std::string gray = WriteProfile("gray.icc", SavedBytes(grayProfile.get()));
    RunMainWindow(cmyk, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_GAMUT_3D)
            .Run([&](CWnd& window) {
                CGamut3dDlg& solid = Solid(window);
                ASSERT_TRUE(solid.solid.ok) << solid.solid.reason;
                ASSERT_EQ(solid.figureLines.size(), 3u);
                EXPECT_NE(solid.figureLines[2].find("without a total ink limit"),
                          std::string::npos);
                GrabWindow(window, Screenshot(ShotName(window, "gamut3d_cmyk")));
            })
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamut3d));
    });
    RunMainWindow(gray, [&](CPrisoltDlg& w) {
        driver->AnswerDialog(IDD_GAMUT_3D)
            .Run([&](CWnd& window) {
                CGamut3dDlg& solid = Solid(window);
                EXPECT_FALSE(solid.solid.ok);
                ASSERT_EQ(solid.figureLines.size(), 2u);
                EXPECT_EQ(solid.figureLines[1],
                          "No surface: a gamut surface is made for profiles of three or more "
                          "channels, not 1");
                // Only the axes show; the keys still turn them.
                const PlotPixels pixels = CountPlot(solid);
                // The reverse of the check on sRGB: fewer than one pixel in twenty may differ from
                // the background.
                EXPECT_LT(pixels.total - pixels.background, pixels.total / 20);
                ASSERT_TRUE(DriveKeys(window, "Right"));
                EXPECT_NE(solid.view, kGamut3dStartView);
                // There is no surface to write, so the export must return false; the check at the
                // end of the test makes sure no file was made.
                EXPECT_FALSE(solid.ExportMesh(folder + "/gray.ply"));
            })
            .Ok();
        EXPECT_TRUE(DriveSystemCommand(w, kIdmGamut3d));
    });
    EXPECT_FALSE(std::filesystem::exists(folder + "/gray.ply"));
}
