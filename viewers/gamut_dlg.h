// CGamutDlg: the gamut of the profile in memory on the CIE 1931 x,y diagram or as an a*b*
// cross-section, beside the reference spaces and a second profile, with volumes and overlaps.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "colour/gamut.h"
#include "platform/dialog.h"
#include "platform/paint_dc.h"
#include "resources/ids_evaluation.h"
#include "viewers/curve_plot.h"

// An outline as the legend and the plot draw it.
struct GamutLegendEntry {
    std::string name;
    PlotColour colour;
    int style = 0;  // PS_SOLID or PS_DASH
    int width = 1;
};

class CGamutDlg : public CDialog {
public:
    CGamutDlg(std::vector<uint8_t> profileBytes, std::string profileName, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnPaint() override;
    void OnSize(int cx, int cy) override;
    const MessageMap& GetMessageMap() const override;
    // A legend entry whose name had to be cut shows the whole name.
    std::string ToolTipAt(int x, int y) const override;

    // Each outline's name and line as the legend and the plot draw them, the profile's first.
    std::vector<GamutLegendEntry> Legend() const;
    // Opens a second profile to compare with; false (with a box) when it cannot be evaluated.
    bool SetSecondProfile(const std::string& path);

    int intent = 1;
    int plotKind = kPlotKindChromaticity;
    // Applied to the profile and the second profile; the references are drawn as they are.
    bool blackPointCompensation = false;
    double lightness = 50;
    GamutResult profileGamut;
    std::array<GamutResult, kReferenceSpaces.size()> references;
    GamutResult secondGamut;
    std::string secondName;
    std::vector<std::string> figureLines;
    // The plot area, its numbers and its legend included.
    int32_t plotWidth = 0, plotHeight = 0;
    // The half range of the a*b* plot last painted.
    double abLimit = 0;
    // Where the legend entries painted last stand, and their whole names.
    struct LegendSpot {
        CRect place;
        std::string name;
        bool cut = false;
    };
    std::vector<LegendSpot> legendSpots;

private:
    void OnIntent();
    void OnPlotKind();
    void OnLightness();
    void OnSecondProfile();
    void OnOpen3d();
    void OnBlackPoint();
    // False when the user stopped it: the last complete figures stay.
    bool Compute();
    void ShowFigures();
    // Paints the legend at the foot of the plot area; returns where its first row stands.
    int32_t PaintLegend(CDC& dc, const std::vector<GamutLegendEntry>& legend);
    static std::string ElidedToWidth(CDC& dc, const std::string& text, int32_t width);
    void PaintChromaticity(CDC& dc, int32_t height, const std::vector<GamutLegendEntry>& legend);
    void PaintSlice(CDC& dc, int32_t height, const std::vector<GamutLegendEntry>& legend);

    // The room right of the plot, kept as the window grows.
    int32_t rightRoom_ = 0;
    std::vector<uint8_t> bytes_;
    std::string name_;
    std::vector<uint8_t> secondBytes_;  // the second profile as read when it was chosen
    bool started_ = false;
};
