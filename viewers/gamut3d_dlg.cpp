/*
 * Computes the gamut solid of a profile, optionally with a second profile for comparison, and
 * shows it as a picture that can be turned and zoomed, next to a list of figures. Changes that
 * affect the numbers (intent, black point, second profile) go through Compute, which replaces the
 * stored results together, refreshes the figures and requests a repaint. Changes that affect only
 * the look (slice, lightness, dragging, wheel, keys) set a member and invalidate the window.
 * OnPaint builds the scene anew from the stored results and the current view, and the mesh export
 * writes the stored solid.
 */
#include "viewers/gamut3d_dlg.h"

#include <cmath>
#include <fstream>
#include <iterator>
#include <utility>

#include "colour/evaluation_texts.h"
#include "model/file_replace.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/progress_run.h"

namespace {

constexpr const char* kProfileFilter =
    "ICC Profiles (*.icc;*.icm)|*.icc;*.icm|All Files (*.*)|*.*||";
constexpr const char* kMeshFilter =
    "X3D (*.x3d)|*.x3d|VRML 97 (*.wrl)|*.wrl|PLY (*.ply)|*.ply|OBJ (*.obj)|*.obj|"
    "glTF (*.gltf)|*.gltf||";
constexpr const char* kPictureFilter = "PNG Pictures (*.png)|*.png||";
constexpr const char* kCaption = "Gamut 3D";
// Room under the plot, so that the window's lower edge does not touch the solid.
constexpr int kPlotBottomRoom = 4;

// A file that cannot be opened gives an empty vector, the same as an empty file, so callers judge
// the bytes and not the reading.
std::vector<uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return {};
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// Rounds to the nearest pixel, halves away from zero: 10.5 becomes 11 and -10.5 becomes -11.
// Truncation would pull positions on both sides of 0 towards it.
CPoint Pixel(const PlotPosition& p) {
    return {int(std::lround(p.x)), int(std::lround(p.y))};
}

COLORREF ToColorRef(const PlotColour& c) {
    return RGB(c.red, c.green, c.blue);
}

void DrawSegment(CDC& dc, const SceneSegment& s) {
    dc.MoveTo(Pixel(s.from));
    dc.LineTo(Pixel(s.to));
}

}  // namespace

// The profile's bytes are kept for the life of the dialog, because each Compute builds a new
// evaluator from them.
CGamut3dDlg::CGamut3dDlg(std::vector<uint8_t> profileBytes, std::string profileName, CWnd* parent)
    : CDialog(IDD_GAMUT_3D, parent),
      bytes_(std::move(profileBytes)),
      name_(std::move(profileName)) {}

const MessageMap& CGamut3dDlg::GetMessageMap() const {
    static const MessageMap map = {
        MapSelChange(kIdcGamut3dIntent, &CGamut3dDlg::OnIntent),
        MapClicked(kIdcGamut3dSlice, &CGamut3dDlg::OnSlice),
        MapEditChange(kIdcGamut3dLightness, &CGamut3dDlg::OnLightness),
        MapClicked(kIdcGamut3dBlackPoint, &CGamut3dDlg::OnBlackPoint),
        MapClicked(kIdcGamut3dSecondProfile, &CGamut3dDlg::OnSecondProfile),
        MapClicked(kIdcGamut3dReset, &CGamut3dDlg::OnReset),
        MapClicked(kIdcGamut3dExportMesh, &CGamut3dDlg::OnExportMesh),
        MapClicked(kIdcGamut3dSavePng, &CGamut3dDlg::OnSavePicture),
        MapMouse(Notify::MouseDown, &CGamut3dDlg::OnMouseDown),
        MapMouse(Notify::MouseMove, &CGamut3dDlg::OnMouseMove),
        MapMouse(Notify::MouseUp, &CGamut3dDlg::OnMouseUp),
        MapMouse(Notify::MouseWheel, &CGamut3dDlg::OnWheel),
        MapWindowKey(&CGamut3dDlg::OnKey),
    };
    return map;
}

