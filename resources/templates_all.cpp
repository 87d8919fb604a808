/*
 * Calls seven family functions in order and moves the templates each returns into one list for the
 * caller.
 */
#include "resources/resource_tables.h"

std::vector<DialogTemplate> BuildDialogTemplates() {
    std::vector<DialogTemplate> all;
    for (auto family : {MainWindowTemplates, TextViewerTemplates, ViewerTemplates,
                        EvaluationTemplates, FindingsTemplates, RepairTemplates, EditTemplates}) {
        for (DialogTemplate& t : family()) all.push_back(std::move(t));
    }
    return all;
}
