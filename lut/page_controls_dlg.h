// Property pages of the inspectors are built when first shown; on this layer their controls
// then start hidden (Qt does not show children added to a visible parent), so each page shows
// its addressable controls itself after it is built.
#pragma once

#include "platform/dialog.h"

void ShowTemplateControls(CDialog& page);
