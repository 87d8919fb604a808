/*
 * Shows each control of a page's dialog template, except those with the static id or the hidden
 * style.
 */
#include "lut/page_controls_dlg.h"

#include "resources/dialog_template.h"

void ShowTemplateControls(CDialog& page) {
    const DialogTemplate* t = page.GetTemplate();
    if (!t) return;
    for (const ControlTemplate& c : t->controls) {
        if (c.id == kIdStatic || (c.style & kCtlHidden)) continue;
        if (CWnd* control = page.GetDlgItem(c.id)) control->ShowWindow(SW_SHOW);
    }
}
