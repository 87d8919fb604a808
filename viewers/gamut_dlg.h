// CGamutDlg: the gamut of the profile in memory on the CIE 1931 x,y diagram or as an a*b*
// cross-section, beside the reference spaces and a second profile, with volumes and overlaps.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "colour/gamut.h"
#include "platform/dialog.h"
#include "platform/paint_dc.h"
#include "resources/evaluation_ids.h"

class CGamutDlg : public CDialog {
public:
    CGamutDlg(std::vector<uint8_t> profileBytes, std::string profileName, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnPaint() override;
    void OnSize(int cx, int cy) override;
    const MessageMap& GetMessageMap() const override;

    // Opens a second profile to compare with; false (with a box) when it cannot be evaluated.
    bool SetSecondProfile(const std::string& path);

    int intent = 1;
    int plotKind = kPlotKindChromaticity;
    double lightness = 50;
    GamutResult profileGamut;
    std::array<GamutResult, kReferenceSpaces.size()> references;
    GamutResult secondGamut;
    std::string secondName;
    std::vector<std::string> figureLines;
    int32_t plotWidth = 0, plotHeight = 0;

private:
    void OnIntent();
    void OnPlotKind();
    void OnLightness();
    void OnSecondProfile();
    void Compute();
    void ShowFigures();
    void PaintChromaticity(CDC& dc);
    void PaintSlice(CDC& dc);

    // The room right of the plot, kept as the window grows.
    int32_t rightRoom_ = 0;
    std::vector<uint8_t> bytes_;
    std::string name_;
    std::vector<uint8_t> secondBytes_;  // the second profile as read when it was chosen
    bool started_ = false;
};