bool CGamut3dDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    SetWindowText("Gamut 3D - " + name_);
    CRect client;
    GetClientRect(&client);
    // MapDialogRect converts dialog units to pixels in place. Afterwards column.left is the pixel
    // position where the controls begin, and the plot ends 6 pixels before it.
    CRect column(kGamut3dControlsColumnUnits, 0, kGamut3dControlsColumnUnits, 0);
    MapDialogRect(&column);
    plotWidth = column.left - 6;
    plotHeight = client.Height() - kPlotBottomRoom;
    // The width right of the plot is remembered here, and OnSize subtracts it from the new client
    // width. The controls' column therefore keeps its width while the plot takes up the change.
    rightRoom_ = client.Width() - plotWidth;
    SetGrowingArea(CRect(0, 0, plotWidth, plotHeight));
    if (CComboBox* box = GetComboBox(kIdcGamut3dIntent)) box->SetCurSel(intent);
    if (CButton* check = GetButton(kIdcGamut3dSlice))
        check->SetCheck(showSlice ? BST_CHECKED : BST_UNCHECKED);
    if (CButton* check = GetButton(kIdcGamut3dBlackPoint))
        check->SetCheck(blackPointCompensation ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemText(kIdcGamut3dLightness, ValuesText({lightness}));
    // Until this is set the control handlers return at once, so a notification raised by filling
    // the controls above cannot start a computation. It has to come after them and before the
    // first Compute.
    started_ = true;
    Compute();
    return false;
}

// Returns false when the run was stopped. The results are gathered in locals and moved to the
// members only after a finished run, so a stopped one never leaves the solid of one setting beside
// the figures of another.
bool CGamut3dDlg::Compute() {
    GamutMeshResult mesh, secondMesh;
    GamutResult profile, second;
    // The settings are read once, so that both profiles are computed with the same intent and
    // black point choice.
    const int chosen = intent;
    const bool bpc = blackPointCompensation;
    const bool finished =
        RunWithProgress(this, "Computing the gamut solid", [&](const WorkProgress& progress) {
            ColourEvaluator evaluator(bytes_, bpc);
            mesh = ComputeGamutMesh(evaluator, chosen);
            // A false answer from progress means stop. It is asked between the long steps, so a
            // step that has begun runs to its end.
            if (!progress(0.4)) return;
            profile = ComputeGamut(evaluator, chosen);
            if (!progress(0.7)) return;
            // Without a second profile secondMesh and second stay default-constructed, and moving
            // them to the members below clears them.
            if (!secondBytes_.empty()) {
                ColourEvaluator other(secondBytes_, bpc);
                secondMesh = ComputeGamutMesh(other, chosen, kGamut3dWireSteps);
                second = ComputeGamut(other, chosen);
            }
            progress(1.0);
        });
    if (!finished) return false;  // what was shown stays
    solid = std::move(mesh);
    gamut = std::move(profile);
    secondSolid = std::move(secondMesh);
    secondGamut = std::move(second);
    ShowFigures();
    return true;
}

void CGamut3dDlg::ShowFigures() {
    std::vector<NamedGamut> others;
    // The name, not the bytes, decides whether the second profile is listed, so the two have to be
    // set together, as SetSecondProfileBytes does.
    if (!secondName.empty()) others.push_back({secondName, &secondGamut});
    figureLines = GamutFigureLines({name_, &gamut}, others);
    if (solid.ok)
        figureLines.push_back("Surface: " + std::to_string(solid.mesh.triangles.size()) +
                              " triangles, encloses " + VolumeText(solid.volume));
    else
        figureLines.push_back("No surface: " + solid.reason);
    if (!solid.note.empty()) figureLines.push_back("Surface: " + solid.note);
    if (CListBox* list = GetListBox(kIdcGamut3dFigures)) {
        list->ResetContent();
        for (const std::string& line : figureLines) list->AddString(line);
    }
    InvalidateRect(nullptr, true);
}

