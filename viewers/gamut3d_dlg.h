// CGamut3dDlg: the gamut of the profile in memory as a solid in CIELAB, shaded in its own colours,
// turned by the mouse and the arrow keys and zoomed by the wheel and + and -, with the L*, a*
// and b* axes, a second profile's gamut as a wireframe, a slice at an L*, and the mesh and the
// picture saved to files.
#pragma once

#include <string>
#include <vector>

#include "colour/gamut_mesh.h"
#include "platform/dialog.h"
#include "platform/paint_dc.h"
#include "resources/ids_evaluation.h"
#include "viewers/gamut3d_view.h"

// A second profile's wireframe has this many device steps along each edge of its cube: enough
// to show its shape, few enough that the solid stays visible through it.
inline constexpr int kGamut3dWireSteps = 9;
// The background of the solid, and the colours of its axes, of the second gamut and of the
// slice: fixed, so that the gamut's own colours are judged against the same neutral grey
// whatever the desktop's theme.
inline constexpr COLORREF kGamut3dBackground = RGB(64, 64, 64);
inline constexpr COLORREF kGamut3dAxisColour = RGB(225, 225, 225);
inline constexpr COLORREF kGamut3dWireColour = RGB(255, 255, 255);
inline constexpr COLORREF kGamut3dSliceColour = RGB(255, 220, 0);

class CGamut3dDlg : public CDialog {
public:
    CGamut3dDlg(std::vector<uint8_t> profileBytes, std::string profileName, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnPaint() override;
    void OnSize(int cx, int cy) override;
    const MessageMap& GetMessageMap() const override;

    // A second profile to show as a wireframe; false (with a box) when it cannot be evaluated.
    bool SetSecondProfile(const std::string& path);
    void SetSecondProfileBytes(std::vector<uint8_t> bytes, std::string name);
    // Writes the solid's mesh (format from the extension) or the picture of the view (PNG);
    // false with a box saying why.
    bool ExportMesh(const std::string& path);
    bool SavePicture(const std::string& path);

    // Set before DoModal to open the window on them (the gamut window passes its own).
    int intent = 1;
    bool blackPointCompensation = false;
    bool showSlice = false;
    double lightness = 50;

    Gamut3dView view = kGamut3dStartView;
    GamutMeshResult solid;
    GamutResult gamut;
    GamutMeshResult secondSolid;
    GamutResult secondGamut;
    std::string secondName;
    std::vector<std::string> figureLines;
    // The plot area, from the window's top-left corner.
    int32_t plotWidth = 0, plotHeight = 0;

private:
    void OnIntent();
    void OnSlice();
    void OnLightness();
    void OnBlackPoint();
    void OnSecondProfile();
    void OnReset();
    void OnExportMesh();
    void OnSavePicture();
    void OnMouseDown(const NotifyInfo& info);
    void OnMouseMove(const NotifyInfo& info);
    void OnMouseUp(const NotifyInfo& info);
    void OnWheel(const NotifyInfo& info);
    void OnKey(const NotifyInfo& info);
    bool Compute();
    void ShowFigures();
    bool InPlot(int x, int y) const;
    void SetView(const Gamut3dView& next);
    void PaintScene(CDC& dc);
    void PaintAxes(CDC& dc);

    int32_t rightRoom_ = 0;
    std::vector<uint8_t> bytes_;
    std::string name_;
    std::vector<uint8_t> secondBytes_;
    bool started_ = false;
    bool dragging_ = false;
    int dragX_ = 0, dragY_ = 0;
    Gamut3dView dragStart_;
};
