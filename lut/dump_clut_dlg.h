// CDumpCLUT: asks for the folder a lookup table is exported to or imported from, and shows
// which files such a folder holds. It starts from the data folder and replaces it on OK.
#pragma once

#include <string>

#include "platform/dialog.h"

inline constexpr int IDD_DUMP_CLUT = 132;
inline constexpr int kIdcClutFolder = 1118;
inline constexpr int kIdcClutBrowse = 1119;
inline constexpr int kIdcInputCurveFile = 1126;
inline constexpr int kIdcMatrixFile = 1127;
inline constexpr int kIdcClutFile = 1128;
inline constexpr int kIdcOutputCurveFile = 1129;
inline constexpr int kIdcHeaderFile = 1197;
inline constexpr int kIdcInputCurveLabel = 1199;
inline constexpr int kIdcOutputCurveLabel = 1200;
inline constexpr int kIdcMCurveFile = 1201;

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
