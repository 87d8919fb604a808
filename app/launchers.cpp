// The launchers of the dispatch table. ShowRawTag is the hexadecimal dump; every launcher
// whose viewer is not built yet shows that dump of its tag meanwhile.
#include "app/prisolt_dlg.h"
#include "platform/wnd.h"
#include "reports/hex_dlg.h"

iccStatus CPrisoltDlg::ShowRawTag(int32_t index, const char*) {
    CWaitCursor wait;
    const uint8_t* bytes = profile.GetTagData(index);
    // The bytes the profile holds for the entry: its size unless the file ended before.
    const uint32_t count = bytes ? profile.GetTagDataSize(index) : 0;
    CHexDlg dump(bytes, int32_t(count));
    dump.DoModal();
    return kStatusOk;
}

iccStatus CPrisoltDlg::ShowLutTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowCurveTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowXYZTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowLuminanceTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowDateTimeTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowChromaticAdaptationTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowTextTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowTextDescriptionTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowMultiLocalizedTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowNamedColorTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowDataTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowDeviceSettingsTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowMeasurementTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowScreeningTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowTechnologyTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowViewingConditionsTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowResponseCurveTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowProfileSequenceTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowProfileSequenceTagV4(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
