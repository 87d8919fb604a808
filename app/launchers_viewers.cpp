// The launchers of the curve, XYZ and named colour viewers. Until a viewer of its own lands, a
// launcher shows the hexadecimal dump of its tag.
#include "app/prisolt_dlg.h"
#include "platform/message_box.h"
#include "viewers/curve_dlg.h"

namespace {

constexpr const char* kInvalidFormatText = "Invalid ICC format.";

}  // namespace

iccStatus CPrisoltDlg::ShowCurveTag(int32_t index, const char* caption) {
    const iccTagEntry* entry = profile.GetTagEntry(index);
    iccCurve curve;
    iccStatus status =
        entry ? curve.LoadFromProfileBySignature(entry->signature, profile) : kStatusInvalidData;
    if (status != kStatusOk) return ShowError(status, kErrorCaption, kInvalidFormatText);
    CicCurveDlg dialog;
    status = dialog.SetCurve(&curve, caption);
    if (status != kStatusOk) return ShowError(status, kErrorCaption, "Error in displaying curve.");
    if (dialog.DoModal() == IDOK && dialog.modified) {
        const uint8_t* bytes = curve.GetRawData();
        if (!bytes || profile.SetTag(entry->signature, bytes, int32_t(curve.size)) != kStatusOk)
            AfxMessageBox("Error in updating the curve data.\n");
    }
    return kStatusOk;
}
iccStatus CPrisoltDlg::ShowXYZTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowNamedColorTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
