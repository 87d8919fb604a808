/*
 * Keeps the folder text and the file names of a lookup-table folder in step with the dialog's
 * controls. The table kind picks the names and labels, which are filled in at start and again
 * whenever the folder text changes. The caller reads the folder member after the dialog closes
 * with OK, and OnOK also updates the shared data folder that the next dialog starts from.
 */
#include "lut/dump_clut_dlg.h"

#include "lut/lut_texts.h"
#include "viewers/data_folder.h"

CDumpCLUT::CDumpCLUT(int tableKind, CWnd* parent)
    : CDialog(IDD_DUMP_CLUT, parent), kind(tableKind) {}

void CDumpCLUT::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Text(dx, kIdcClutFolder, folder);
    DDX_Text(dx, kIdcInputCurveFile, inputCurveFile);
    DDX_Text(dx, kIdcClutFile, clutFile);
    DDX_Text(dx, kIdcMatrixFile, matrixFile);
    DDX_Text(dx, kIdcOutputCurveFile, outputCurveFile);
    DDX_Text(dx, kIdcHeaderFile, headerFile);
    DDX_Text(dx, kIdcMCurveFile, mCurveFile);
}

const MessageMap& CDumpCLUT::GetMessageMap() const {
    static const MessageMap map = {MapEditChange(kIdcClutFolder, &CDumpCLUT::OnFolderChange)};
    return map;
}

bool CDumpCLUT::OnInitDialog() {
    CDialog::OnInitDialog();
    folder = DataFolder();
    FillFileLabels();
    SetDlgItemText(kIdcClutFolder, folder);
    return true;
}

// The names depend on kind alone, not on the folder, and no file is looked up here. Members and
// controls are set together so that a later data exchange finds them equal.
void CDumpCLUT::FillFileLabels() {
    const FolderLabels labels = FolderLabelsFor(kind);
    headerFile = labels.headerFile;
    inputCurveFile = labels.inputCurveFile;
    outputCurveFile = labels.outputCurveFile;
    matrixFile = labels.matrixFile;
    clutFile = labels.clutFile;
    mCurveFile = labels.mCurveFile;
    SetDlgItemText(kIdcInputCurveLabel, labels.inputCurveLabel);
    SetDlgItemText(kIdcOutputCurveLabel, labels.outputCurveLabel);
    SetDlgItemText(kIdcHeaderFile, headerFile);
    SetDlgItemText(kIdcInputCurveFile, inputCurveFile);
    SetDlgItemText(kIdcOutputCurveFile, outputCurveFile);
    SetDlgItemText(kIdcMatrixFile, matrixFile);
    SetDlgItemText(kIdcClutFile, clutFile);
    if (labels.showsMCurveFile) SetDlgItemText(kIdcMCurveFile, mCurveFile);
}

void CDumpCLUT::OnFolderChange() {
    folder = GetDlgItemText(kIdcClutFolder);
    FillFileLabels();
}

void CDumpCLUT::OnOK() {
    CDialog::OnOK();
    // The caller keeps the whole text; the data folder holds at most its first 259 bytes.
    DataFolder() = folder.empty() ? folder : DataFolderFromSetting(folder, {});
}
