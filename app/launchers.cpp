// The hexadecimal dump, shown for every tag without a viewer of its own, and the launcher of
// the lookup-table inspectors. The other launchers are in launchers_reports.cpp and
// launchers_viewers.cpp.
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
