// CicCurveDlg: the tone curve of a TRC tag as a plot, with export to and import from a curve
// text file. The launcher owns the curve; the dialog shows it and reads imports into it.
#pragma once

#include "model/curve.h"
#include "platform/dialog.h"
#include "resources/ids_viewers.h"
#include "viewers/curve_plot.h"

// The longest caption kept, in bytes.
inline constexpr size_t kMaxViewerCaption = 63;

inline constexpr const char* kCurveFileFilter = "Text Files (*.txt)|*.txt|All Files (*.*)|*.*||";
inline constexpr const char* kSaveFileErrorText = "Error in saving file!\n";
inline constexpr const char* kUpdateDrawingErrorText = "Error in updating drawing object.\n";

class CicCurveDlg : public CDialog {
public:
    explicit CicCurveDlg(CWnd* parent = nullptr);

    // Keeps the curve (not owned) and the caption (cut to 63 bytes) and prepares the plot.
    iccStatus SetCurve(iccCurve* shown, const char* text);
    bool OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    void OnPaint() override;
    const MessageMap& GetMessageMap() const override;

    void OnExport();
    void OnImport();

    std::string caption;
    iccCurve* curve = nullptr;
    CCurvePlot plot;
    bool modified = false;

private:
    // The plot's room in a client area of that size, and its labels' room beside it.
    void SizePlot(int cx, int cy);
};
