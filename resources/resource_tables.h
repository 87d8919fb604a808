// The tables behind dialog_template.h, one source file per family of windows.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

#include "resources/dialog_template.h"

std::vector<DialogTemplate> BuildDialogTemplates();
std::vector<DialogTemplate> MainWindowTemplates();  // 100, 102
std::vector<DialogTemplate> TextViewerTemplates();  // 130, 134, 136
std::vector<DialogTemplate> ViewerTemplates();      // curve, XYZ, named colour, LUT windows
std::vector<DialogTemplate> EvaluationTemplates();  // gamut view, colour calculator
std::vector<DialogTemplate> FindingsTemplates();    // the check's findings
std::vector<DialogTemplate> RepairTemplates();      // the repair of the findings
std::vector<DialogTemplate> EditTemplates();        // the tag editor of the Edit menu
IconImage DrawProgramIcon();

// Shorthands for the template tables.
inline ControlTemplate Control(int id, ControlKind kind, std::string text, int x, int y, int cx,
                               int cy, uint32_t style = 0,
                               std::initializer_list<std::string> items = {}) {
    ControlTemplate c;
    c.id = id;
    c.kind = kind;
    c.text = std::move(text);
    c.x = x;
    c.y = y;
    c.cx = cx;
    c.cy = cy;
    c.style = style;
    // Copies the strings, so the braced list a caller passes need not outlive the call.
    c.items = items;
    return c;
}
inline ControlTemplate Label(std::string text, int x, int y, int cx, int cy, uint32_t style = 0) {
    // Labels share kIdStatic, so no window can pick one out by id; text that has to be addressed
    // goes through Control with an id of its own.
    return Control(kIdStatic, ControlKind::Static, std::move(text), x, y, cx, cy, style);
}
inline ControlTemplate Button(int id, std::string text, int x, int y, int cx, int cy,
                              uint32_t style = 0) {
    // The tab stop is always added, so callers pass only extra bits such as kCtlDefault.
    return Control(id, ControlKind::PushButton, std::move(text), x, y, cx, cy, style | kCtlTabStop);
}
inline DialogTemplate Dialog(int id, std::string caption, int cx, int cy, std::string font,
                             uint32_t style) {
    DialogTemplate t;
    t.id = id;
    t.caption = std::move(caption);
    t.cx = cx;
    t.cy = cy;
    t.fontFace = std::move(font);
    // Callers choose the font face but not its size.
    t.fontPoints = 8;
    t.style = style;
    return t;
}
