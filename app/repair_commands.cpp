// The main window's repair and version commands: Tools > Repair... and File > Save As
// Version 2 / Version 4...
#include <new>

#include "app/error_text.h"
#include "app/findings_text.h"
#include "app/prisolt_dlg.h"
#include "app/repair_dlg.h"
#include "app/repair_text.h"
#include "model/file_replace.h"
#include "model/profile_edit.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"

namespace {

constexpr const char* kConvertFailedText = "The converted profile could not be written.";
constexpr const char* kVersionSaveFilter =
    "ICC Files (*.icc;*.icm)|*.icc;*.icm|All Files (*.*)|*.*||";

}  // namespace

// Shows the Repair window for the profile in memory and applies the mends it hands back. With
// unsaved changes an empty vector goes in place of the file's bytes, because they would no longer
// describe what is in memory. The first step that ApplyEdit turns down ends the loop; steps
// applied before it stay.
void CPrisoltDlg::OnRepair() {
    if (!CanSaveAs()) return;
    const std::vector<uint8_t> bytes =
        HasUnsavedChanges() ? std::vector<uint8_t>{} : ProfileBytesAsRead(filePath);
    CRepairDlg window(*this, bytes);
    if (window.DoModal() != IDOK || window.mends.empty()) return;
    // One step per mend: each is undone on its own.
    for (iccEdit& step : RepairSteps(window.mends, window.options))
        if (!ApplyEdit(std::move(step), 0)) break;
}

void CPrisoltDlg::OnSaveAsVersion2() {
    SaveAsVersion(2);
}

void CPrisoltDlg::OnSaveAsVersion4() {
    SaveAsVersion(4);
}

// Asks for a path only once the conversion is known to be possible and the user has agreed to its
// changes, so a refusal or either cancel returns before any file is written.
void CPrisoltDlg::SaveAsVersion(int version) {
    if (!CanSaveAs()) return;
    // The conversion runs on a copy: the profile in memory stays as it is.
    iccProfileRW copy;
    RestoreState(copy, CaptureState(profile));
    const iccConversion conversion = ConvertVersion(copy, version);
    if (conversion.Refused()) {
        AfxMessageBox(ConversionRefusal(conversion), MB_OK | MB_ICONEXCLAMATION);
        return;
    }
    if (AfxMessageBox(ConversionQuestion(conversion), MB_OKCANCEL | MB_ICONQUESTION) != IDOK)
        return;
    CFileDialog dialog(false, "icc", nullptr, OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT,
                       kVersionSaveFilter, this);
    dialog.GetOFN().lpstrTitle = "Save ICC Profile as Version " + std::to_string(version);
    if (dialog.DoModal() != IDOK) return;
    const std::string path = dialog.GetPathName();
    std::vector<uint8_t> bytes;
    // The whole profile is built in bytes first; if that fails, ReplaceFile is not called and the
    // chosen path is left alone. Either failure ends in the same message and skips the reopening.
    iccStatus status = WriteRepairedProfile(copy, bytes);
    if (status.ok()) status = ReplaceFile(path, bytes);
    if (status.failed()) {
        static_cast<void>(ShowError(status, kErrorCaption, kConvertFailedText));
        return;
    }
    ReopenWritten(path);
}
