// The texts the main window and the viewers build from a loaded profile: the header panel,
// the tag table, the dump of every tag and the views of the view tables. Their sources are compiled
// into the profile target (fuzz/CMakeLists.txt), since the windows' libraries need Qt.
#pragma once

#include <cstdint>

#include "app/header_text.h"
#include "fuzz/tag_views.h"
#include "model/profile.h"
#include "reports/hex_line.h"

inline constexpr int64_t kHeadLines = 4;
inline constexpr int64_t kTailLines = 2;

inline uint64_t BuildViewTexts(iccProfileRW& profile) {
    uint64_t sum = 0;
    for (const HeaderFieldText& field : HeaderFieldTexts(profile.header)) sum += field.text.size();
    sum += TagTableCaption(profile.tagCount).size();
    sum += uint32_t(CheckTagAlignment(profile.tags.data(), profile.tagCount));
    for (int32_t i = 0; i < profile.tagCount; ++i) {
        const iccTagEntry& entry = profile.tags[i];
        for (int format : {kNumberFormatDecimal, kNumberFormatHexadecimal})
            sum += TagNumberText(entry.offset, format).size() +
                   TagNumberText(entry.size, format).size();
        sum += ViewTag(profile, i);
        const uint8_t* bytes = profile.GetTagData(i);
        const int64_t n = profile.GetTagDataSize(i);
        const int64_t lines = HexLineCount(n);
        // The viewer builds lines on demand; the first and the last lines are where a
        // dump can go wrong, and dumping every line would slow the fuzzing down.
        for (int64_t line = 0; bytes && line < lines; ++line) {
            if (line == kHeadLines && lines > kHeadLines + kTailLines) line = lines - kTailLines;
            sum += HexDumpLine(bytes, n, line).size();
        }
    }
    return sum;
}
