// CColourCalcDlg: device values through the profile in memory to PCS Lab and XYZ, or Lab back to
// device values, for every intent the profile holds, with the colour drawn.
#pragma once

#include <string>
#include <vector>

#include "colour/calculator.h"
#include "colour/display_colour.h"
#include "platform/dialog.h"
#include "resources/ids_evaluation.h"

class CColourCalcDlg : public CDialog {
public:
    CColourCalcDlg(std::vector<uint8_t> profileBytes, VideoCardCurves videoCard,
                   std::string caption, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnPaint() override;
    const MessageMap& GetMessageMap() const override;

    // Where the patch of the answer in row stands, in client pixels.
    CRect PatchRect(size_t row) const;

    int direction = kDirectionDeviceToPcs;
    bool blackPointCompensation = false;
    std::vector<CalculatorRow> rows;
    // The colours the patches are painted in: the display's, or sRGB's when it has no profile.
    DisplayColours display;

private:
    void OnDirection();
    void OnCalculate();
    void OnBlackPoint();
    // Drops the answers shown, their lines and their patches.
    void ClearAnswers();

    std::vector<uint8_t> bytes_;
    ColourEvaluator evaluator_;
    VideoCardCurves videoCard_;
    std::string caption_;
};
