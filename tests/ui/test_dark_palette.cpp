// The plots under a dark desktop palette: lines that would vanish on the dark face are
// lightened, texts take the palette's text colour and never sit in white boxes.
#include <QApplication>
#include <QColor>
#include <QImage>
#include <QPalette>
#include <QWidget>

#include "colour/lcms_handles.h"
#include "model/curve.h"
#include "resources/ids_evaluation.h"
#include "tests/common/tag_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "viewers/curve_dlg.h"
#include "viewers/gamut_dlg.h"
#include "viewers/gamut_plot.h"
#include "viewers/plot_colours.h"
#include "viewers/xyz_dlg.h"

namespace {

// Both the window colour and the exact value pixel checks compare against. Its lightness is 53,
// well under the 180 that LightPixels counts as light.
const QColor kDarkFace(53, 53, 53);
const QColor kDarkBase(35, 35, 35);

// Swaps the application-wide palette for one test. SetUp keeps the old palette before replacing
// it, and TearDown must put it back, or later tests in the same process would also draw dark.
class DarkPaletteTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        saved_ = QApplication::palette();
        QPalette dark;
        dark.setColor(QPalette::Window, kDarkFace);
        dark.setColor(QPalette::WindowText, Qt::white);
        dark.setColor(QPalette::Base, kDarkBase);
        dark.setColor(QPalette::Text, Qt::white);
        dark.setColor(QPalette::Button, kDarkFace);
        dark.setColor(QPalette::ButtonText, Qt::white);
        // Set before a test body creates its dialog, so the dialog is built under the dark
        // palette.
        QApplication::setPalette(dark);
    }
    void TearDown() override {
        QApplication::setPalette(saved_);
        AppTest::TearDown();
    }

private:
    QPalette saved_;
};

QColor ToQColor(PlotColour c) {
    return QColor(c.red, c.green, c.blue);
}

// The dark face in the plot code's own type, for ReadableOn and ContrastRatio. QColor returns int
// channels, hence the casts to eight bits; 53 fits without loss.
PlotColour FaceColour() {
    return {uint8_t(kDarkFace.red()), uint8_t(kDarkFace.green()), uint8_t(kDarkFace.blue())};
}

// Reads back the picture that the grab wrote to the png path. A failed grab is recorded without
// stopping the test, so callers check isNull() before they look at pixels.
QImage GrabImage(CWnd& window, const std::string& png) {
    EXPECT_TRUE(GrabWindow(window, png));
    return QImage(QString::fromStdString(png));
}

// How many pixels of the rectangle are light (text on the dark face, or a white cell).
int LightPixels(const QImage& image, int left, int top, int width, int height) {
    // The right and bottom edges are exclusive, so a 16 by 10 rectangle gives at most 160.
    // Lightness runs from 0 to 255.
    int light = 0;
    for (int y = top; y < top + height; ++y)
        for (int x = left; x < left + width; ++x)
            if (image.pixelColor(x, y).lightness() > 180) ++light;
    return light;
}

}  // namespace

