// What the curve and XYZ dialogs paint, read back from their grabbed windows at the places the
// plot computations give.
#include <QColor>
#include <QImage>

#include "model/curve.h"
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

TEST_F(AppTest, XyzDialogPaintsThePointInItsDisplayColour) {
    struct Case {
        const char* name;
        XyzValue value;
    };
    const std::vector<Case> cases = {{"green-blue", {0.2, 0.5, 0.25}},
                                     {"dark", {0.01, 0.005, 0.002}},
                                     {"negative: black", {-1, -1, -1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CcieXYZDlg dialog(c.value.X, c.value.Y, c.value.Z, "Point");
        driver->AnswerDialog(IDD_CIE_XYZ).Run([&](CWnd& window) {
            const QImage image = GrabImage(window, Screenshot(std::string("xyz_point_") + c.name));
            ASSERT_FALSE(image.isNull());
            const PointBox box =
                XyzPointBox(dialog.chromaticity, dialog.plotWidth, dialog.plotHeight);
            const int cx = (box.left + box.right) / 2, cy = (box.top + box.bottom) / 2;
            EXPECT_EQ(image.pixelColor(cx, cy), ToQColor(XyzDisplayColour(dialog.working)));
            // The outline is black.
            EXPECT_EQ(image.pixelColor(box.left, cy), QColor(0, 0, 0));
            // The locus from 520 to 530 nm in the colour of row 13.
            const PlotPosition a = dialog.locusPixels[12], b = dialog.locusPixels[13];
            EXPECT_EQ(image.pixelColor(int((a.x + b.x) / 2), int((a.y + b.y) / 2)),
                      ToQColor(LocusOutline()[13].colour));
        });
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    }
}
