/*
 * Shows a set of channel curves in one plot and hands button clicks to callbacks supplied by the
 * caller. Prepare samples the curves first, OnInitDialog then sizes the plot and maps it to
 * pixels, and OnPaint only draws the result. The curves are held by reference, so the caller's
 * vector must still exist when Prepare runs.
 */
#include "viewers/curve_set_dlg.h"

#include "platform/paint_dc.h"

namespace {

// Room right of the grid for legend and labels, and below it for numbers, as the curve viewer.
constexpr int kPlotRightRoom = 150;
constexpr int kPlotBottomRoom = 20;

}  // namespace

CCurveSetDlg::CCurveSetDlg(const std::vector<iccCurve>& curves, std::string caption,
                           std::function<void()> showValues, std::function<void()> showBytes,
                           CWnd* parent)
    : CDialog(IDD_CURVE_SET, parent),
      curves_(curves),
      caption_(std::move(caption)),
      showValues_(std::move(showValues)),
      showBytes_(std::move(showBytes)) {}

iccStatus CCurveSetDlg::Prepare() {
    return plot.SetCurves(curves_.data(), int32_t(curves_.size()));
}

const MessageMap& CCurveSetDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapClicked(kIdcCurveSetValues, &CCurveSetDlg::OnValues),
        MapClicked(kIdcCurveSetBytes, &CCurveSetDlg::OnBytes),
        MapClicked(kIdcCurveSetClutNodes, &CCurveSetDlg::OnClutNodes),
    };
    return map;
}

bool CCurveSetDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(caption_);
    CRect client;
    GetClientRect(&client);
    plot.width = client.Width() - kPlotRightRoom;
    plot.height = client.Height() - kPlotBottomRoom;
    // Maps the samples in place, so Prepare must have succeeded before; without it only an empty
    // grid is drawn.
    plot.MapToPixels();
    if (showClutNodes_)
        if (CWnd* button = GetDlgItem(kIdcCurveSetClutNodes)) button->ShowWindow(SW_SHOW);
    return true;
}

void CCurveSetDlg::OnPaint() {
    CPaintDC dc(this);
    plot.Draw(&dc);
}

void CCurveSetDlg::OnValues() {
    // An empty std::function throws when called, so a button without a callback does nothing.
    if (showValues_) showValues_();
}

void CCurveSetDlg::OnBytes() {
    if (showBytes_) showBytes_();
}

void CCurveSetDlg::OnClutNodes() {
    if (showClutNodes_) showClutNodes_();
}
