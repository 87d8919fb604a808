// The whole windowing layer.
#pragma once

#include "platform/controls.h"
#include "platform/data_exchange.h"
#include "platform/dialog.h"
#include "platform/file_dialog.h"
#include "platform/message_box.h"
#include "platform/message_map.h"
#include "platform/paint_dc.h"
#include "platform/property_sheet.h"
#include "platform/test_driver.h"
#include "platform/win_app.h"
#include "platform/win_types.h"
#include "platform/wnd.h"
#include "resources/dialog_template.h"
