// Reports that show one message box per structure of the tag: past a handful of boxes, the
// texts go to one large text window together instead, headed by their count, so that a tag
// of thousands of structures does not make the user close thousands of boxes.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

// A report that would show more message boxes than this shows them in one window.
inline constexpr size_t kMostReportBoxes = 10;

inline bool IsReportFlood(size_t boxes) {
    return boxes > kMostReportBoxes;
}

// The window's text stops short of this many bytes: past it a report of a huge tag would cost
// several times the tag's size in memory (the text, its line endings and the window's copy)
// and more text than anyone reads.
inline constexpr size_t kMostFloodTextBytes = size_t(2) << 20;

// "<count> <what> shown in one window.\n\n", then the texts as each box would have shown it,
// a blank line between two texts; texts that would take the text past kMostFloodTextBytes are
// left out and counted in a last line "... <n> more <what> not shown.".
std::string FloodText(size_t count, const char* what, const std::vector<std::string>& texts);
