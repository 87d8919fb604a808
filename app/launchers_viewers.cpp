// The launchers of the curve, XYZ and named colour viewers. Until a viewer of its own lands, a
// launcher shows the hexadecimal dump of its tag.
#include "app/prisolt_dlg.h"

iccStatus CPrisoltDlg::ShowCurveTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowXYZTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
iccStatus CPrisoltDlg::ShowNamedColorTag(int32_t index, const char* caption) {
    return ShowRawTag(index, caption);
}