void CGamut3dDlg::OnIntent() {
    const CComboBox* box = GetComboBox(kIdcGamut3dIntent);
    if (!started_ || !box || box->GetCurSel() < 0) return;
    const int before = intent;
    // The list index is used directly as the intent number, so the entries of the list must stay
    // in the order of the intents. The member is set before Compute because Compute reads it.
    intent = box->GetCurSel();
    if (!Compute()) intent = before;
}

void CGamut3dDlg::OnSlice() {
    const CButton* check = GetButton(kIdcGamut3dSlice);
    if (!started_ || !check) return;
    // No computation is needed: PaintScene takes the slice from the stored gamut each time it
    // paints.
    showSlice = check->GetCheck() == BST_CHECKED;
    InvalidateRect(nullptr, true);
}

void CGamut3dDlg::OnLightness() {
    if (!started_) return;
    std::vector<double> value;
    // A field being typed in may be empty or half a number for a moment; keep the last value.
    if (!ParseValues(GetDlgItemText(kIdcGamut3dLightness), 1, value)) return;
    // Both ends are allowed. 100 is taken, while 100.5 is ignored and the slice stays at the last
    // valid lightness.
    if (value[0] < 0 || value[0] > 100) return;
    lightness = value[0];
    InvalidateRect(nullptr, true);
}

void CGamut3dDlg::OnBlackPoint() {
    const CButton* check = GetButton(kIdcGamut3dBlackPoint);
    if (!started_ || !check) return;
    // Compute reads the member, so the new setting is stored first and turned back below if the
    // run is stopped.
    blackPointCompensation = check->GetCheck() == BST_CHECKED;
    if (Compute()) return;
    // Stopped: what is shown is still the other setting's.
    blackPointCompensation = !blackPointCompensation;
    GetButton(kIdcGamut3dBlackPoint)
        ->SetCheck(blackPointCompensation ? BST_CHECKED : BST_UNCHECKED);
}

void CGamut3dDlg::OnSecondProfile() {
    CFileDialog dialog(true, "icc", nullptr, OFN_HIDEREADONLY | OFN_FILEMUSTEXIST, kProfileFilter,
                       this);
    if (dialog.DoModal() != IDOK) return;
    SetSecondProfile(dialog.GetPathName());
}

// The file is tried with an evaluator of its own before anything is stored, so a profile that
// cannot be evaluated leaves the present second profile and its results as they were.
bool CGamut3dDlg::SetSecondProfile(const std::string& path) {
    std::vector<uint8_t> bytes = ReadWholeFile(path);
    ColourEvaluator other(bytes);
    if (!other.usable()) {
        ShowMessageBox(this, "The profile cannot be evaluated.", kCaption, MB_OK | MB_ICONWARNING,
                       path + ": " + other.reason());
        return false;
    }
    // Only the file name is kept for display: "/profiles/press.icc" gives "press.icc", and a path
    // without a slash is used whole.
    const size_t slash = path.find_last_of('/');
    SetSecondProfileBytes(std::move(bytes),
                          slash == std::string::npos ? path : path.substr(slash + 1));
    return true;
}

void CGamut3dDlg::SetSecondProfileBytes(std::vector<uint8_t> bytes, std::string name) {
    // Every computation uses these bytes: the file is read once.
    secondBytes_ = std::move(bytes);
    secondName = std::move(name);
    // Before the dialog is initialised the bytes are only stored, and the Compute in OnInitDialog
    // then includes them.
    if (started_) Compute();
}

void CGamut3dDlg::OnReset() {
    SetView(kGamut3dStartView);
}

void CGamut3dDlg::OnExportMesh() {
    CFileDialog dialog(false, "x3d", "gamut.x3d", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kMeshFilter, this);
    if (dialog.DoModal() != IDOK) return;
    ExportMesh(dialog.GetPathName());
}