TEST_F(DarkPaletteTest, XyzDialogOutlinesThePointLightAndKeepsItsNumbersOffWhite) {
    CcieXYZDlg dialog(0.2, 0.5, 0.25, "Point");
    // The checks are queued first and run while DoModal below has the dialog open. The script
    // presses no button, and the expected result is IDCANCEL.
    driver->AnswerDialog(IDD_CIE_XYZ).Run([&](CWnd& window) {
        const QImage image = GrabImage(window, Screenshot("dark_xyz_dialog"));
        ASSERT_FALSE(image.isNull());
        // A pixel near the bottom right corner must be the bare face; otherwise the contrast
        // checks below would be measured against the wrong background.
        EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), kDarkFace);
        // The box is computed from the dialog's own chromaticity and plot size. On its middle row,
        // the left edge gives the outline and the centre gives the fill.
        const PointBox box = XyzPointBox(dialog.chromaticity, dialog.plotWidth, dialog.plotHeight);
        const int cy = (box.top + box.bottom) / 2;
        const PlotColour outline = ReadableOn({0, 0, 0}, FaceColour());
        // Checked apart from the pixel comparison, which would also pass if ReadableOn handed the
        // black back unchanged and the dialog drew it.
        EXPECT_GE(ContrastRatio(outline, FaceColour()), kMinimumPlotContrast);
        EXPECT_EQ(image.pixelColor(box.left, cy), ToQColor(outline));
        // The point itself keeps its exact colour.
        const auto [red, green, blue] = dialog.PointFill();
        EXPECT_EQ(image.pixelColor((box.left + box.right) / 2, cy), QColor(red, green, blue));
        // The axis numbers: light strokes on the dark face, not a light cell with dark text.
        const XyzGridLayout grid = LayoutXyzGrid(dialog.plotWidth, dialog.plotHeight);
        const PlotText& label = grid.xLabels[5];
        // Of 160 pixels, more than 3 must be light, so a number is drawn, and fewer than 80, so
        // the cell itself is not white.
        const int light = LightPixels(image, label.x, label.y, 16, 10);
        EXPECT_GT(light, 3) << label.text;
        EXPECT_LT(light, 16 * 10 / 2) << label.text;
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(DarkPaletteTest, CurveDialogKeepsAReadableCurveAndGrid) {
    iccCurve curve;
    ASSERT_EQ(curve.CreateFor(MakeSignature("curv")), kStatusOk);
    // A curv tag with a single entry holds a gamma in 8.8 fixed point: 0x0180 is 384 / 256 = 1.5.
    ASSERT_EQ(LoadTagBytes(*curve.curve, CurvTag({0x0180})), kStatusOk);
    CicCurveDlg dialog;
    ASSERT_EQ(dialog.SetCurve(&curve, "GreenTRC Tag"), kStatusOk);
    driver->AnswerDialog(IDD_CURVE).Run([&](CWnd& window) {
        const QImage image = GrabImage(window, Screenshot("dark_curve_dialog"));
        ASSERT_FALSE(image.isNull());
        const CCurvePlot& plot = dialog.plot;
        const PlotColour red = ReadableOn(CurveColour(0), FaceColour());
        // Sample 128 is looked up in the plot's own coordinates, so the test does not depend on
        // the scaling of the axes.
        EXPECT_EQ(image.pixelColor(plot.xs[0][128], plot.ys[0][128]), ToQColor(red));
        // The top grid line, five pixels in from the left edge to stay clear of the vertical line
        // there.
        EXPECT_EQ(image.pixelColor(plot.left + 5, 0),
                  ToQColor(ReadableOn(plot.gridColour, FaceColour())));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The gamut view on a dark desktop: the profile's outline takes the palette's text colour, and
// no outline runs past the plot into the controls' column, not even a Lab identity's, which
// holds every colour, in either plot.
TEST_F(DarkPaletteTest, GamutViewOutlinesAreReadableAndStayInThePlot) {
    const LcmsProfileHandle lab(cmsCreateLab4Profile(nullptr));
    CGamutDlg gamut(LcmsSaved(lab.get()), "lab-identity.icc");
    // Run once for each plot kind: counts pixels that differ from the face in the strip between
    // the plot and the controls.
    const auto expectNothingBesideThePlot = [&](CWnd& window, const std::string& shot) {
        const QImage image = GrabImage(window, Screenshot(shot));
        // The grab may hold more pixels than the widget has logical units. With a scale of 2,
        // widget position 100 is read at image pixel 200.
        const double scale = double(image.width()) / window.GetWidget()->width();
        const int plotRight = kXyzPlotLeft + gamut.plotWidth + 2;
        const int controls = window.GetDlgItem(kIdcGamutFigures)->GetWidget()->x() - 2;
        // An empty strip would give zero stray pixels and prove nothing. A failed ASSERT here
        // leaves only this lambda, not the test.
        ASSERT_LT(plotRight, controls);
        int stray = 0;
        for (int y = 0; y < window.GetWidget()->height(); ++y)
            for (int x = plotRight; x < controls; ++x)
                if (image.pixelColor(int(x * scale), int(y * scale)) != kDarkFace) ++stray;
        EXPECT_EQ(stray, 0) << shot;
    };
    driver->AnswerDialog(IDD_GAMUT_VIEW)
        .Run([&](CWnd& window) {
            ASSERT_TRUE(gamut.profileGamut.ok) << gamut.profileGamut.reason;
            const std::vector<GamutLegendEntry> legend = gamut.Legend();
            ASSERT_EQ(legend.size(), 5u);
            EXPECT_EQ(ToQColor(legend[0].colour), QColor(Qt::white));
            EXPECT_EQ(legend[0].name, "lab-identity.icc");
            expectNothingBesideThePlot(window, "gamut_view_dark_xy");
        })
        .SelectCombo(kIdcGamutPlotKind, kPlotKindAbSlice)
        .SetText(kIdcGamutLightness, "80")
        .Run([&](CWnd& window) {
            expectNothingBesideThePlot(window, "gamut_view_dark_ab");
            // The range in use must be wider than kAbPlotLimit, so the strip check just made
            // covers an enlarged plot.
            EXPECT_GT(gamut.abLimit, kAbPlotLimit);
        })
        .Ok();
    gamut.DoModal();
}
