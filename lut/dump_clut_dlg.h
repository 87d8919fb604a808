// CDumpCLUT: asks for the folder a lookup table is exported to or imported from, and shows
// which files such a folder holds. It starts from the data folder and replaces it on OK.
#pragma once

#include <string>

#include "platform/dialog.h"
#include "resources/ids_lut.h"

class CDumpCLUT : public CDialog {
public:
    // kind: kFolderKindLut (lut8/lut16) or kFolderKindMlut (lutAToB/lutBToA).
    explicit CDumpCLUT(int kind, CWnd* parent = nullptr);

    bool OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override;
    const MessageMap& GetMessageMap() const override;

    std::string folder;
    std::string inputCurveFile;
    std::string clutFile;
    std::string matrixFile;
    std::string outputCurveFile;
    std::string headerFile;
    std::string mCurveFile;
    int kind;

private:
    void OnFolderChange();
    void FillFileLabels();
};
