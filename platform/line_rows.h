// The rows of a list whose lines all have one height: which rows show, where a row stands and
// where the list scrolls to show one. The list scrolls by whole rows, so its scroll position is
// the row at its top; everything here is arithmetic on that, whatever the number of lines. And
// which lines to measure for the widest, without measuring a million.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct LineRows {
    int count = 0;          // lines in the list
    int height = 1;         // pixels of one line (taken as 1 when less)
    int visibleHeight = 0;  // pixels of the list's visible area
};

// The rows that show in full; at least one, so that a list too low for a line still scrolls.
int FullRows(const LineRows& rows);
// The greatest top row: the last line then stands at the bottom of the visible area.
int LastTopRow(const LineRows& rows);
// Where row's top stands, in pixels below the visible area's top, when row top is at the top;
// kept inside int for rows any distance away.
int RowTop(const LineRows& rows, int top, int row);
// The row at y pixels below the visible area's top, or -1 when no line is there.
int RowAtY(const LineRows& rows, int top, int y);

// Rows first to last; empty when last < first.
struct RowSpan {
    int first = 0;
    int last = -1;
    bool Empty() const { return last < first; }
};
// The lines that pixels fromY to toY (inclusive, below the visible top) touch.
RowSpan RowsBetween(const LineRows& rows, int top, int fromY, int toY);

enum class RowPlace { Nearest, Top, Bottom, Centre };
// The top row that shows row where place asks; Nearest keeps top when row already shows in
// full, else scrolls by the least that shows it.
int TopRowShowing(const LineRows& rows, int top, int row, RowPlace place);

enum class RowMove { Up, Down, PageUp, PageDown, First, Last };
// The row a key moves the current row to; a page is the rows that show in full, less one, so
// that the line left behind stays in sight.
int RowAfterMove(const LineRows& rows, int current, RowMove move);

// Which of lines to measure to find the widest: every one; or, in a fixed-pitch font, one of
// each length among the lines of printable ASCII, since those are as wide as their characters
// are many (a dump's lines, all but the last of one length, then take two measurements).
std::vector<size_t> LinesToMeasure(const std::vector<std::string>& lines, bool fixedPitch);

// The first of at most limit lines from start on, going past the last to the first when wrap
// is set, for which matches holds; -1 when none of them does.
int FindLine(int count, int start, int limit, bool wrap, const std::function<bool(int)>& matches);
