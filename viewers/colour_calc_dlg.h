// CColourCalcDlg: device values through the profile in memory to PCS Lab and XYZ, or Lab back to
// device values, for every intent the profile holds, with the colour drawn.
#pragma once

#include <string>
#include <vector>

#include "colour/evaluation_profile.h"
#include "platform/dialog.h"
#include "resources/evaluation_ids.h"

// One intent's answer: its lines of text and the Lab value the patch is painted from.
struct CalculatorRow {
    int intent = 0;
    std::string text;
    std::vector<double> lab;
};
// The answers for the input in the direction given; a text for an input that cannot be read.
std::vector<CalculatorRow> CalculateAllIntents(ColourEvaluator& evaluator, int direction,
                                               const std::string& input, std::string& problem);
// The hint above the input field for the direction.
std::string CalculatorInputLabel(const ColourEvaluator& evaluator, int direction);

class CColourCalcDlg : public CDialog {
public:
    CColourCalcDlg(std::vector<uint8_t> profileBytes, uint32_t colourSpace, std::string caption,
                   CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void OnPaint() override;
    const MessageMap& GetMessageMap() const override;

    int direction = kDirectionDeviceToPcs;
    std::vector<CalculatorRow> rows;

private:
    void OnDirection();
    void OnCalculate();

    ColourEvaluator evaluator_;
    uint32_t colourSpace_;
    std::string caption_;
};