// The checks run from the solid to the file's extension to the writing, and the first that fails
// supplies the message. The target is touched only when there is a surface and the extension names
// a format.
bool CGamut3dDlg::ExportMesh(const std::string& path) {
    MeshFormat format = MeshFormat::X3d;
    std::string problem;
    if (!solid.ok) {
        problem = "There is no surface to write: " + solid.reason;
    } else if (!MeshFormatFromPath(path, format)) {
        problem = "The file's extension names no mesh format: .x3d, .wrl, .ply, .obj or .gltf.";
    } else {
        const std::string text = MeshFileText(solid.mesh, format, name_);
        const iccStatus status = ReplaceFile(path, std::vector<uint8_t>(text.begin(), text.end()));
        if (status.ok()) return true;
        problem = "The mesh cannot be written.";
    }
    ShowMessageBox(this, problem, kCaption, MB_OK | MB_ICONWARNING, path);
    return false;
}

void CGamut3dDlg::OnSavePicture() {
    CFileDialog dialog(false, "png", "gamut.png", OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kPictureFilter, this);
    if (dialog.DoModal() != IDOK) return;
    SavePicture(dialog.GetPathName());
}

bool CGamut3dDlg::SavePicture(const std::string& path) {
    // The rectangle is the plot alone, which leaves the controls beside it out of the picture.
    if (SaveWindowImage(this, CRect(0, 0, plotWidth, plotHeight), path)) return true;
    ShowMessageBox(this, "The picture cannot be written.", kCaption, MB_OK | MB_ICONWARNING, path);
    return false;
}

// The right and lower edges are exclusive: a plot 400 wide takes x from 0 to 399.
bool CGamut3dDlg::InPlot(int x, int y) const {
    return x >= 0 && y >= 0 && x < plotWidth && y < plotHeight;
}

void CGamut3dDlg::SetView(const Gamut3dView& next) {
    // An unchanged view causes no repaint, for example when a mouse move leaves the view where it
    // was.
    if (next == view) return;
    view = next;
    // The background is not erased, because OnPaint fills the whole plot itself and erasing first
    // would flicker while dragging.
    InvalidateRect(nullptr, false);
}

// A drag begins only inside the plot. The pointer position and the view at that moment are the
// base for all later moves of the drag.
void CGamut3dDlg::OnMouseDown(const NotifyInfo& info) {
    if (!InPlot(info.x, info.y)) return;
    dragging_ = true;
    dragX_ = info.x;
    dragY_ = info.y;
    dragStart_ = view;
}

void CGamut3dDlg::OnMouseMove(const NotifyInfo& info) {
    // The view is derived from the one at the start of the drag and the total distance, not from
    // the previous move, so rounding does not add up. Pressed at (100, 80) and now at (130, 70),
    // the distance is 30 and -10. The position is not tested against the plot, so a drag may
    // continue outside it.
    if (dragging_) SetView(DraggedView(dragStart_, info.x - dragX_, info.y - dragY_));
}

void CGamut3dDlg::OnMouseUp(const NotifyInfo& info) {
    // The release position is applied before the drag ends, since it may differ from that of the
    // last move.
    OnMouseMove(info);
    dragging_ = false;
}

void CGamut3dDlg::OnWheel(const NotifyInfo& info) {
    if (InPlot(info.x, info.y)) SetView(ZoomedView(view, info.wheel));
}

void CGamut3dDlg::OnKey(const NotifyInfo& info) {
    Gamut3dView next;
    if (ViewAfterKey(view, info.key, next)) SetView(next);
}

// With 200 pixels of room on the right, a client width of 900 gives a plot 700 wide.
void CGamut3dDlg::OnSize(int cx, int cy) {
    plotWidth = cx - rightRoom_;
    plotHeight = cy - kPlotBottomRoom;
    InvalidateRect(nullptr, true);
}

void CGamut3dDlg::OnPaint() {
    CPaintDC dc(this);
    dc.FillSolidRect(CRect(0, 0, plotWidth, plotHeight), kGamut3dBackground);
    // Clipping keeps a zoomed solid from being painted over the controls' column. It is lifted
    // again before the base class paints.
    dc.IntersectClipRect(0, 0, plotWidth, plotHeight);
    PaintScene(dc);
    PaintAxes(dc);
    dc.SelectClipRgn(nullptr);
    CDialog::OnPaint();
}

