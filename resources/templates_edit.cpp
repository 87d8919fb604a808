// Template of the tag editor (180).
#include "resources/ids_edit.h"
#include "resources/resource_tables.h"
#include "resources/standard_ids.h"

// Labels end at 67 and fields start at 70. Each label sits 3 units lower than its field so that
// the two texts line up: 31 against 28, 51 against 48, 71 against 68.
std::vector<DialogTemplate> EditTemplates() {
    DialogTemplate t = Dialog(IDD_TAG_EDIT, "Edit", 260, 112, "MS Shell Dlg",
                              kDlgCaption | kDlgSysMenu | kDlgModalFrame);
    // The text field and Cancel both end at 253, a margin of 7 in a width of 260. The combo box's
    // height of 60 runs past the text row at 68, so it is room for the opened list, not the closed
    // box.
    t.controls = {
        Control(kIdcTagEditPrompt, ControlKind::Static, "", 7, 7, 246, 18),
        Control(kIdcTagEditSignatureLabel, ControlKind::Static, "Signature:", 7, 31, 60, 8),
        Control(kIdcTagEditSignature, ControlKind::Edit, "", 70, 28, 50, 14,
                kCtlBorder | kCtlAutoHScroll | kCtlTabStop),
        Control(kIdcTagEditChoiceLabel, ControlKind::Static, "Type:", 7, 51, 60, 8),
        Control(kIdcTagEditChoice, ControlKind::ComboBox, "", 70, 48, 120, 60,
                kCtlDropList | kCtlVScroll | kCtlTabStop),
        Control(kIdcTagEditTextLabel, ControlKind::Static, "Text:", 7, 71, 60, 8),
        Control(kIdcTagEditText, ControlKind::Edit, "", 70, 68, 183, 14,
                kCtlBorder | kCtlAutoHScroll | kCtlTabStop),
        Button(IDOK, "OK", 149, 91, 50, 14, kCtlDefault),
        Button(IDCANCEL, "Cancel", 203, 91, 50, 14),
    };
    return {t};
}
