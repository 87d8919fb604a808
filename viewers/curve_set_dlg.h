// CCurveSetDlg: several channel curves drawn in the curve plot, with buttons that open the
// values' report, the tag's bytes and, for a tag with CLUTs, their node browser.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "model/curve.h"
#include "platform/dialog.h"
#include "resources/ids_viewers.h"
#include "viewers/curve_plot.h"

class CCurveSetDlg : public CDialog {
public:
    // The curves stay owned by the caller; showValues and showBytes run from the buttons.
    CCurveSetDlg(const std::vector<iccCurve>& curves, std::string caption,
                 std::function<void()> showValues, std::function<void()> showBytes,
                 CWnd* parent = nullptr);
    // Shows the CLUT nodes button, which runs show; call before DoModal.
    void SetClutNodes(std::function<void()> show) { showClutNodes_ = std::move(show); }
    // Prepares the plot; its status tells whether the curves could be sampled.
    iccStatus Prepare();
    bool OnInitDialog() override;
    void OnPaint() override;
    const MessageMap& GetMessageMap() const override;

    CCurvePlot plot;

private:
    void OnValues();
    void OnBytes();
    void OnClutNodes();

    const std::vector<iccCurve>& curves_;
    std::string caption_;
    std::function<void()> showValues_;
    std::function<void()> showBytes_;
    std::function<void()> showClutNodes_;
};