// Without a first solid nothing is drawn, not even the second profile's wires or the slice.
void CGamut3dDlg::PaintScene(CDC& dc) {
    if (!solid.ok) return;
    const Gamut3dScene scene = BuildScene(solid.mesh, secondSolid.ok ? &secondSolid.mesh : nullptr,
                                          view, plotWidth, plotHeight);
    CPen wirePen(PS_SOLID, 1, kGamut3dWireColour);
    CPen* oldPen = dc.SelectObject(&wirePen);
    CPen facePen;
    CBrush faceBrush;
    CBrush* oldBrush = dc.SelectObject(&faceBrush);
    // Faces and wires are painted in one common order, and what comes later covers what came
    // earlier. Drawing all wires after the faces would show those that lie behind the solid.
    for (const SceneItem& item : scene.order) {
        if (!item.triangle) {
            dc.SelectObject(&wirePen);
            DrawSegment(dc, scene.edges[item.index]);
            continue;
        }
        const SceneTriangle& t = scene.triangles[item.index];
        // The outline in the face's own colour closes the seams between neighbouring faces.
        facePen.CreatePen(PS_SOLID, 1, ToColorRef(t.colour));
        faceBrush.CreateSolidBrush(ToColorRef(t.colour));
        dc.SelectObject(&facePen);
        dc.SelectObject(&faceBrush);
        const CPoint corners[3] = {Pixel(t.points[0]), Pixel(t.points[1]), Pixel(t.points[2])};
        dc.Polygon(corners, 3);
    }
    dc.SelectObject(oldBrush);
    // The slice comes after all faces and wires, so it stays visible over the solid.
    if (showSlice) {
        CPen slicePen(PS_SOLID, 2, kGamut3dSliceColour);
        dc.SelectObject(&slicePen);
        for (const SceneSegment& s :
             SliceInView(SliceAt(gamut.slices, lightness), lightness, view, plotWidth, plotHeight))
            DrawSegment(dc, s);
        // slicePen is destroyed at the end of this block, so another pen must be selected before
        // that.
        dc.SelectObject(&wirePen);
    }
    dc.SelectObject(oldPen);
}

// The axes are built from the view alone, so they appear even when there is no solid. OnPaint
// calls this after PaintScene, which puts them on top.
void CGamut3dDlg::PaintAxes(CDC& dc) {
    const Gamut3dAxes axes = BuildAxes(view, plotWidth, plotHeight);
    CPen axisPen(PS_SOLID, 1, kGamut3dAxisColour);
    CPen* oldPen = dc.SelectObject(&axisPen);
    for (const SceneSegment& line : axes.lines) DrawSegment(dc, line);
    dc.SelectObject(oldPen);
    // With an opaque background the second TextOut would paint over the shadow left by the first.
    dc.SetBkMode(TRANSPARENT);
    const COLORREF oldText = dc.SetTextColor(kGamut3dAxisColour);
    for (const AxisLabel& label : axes.labels) {
        const CSize extent = dc.GetTextExtent(label.text);
        const CPoint at = Pixel(label.at);
        // A shadow in the background's grey keeps the text readable over the lightest faces.
        dc.SetTextColor(kGamut3dBackground);
        // Half the extent is subtracted to centre the label on its point, and the shadow lies one
        // pixel right and down. At x = 200 a text 21 pixels wide starts at 190 and its shadow at
        // 191.
        dc.TextOut(at.x - extent.cx / 2 + 1, at.y - extent.cy / 2 + 1, label.text);
        dc.SetTextColor(kGamut3dAxisColour);
        dc.TextOut(at.x - extent.cx / 2, at.y - extent.cy / 2, label.text);
    }
    dc.SetTextColor(oldText);
}
