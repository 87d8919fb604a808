// Template of the Repair window (172).
#include "resources/ids_repair.h"
#include "resources/resource_tables.h"
#include "resources/standard_ids.h"

// Apply carries IDOK and is the default button, so Enter can start it. The preview is read-only
// and scrolls, so long results stay readable without being editable.
std::vector<DialogTemplate> RepairTemplates() {
    DialogTemplate t = Dialog(IDD_REPAIR, "Repair", 460, 262, "MS Shell Dlg",
                              kDlgCaption | kDlgSysMenu | kDlgModalFrame);
    t.controls = {
        Control(kIdcRepairSummary, ControlKind::Static, "", 7, 7, 446, 18),
        Control(kIdcRepairList, ControlKind::ListView, "", 7, 28, 446, 100,
                kCtlReport | kCtlBorder | kCtlTabStop),
        Button(kIdcRepairToggle, "&Choose Mend", 7, 132, 70, 14),
        Label("Copyright text:", 90, 134, 60, 10),
        Control(kIdcRepairCopyright, ControlKind::Edit, "", 152, 132, 301, 14,
                kCtlBorder | kCtlTabStop | kCtlAutoHScroll),
        Label("Preview of the changes:", 7, 152, 200, 10),
        Control(kIdcRepairPreview, ControlKind::Edit, "", 7, 163, 446, 72,
                kCtlBorder | kCtlTabStop | kCtlMultiLine | kCtlReadOnly | kCtlVScroll |
                    kCtlAutoVScroll),
        Button(IDOK, "&Apply", 349, 241, 50, 14, kCtlDefault),
        Button(IDCANCEL, "Cancel", 403, 241, 50, 14),
    };
    return {t};
}
