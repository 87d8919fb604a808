// Long work off the interface thread: the work runs on a thread of its own while a progress
// window shows the share it has done, and the window's Cancel asks it to stop.
#pragma once

#include <functional>
#include <string>

class CWnd;

// What the work calls with the share it has done (0..1); false means stop as soon as you can.
using WorkProgress = std::function<bool(double)>;

// Runs work to its end, showing a progress window owned by parent (null: none) with the title
// once it takes longer than a moment. False when the user cancelled.
bool RunWithProgress(CWnd* parent, const std::string& title,
                     const std::function<void(const WorkProgress&)>& work);
