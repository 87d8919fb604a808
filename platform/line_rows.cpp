/*
 * Turns row numbers into pixels and back by integer arithmetic, with no state between calls: the
 * caller passes the list's measures and its top row each time. Sums that could pass the range of
 * int are made in 64 bits and then clamped or checked. The last two functions work on the lines
 * themselves and limit how many are measured or tested.
 */
#include "platform/line_rows.h"

#include <algorithm>
#include <climits>
#include <cstdint>
#include <set>

namespace {

// Keeps the divisions below from dividing by zero.
int Height(const LineRows& rows) {
    return std::max(rows.height, 1);
}

// For example, row 0 with row 200,000,000 at the top and 16 pixels a line would stand at
// -3,200,000,000, so INT_MIN is returned.
int ClampToInt(int64_t value) {
    return int(std::clamp<int64_t>(value, INT_MIN, INT_MAX));
}

// Bytes above 127 fail whether char is signed (below the space) or unsigned (above the tilde).
bool PrintableAscii(const std::string& text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c >= ' ' && c <= '~'; });
}

int ClampRow(const LineRows& rows, int row) {
    return std::clamp(row, 0, std::max(rows.count - 1, 0));
}

}  // namespace

// A row cut off at the bottom is not counted: 100 pixels at 16 a line give 6.
int FullRows(const LineRows& rows) {
    return std::max(rows.visibleHeight / Height(rows), 1);
}

int LastTopRow(const LineRows& rows) {
    return std::max(rows.count - FullRows(rows), 0);
}

int RowTop(const LineRows& rows, int top, int row) {
    return ClampToInt((int64_t(row) - top) * Height(rows));
}

int RowAtY(const LineRows& rows, int top, int y) {
    // Tested before dividing, because -5 / 16 rounds to 0 and would hit the top row.
    if (y < 0) return -1;
    const int64_t row = int64_t(top) + y / Height(rows);
    return row < rows.count ? int(row) : -1;
}

// Rows touched in part count: with top 10 and height 16, pixels 8 to 40 give rows 10 to 12.
RowSpan RowsBetween(const LineRows& rows, int top, int fromY, int toY) {
    if (toY < fromY || toY < 0 || rows.count <= 0) return {};
    const int64_t first = int64_t(top) + std::max(fromY, 0) / Height(rows);
    const int64_t last = std::min<int64_t>(int64_t(top) + toY / Height(rows), rows.count - 1);
    if (first > last) return {};
    return {int(first), int(last)};
}

int TopRowShowing(const LineRows& rows, int top, int row, RowPlace place) {
    if (rows.count <= 0) return 0;
    row = ClampRow(rows, row);
    const int full = FullRows(rows);
    int wanted = top;
    switch (place) {
        case RowPlace::Top:
            wanted = row;
            break;
        case RowPlace::Bottom:
            wanted = row - (full - 1);
            break;
        case RowPlace::Centre:
            wanted = row - (full - 1) / 2;
            break;
        // With top 10 and 6 full rows, rows 10 to 15 leave the top alone, while row 16 gives 16 -
        // 5 = 11.
        case RowPlace::Nearest:
            if (row < top) wanted = row;
            if (int64_t(row) >= int64_t(top) + full) wanted = row - (full - 1);
            break;
    }
    return std::clamp(wanted, 0, LastTopRow(rows));
}

int RowAfterMove(const LineRows& rows, int current, RowMove move) {
    if (rows.count <= 0) return -1;
    const int page = std::max(FullRows(rows) - 1, 1);
    int64_t row = current;
    switch (move) {
        case RowMove::Up:
            row = int64_t(current) - 1;
            break;
        case RowMove::Down:
            row = int64_t(current) + 1;
            break;
        case RowMove::PageUp:
            row = int64_t(current) - page;
            break;
        case RowMove::PageDown:
            row = int64_t(current) + page;
            break;
        case RowMove::First:
            row = 0;
            break;
        case RowMove::Last:
            row = rows.count - 1;
            break;
    }
    return int(std::clamp<int64_t>(row, 0, rows.count - 1));
}

std::vector<size_t> LinesToMeasure(const std::vector<std::string>& lines, bool fixedPitch) {
    std::vector<size_t> measured;
    std::set<size_t> lengths;
    for (size_t i = 0; i < lines.size(); ++i) {
        // The length is recorded only for printable ASCII lines, as the tests before insert stop
        // short otherwise. Lengths 4, 4 and 7 give indexes 0 and 2.
        const bool sameAsOneMeasured =
            fixedPitch && PrintableAscii(lines[i]) && !lengths.insert(lines[i].size()).second;
        if (!sameAsOneMeasured) measured.push_back(i);
    }
    return measured;
}

int FindLine(int count, int start, int limit, bool wrap, const std::function<bool(int)>& matches) {
    if (count <= 0 || start < 0 || start >= count) return -1;
    // The search is capped at the lines reachable, so none is tested twice. Of 10 lines, start 8
    // with wrap and limit 5 tests 8, 9, 0, 1, 2.
    const int64_t reachable = wrap ? count : count - start;
    const int64_t looked = std::min<int64_t>(std::max(limit, 0), reachable);
    for (int64_t i = 0; i < looked; ++i) {
        const int row = int((start + i) % count);
        if (matches(row)) return row;
    }
    return -1;
}
