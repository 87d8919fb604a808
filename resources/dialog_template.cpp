// Lookup of templates, strings and icons by id.
#include "resources/dialog_template.h"

#include <algorithm>
#include <map>

#include "resources/resource_tables.h"

const ControlTemplate* DialogTemplate::FindControl(int controlId) const {
    for (const ControlTemplate& c : controls) {
        if (c.id == controlId) return &c;
    }
    return nullptr;
}

namespace {

// Built on the first call and constant afterwards, so pointers into it stay valid until the
// program's static objects are destroyed.
const std::map<int, DialogTemplate>& AllTemplates() {
    static const std::map<int, DialogTemplate> table = [] {
        std::map<int, DialogTemplate> m;
        for (DialogTemplate& t : BuildDialogTemplates()) {
            int id = t.id;
            // emplace keeps the entry already there, so of two templates with one id the first
            // wins.
            m.emplace(id, std::move(t));
        }
        return m;
    }();
    return table;
}

}  // namespace

const DialogTemplate* FindDialogTemplate(int id) {
    const auto& table = AllTemplates();
    auto it = table.find(id);
    return it == table.end() ? nullptr : &it->second;
}

std::vector<int> DialogTemplateIds() {
    std::vector<int> ids;
    // The map iterates in key order, which gives the ascending ids the header promises.
    for (const auto& [id, t] : AllTemplates()) ids.push_back(id);
    return ids;
}

const char* FindResourceString(int id) {
    switch (id) {
        case IDS_ABOUTBOX:
            return "&About Prisolt...";
        case IDS_LUT_SHEET:
            return "ICC LUT";
        case IDS_MLUT_SHEET:
            return "Property Sheet";
        default:
            return nullptr;
    }
}

const IconImage* FindIconImage(int id) {
    if (id != IDR_MAINFRAME) return nullptr;
    // Drawn on the first request for this id; later calls return a pointer to the same image.
    static const IconImage icon = DrawProgramIcon();
    return &icon;
}
