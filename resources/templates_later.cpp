// Templates of the viewers that later windows build on: curve, XYZ, named colour, the LUT
// property pages and the LUT folder dialog.
#include "resources/resource_tables.h"

std::vector<DialogTemplate> LaterViewerTemplates() {
    return {};
}
