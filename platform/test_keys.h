// Keys typed at an open window the way a person types them: the window is made the active one
// and the key goes through Qt's shortcut handling first, then to the focused control. Built as
// a library of its own (with Qt's test library), linked by the tests only.
#pragma once

#include <string>

class CWnd;

// Types one key with its modifiers, in the portable form of a key sequence ("Ctrl+O", "F1",
// "Esc", "Return"); false, with a problem for an installed driver, when the text is no key.
bool DriveKeys(CWnd& window, const std::string& keys);

// A drag with the left button from (x0, y0) to (x1, y1) in client pixels, through steps moves,
// as the window system delivers it; false when the window is not open.
bool DriveDrag(CWnd& window, int x0, int y0, int x1, int y1, int steps = 4);
// The mouse wheel turned by notches (positive: away from the user) over (x, y).
bool DriveWheel(CWnd& window, int x, int y, int notches);
