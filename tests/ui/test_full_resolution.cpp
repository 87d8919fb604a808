// The plots on a screen of twice the pixel density: Qt scales every window by two before it
// starts (this program's own setting), and what the plots paint must use the screen's pixels,
// not be drawn at half size and blown up.
#include <QColor>
#include <QImage>
#include <cstdlib>

#include "model/curve.h"
#include "tests/common/tag_fixtures.h"
#include "tests/ui/app_fixture.h"
#include "viewers/curve_dlg.h"
#include "viewers/xyz_dlg.h"

namespace {

// Before main, so before the Qt application of the tests exists.
const bool kScaled = setenv("QT_SCALE_FACTOR", "2", 1) == 0;

QImage GrabImage(CWnd& window, const std::string& png) {
    EXPECT_TRUE(GrabWindow(window, png));
    return QImage(QString::fromStdString(png));
}

// Image blown up from half the pixels has every aligned 2x2 block in one colour; a plot drawn
// at the screen's pixels has blocks of two colours where its lines run at a slant.
int MixedBlocks(const QImage& image, int left, int top, int right, int bottom) {
    int mixed = 0;
    for (int y = top & ~1; y + 1 < bottom; y += 2) {
        for (int x = left & ~1; x + 1 < right; x += 2) {
            const QColor c = image.pixelColor(x, y);
            if (image.pixelColor(x + 1, y) != c || image.pixelColor(x, y + 1) != c ||
                image.pixelColor(x + 1, y + 1) != c)
                ++mixed;
        }
    }
    return mixed;
}

}  // namespace

TEST_F(AppTest, CurveAndChromaticityPlotsUseEveryPixelOfADenseScreen) {
    ASSERT_TRUE(kScaled);
    iccCurve curve;
    ASSERT_EQ(curve.CreateFor(MakeSignature("curv")), kStatusOk);
    ASSERT_EQ(LoadTagBytes(*curve.curve, CurvTag({0x0180})), kStatusOk);
    CicCurveDlg curveDialog;
    ASSERT_EQ(curveDialog.SetCurve(&curve, "GreenTRC Tag"), kStatusOk);
    driver->AnswerDialog(IDD_CURVE).Run([&](CWnd& window) {
        const QImage image = GrabImage(window, Screenshot("curve_dialog_2x"));
        CRect client;
        window.GetClientRect(&client);
        ASSERT_EQ(image.width(), 2 * client.Width());
        ASSERT_EQ(image.height(), 2 * client.Height());
        const CCurvePlot& plot = curveDialog.plot;
        EXPECT_GT(
            MixedBlocks(image, 2 * plot.left, 0, 2 * (plot.left + plot.width), 2 * plot.height),
            50);
    });
    EXPECT_EQ(curveDialog.DoModal(), IDCANCEL);

    CcieXYZDlg xyzDialog(0.2, 0.5, 0.25, "Point");
    driver->AnswerDialog(IDD_CIE_XYZ).Run([&](CWnd& window) {
        const QImage image = GrabImage(window, Screenshot("xyz_dialog_2x"));
        EXPECT_GT(MixedBlocks(image, 0, 0, 2 * xyzDialog.plotWidth, 2 * xyzDialog.plotHeight), 50);
    });
    EXPECT_EQ(xyzDialog.DoModal(), IDCANCEL);
}
