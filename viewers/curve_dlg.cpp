#include "viewers/curve_dlg.h"

#include <algorithm>
#include <utility>

#include "model/text_line_reader.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/paint_dc.h"
#include "viewers/data_folder.h"
#include "viewers/data_folder_path.h"

namespace {

// Room the owner leaves right of the grid for legend and labels, and below it for numbers.
constexpr int kPlotRightRoom = 150;
constexpr int kPlotBottomRoom = 20;
// Where the labels start right of the plot.
constexpr int kLabelGap = 10;

// Runs a curve file dialog; the chosen path, or empty when cancelled. An accepted dialog moves
// the data folder to the file's folder.
std::string ChooseCurveFile(bool open, const char* title, CWnd* parent) {
    CFileDialog dialog(open, "txt", "curve.txt", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kCurveFileFilter, parent);
    dialog.GetOFN().lpstrInitialDir = DataFolder();
    dialog.GetOFN().lpstrTitle = title;
    if (dialog.DoModal() != IDOK) return {};
    const std::string path = dialog.GetPathName();
    DataFolder() = FolderOfPath(path);
    return path;
}

}  // namespace

CicCurveDlg::CicCurveDlg(CWnd* parent) : CDialog(IDD_CURVE, parent) {}

iccStatus CicCurveDlg::SetCurve(iccCurve* shown, const char* text) {
    curve = shown;
    caption = CutText(text, kMaxViewerCaption);
    return plot.SetCurves(curve, 1);
}

const MessageMap& CicCurveDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapClicked(kIdcCurveExport, &CicCurveDlg::OnExport),
        MapClicked(kIdcCurveImport, &CicCurveDlg::OnImport),
    };
    return map;
}

bool CicCurveDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText(caption);
    CRect client;
    GetClientRect(&client);
    SizePlot(client.Width(), client.Height());
    plot.MapToPixels();
    SetGrowingArea(CRect(0, 0, plot.width, plot.height));
    return true;
}

void CicCurveDlg::OnSize(int cx, int cy) {
    // The plot takes the window's new room; the buttons beside it keep to the right edge.
    SizePlot(cx, cy);
    // The pixels are mapped from the curve's values again, not from the old pixels.
    if (curve && plot.SetCurves(curve, 1).ok()) plot.MapToPixels();
    InvalidateRect(nullptr, true);
}

void CicCurveDlg::SizePlot(int cx, int cy) {
    plot.width = cx - kPlotRightRoom;
    plot.height = cy - kPlotBottomRoom;
    // A label longer than the room right of the plot (a parametric curve's parameters) is
    // broken into lines there rather than cut at the window's edge.
    plot.labelRoom = std::max(cx - (plot.left + plot.width + kLabelGap) - kLegendTextMargin, 1);
}

void CicCurveDlg::OnPaint() {
    CPaintDC dc(this);
    plot.Draw(&dc);
}

void CicCurveDlg::OnExport() {
    if (!curve) return;
    const std::string path = ChooseCurveFile(false, "Save Curve", this);
    if (path.empty()) return;
    if (curve->WriteTextFile(path).failed()) AfxMessageBox(kSaveFileErrorText);
}

void CicCurveDlg::OnImport() {
    if (!curve) return;
    const std::string path = ChooseCurveFile(true, "Read Curve", this);
    if (path.empty()) return;
    // Read into a curve of its own, so that a file that does not read leaves the shown curve
    // alone; the curve read and checked is the one kept, the file is not read a second time.
    iccCurve read;
    iccTextFault fault;
    if (read.ReadTextFile(path, &fault).failed()) {
        AfxMessageBox(MessageWithFault(kSaveFileErrorText, fault));
        return;
    }
    *curve = std::move(read);
    if (plot.SetCurves(curve, 1).failed()) AfxMessageBox(kUpdateDrawingErrorText);
    plot.MapToPixels();
    InvalidateRect(nullptr, true);
    modified = true;
}
