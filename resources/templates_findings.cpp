// Template of the findings window (170).
#include "resources/ids_findings.h"
#include "resources/resource_tables.h"
#include "resources/standard_ids.h"

// Close carries IDOK and is the only closing button in the template. The list ends at 202 (28 +
// 174), so its height can grow by less than 7 before it touches the buttons at 209.
std::vector<DialogTemplate> FindingsTemplates() {
    DialogTemplate t = Dialog(IDD_FINDINGS, "Validation", 460, 230, "MS Shell Dlg",
                              kDlgCaption | kDlgSysMenu | kDlgModalFrame);
    t.controls = {
        Control(kIdcFindingsSummary, ControlKind::Static, "", 7, 7, 446, 18),
        Control(kIdcFindingsList, ControlKind::ListView, "", 7, 28, 446, 174,
                kCtlReport | kCtlBorder | kCtlTabStop),
        Button(kIdcFindingsOpenTag, "&Open Tag", 7, 209, 60, 14),
        Button(IDOK, "&Close", 403, 209, 50, 14, kCtlDefault),
    };
    return {t};
}
