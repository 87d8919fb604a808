// Every window's dialog and control ids, for code that addresses several windows (the tests).
#pragma once

#include "resources/ids_lut.h"
#include "resources/ids_main_window.h"
#include "resources/ids_text_windows.h"
#include "resources/ids_viewers.h"
#include "resources/standard_ids.h"
