// CcieXYZDlg: an XYZ value with its chromaticity, editable, plotted on the CIE 1931 x,y
// diagram with the locus of the pure colours and the sRGB triangle.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "colour/display_colour.h"
#include "platform/dialog.h"
#include "resources/ids_viewers.h"
#include "viewers/xyz_plot.h"

class CcieXYZDlg : public CDialog {
public:
    // The caption is cut to 63 bytes; none gives "XYZ Data".
    CcieXYZDlg(double X, double Y, double Z, const char* text = nullptr, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnSize(int cx, int cy) override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnPaint() override;
    const MessageMap& GetMessageMap() const override;

    // The exchange values of the three edits.
    double exchangeX, exchangeY, exchangeZ;
    // The value handed back; it changes only with an edit.
    XyzValue working;
    std::string caption;
    Chromaticity chromaticity;
    int32_t plotWidth = 0, plotHeight = 0;
    // The locus outline in plot pixels, set at start-up.
    std::array<PlotPosition, kLocusPoints> locusPixels{};
    PlotColour gridColour{128, 128, 128};
    // The chromaticities of the profile's 'chrm' tag, drawn as square marks; none without one.
    std::vector<Chromaticity> profileChromaticities;
    // The colour the value's point is filled with, as Little CMS shows it on the display.
    DisplayColours display;
    std::array<uint8_t, 3> PointFill() const;

private:
    void OnEditX();
    void OnEditY();
    void OnEditZ();
    void OnOK() override;
    void OnEdit(double XyzValue::*component, int id);
    void ShowChromaticity();
    void SizePlot(int cx, int cy);
    // Edits made while the base start-up fills the controls are not the user's.
    bool started_ = false;
};
