// The launchers of the text reports and the multi-localized text viewer. Until a viewer of its own
// lands, a launcher shows the hexadecimal dump of its tag.
#include "app/prisolt_dlg.h"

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
