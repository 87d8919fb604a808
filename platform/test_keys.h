// Keys typed at an open window the way a person types them: the window is made the active one
// and the key goes through Qt's shortcut handling first, then to the focused control. Built as
// a library of its own (with Qt's test library), linked by the tests only.
#pragma once

#include <string>

class CWnd;

// Types one key with its modifiers, in the portable form of a key sequence ("Ctrl+O", "F1",
// "Esc", "Return"); false, with a problem for an installed driver, when the text is no key.
bool DriveKeys(CWnd& window, const std::string& keys);
