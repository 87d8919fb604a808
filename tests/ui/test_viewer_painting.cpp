// What the curve and XYZ dialogs paint, read back from their grabbed windows at the places the
// plot computations give.
#include <QColor>
#include <QImage>

#include "colour/lcms_handles.h"
#include "model/curve.h"
#include "tests/common/corpus.h"
#include "tests/common/tag_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "viewers/curve_dlg.h"
#include "viewers/xyz_dlg.h"

namespace {

QColor ToQColor(PlotColour c) {
    return QColor(c.red, c.green, c.blue);
}

QImage GrabImage(CWnd& window, const std::string& png) {
    EXPECT_TRUE(GrabWindow(window, png));
    return QImage(QString::fromStdString(png));
}

// The display colour Little CMS gives a D50 XYZ value: relative colorimetric into the display
// profile at path (empty: Little CMS's own sRGB), without black point compensation.
QColor LcmsDisplayColour(const std::string& path, XyzValue value) {
    const LcmsProfileHandle xyz(cmsCreateXYZProfile());
    const LcmsProfileHandle display(path.empty() ? cmsCreate_sRGBProfile()
                                                 : cmsOpenProfileFromFile(path.c_str(), "r"));
    const LcmsTransformHandle transform(cmsCreateTransform(
        xyz.get(), TYPE_XYZ_DBL, display.get(), TYPE_RGB_8, INTENT_RELATIVE_COLORIMETRIC, 0));
    EXPECT_NE(transform, nullptr) << path;
    uint8_t rgb[3] = {};
    const cmsCIEXYZ in{value.X, value.Y, value.Z};
    if (transform) cmsDoTransform(transform.get(), &in, rgb, 1);
    return QColor(rgb[0], rgb[1], rgb[2]);
}

// Within one step of 255 in each channel.
bool Near(const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
           std::abs(a.blue() - b.blue()) <= 1;
}

}  // namespace

TEST_F(AppTest, CurveDialogPaintsGridCurveAndLegend) {
    iccCurve curve;
    ASSERT_EQ(curve.CreateFor(MakeSignature("curv")), kStatusOk);
    ASSERT_EQ(LoadTagBytes(*curve.curve, CurvTag({0x0180})), kStatusOk);  // gamma 1.5
    CicCurveDlg dialog;
    ASSERT_EQ(dialog.SetCurve(&curve, "GreenTRC Tag"), kStatusOk);
    driver->AnswerDialog(IDD_CURVE).Run([&](CWnd& window) {
        const QImage image = GrabImage(window, Screenshot("curve_dialog_painting"));
        ASSERT_FALSE(image.isNull());
        const CCurvePlot& plot = dialog.plot;
        const CurvePlotLayout layout = LayoutCurvePlot(plot, 0);
        // The curve in red through its mapped points.
        for (size_t j : {40u, 128u, 200u})
            EXPECT_EQ(image.pixelColor(plot.xs[0][j], plot.ys[0][j]), QColor(255, 0, 0)) << j;
        // The grid in grey, away from the curve: the top line and a vertical line near the top.
        EXPECT_EQ(image.pixelColor(plot.left + 5, 0), QColor(128, 128, 128));
        const PlotSegment& line = layout.verticalLines[2];
        EXPECT_EQ(image.pixelColor(line.x1, 5), QColor(128, 128, 128));
        // The legend line of curve 0 in its colour.
        const PlotSegment& legend = layout.curves[0].legendLine;
        EXPECT_EQ(image.pixelColor((legend.x1 + legend.x2) / 2, legend.y1), QColor(255, 0, 0));
        // Between grid lines and away from the curve the dialog's background stays.
        EXPECT_NE(image.pixelColor(line.x1 + 3, plot.height - 3), QColor(255, 0, 0));
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

// The point is filled with the colour Little CMS shows the value in: on the display's profile
// when the desktop publishes one, on sRGB otherwise; never the rough linear mix of old.
TEST_F(AppTest, XyzDialogPaintsThePointInItsDisplayColour) {
    const std::string adobe = "/usr/share/color/icc/colord/AdobeRGB1998.icc";
    struct Case {
        const char* name;
        XyzValue value;
        std::string display;  // the display's profile; empty: none published
        QColor about;         // what a user expects to see, within 3 steps
    };
    const std::vector<Case> cases = {
        {"green-blue", {0.2, 0.5, 0.25}, "", QColor(0, 227, 137)},
        {"dark", {0.01, 0.005, 0.002}, "", QColor(41, 0, 8)},
        {"negative: black", {-1, -1, -1}, "", QColor(0, 0, 0)},
        // The sRGB red primary is pure red on sRGB, and a less saturated red on a wider display.
        {"srgb red", {0.43607, 0.22249, 0.01392}, "", QColor(255, 0, 0)},
        {"srgb red on adobe", {0.43607, 0.22249, 0.01392}, adobe, QColor(219, 0, 0)},
        {"white on adobe", {0.9642, 1.0, 0.8249}, adobe, QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!c.display.empty()) driver->SetDisplayProfile(ReadFileBytes(c.display));
        CcieXYZDlg dialog(c.value.X, c.value.Y, c.value.Z, "Point");
        driver->AnswerDialog(IDD_CIE_XYZ).Run([&](CWnd& window) {
            EXPECT_EQ(dialog.display.usesDisplayProfile(), !c.display.empty());
            const QImage image = GrabImage(window, Screenshot(std::string("xyz_point_") + c.name));
            ASSERT_FALSE(image.isNull());
            const PointBox box =
                XyzPointBox(dialog.chromaticity, dialog.plotWidth, dialog.plotHeight);
            const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
            const QColor shown = image.pixelColor(cx, cy);
            EXPECT_TRUE(Near(shown, LcmsDisplayColour(c.display, c.value)))
                << shown.name().toStdString();
            EXPECT_LE(std::abs(shown.red() - c.about.red()), 3) << shown.name().toStdString();
            EXPECT_LE(std::abs(shown.green() - c.about.green()), 3) << shown.name().toStdString();
            EXPECT_LE(std::abs(shown.blue() - c.about.blue()), 3) << shown.name().toStdString();
            // The outline is black.
            EXPECT_EQ(image.pixelColor(box.left, cy), QColor(0, 0, 0));
            // The locus from 520 to 530 nm in the colour of row 13.
            const PlotPosition a = dialog.locusPixels[12], b = dialog.locusPixels[13];
            EXPECT_EQ(image.pixelColor(int((a.x + b.x) / 2), int((a.y + b.y) / 2)),
                      ToQColor(LocusOutline()[13].colour));
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        driver->SetDisplayProfile({});
    }
}
