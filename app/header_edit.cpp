/*
 * Converts a profile header to the texts and combo-box indexes of an editor and writes them back.
 * MakeHeaderEditValues fills the values, RefusedHeaderEdit finds the first number text that does
 * not fit its field, and ApplyHeaderEditValues stores the rest and reports a move between versions
 * 2 and 4. Checking and applying share the same readers, ReadHeaderNumber and RefusedTriple, so a
 * text that is refused is also one that leaves its field unchanged. The functions hold no state
 * between calls.
 */
#include "app/header_edit.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

template <typename... Args>
std::string Format(const char* format, Args... args) {
    // Longer output is cut at 63 characters; the widest date, three 16-bit numbers with two
    // separators, takes 17.
    char text[64];
    std::snprintf(text, sizeof text, format, args...);
    return text;
}

int Bit(uint32_t word, int bit) {
    return int((word >> bit) & 1);
}

// Bit of word chosen by a two-item combo box; without a choice (-1) the bit keeps its value.
uint32_t ChosenBit(int index, uint32_t word, int bit) {
    // The result holds this one bit in its own position and zeros elsewhere, so that the caller
    // can combine several results with OR.
    const uint32_t mask = uint32_t(1) << bit;
    if (index < 0) return word & mask;
    return index != 0 ? mask : 0;
}

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

// Reads one integer at p in the given base the way scanf does; advances p past it.
std::optional<int32_t> ReadInteger(const char*& p, int base) {
    while (std::isspace(static_cast<unsigned char>(*p))) ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-') ++digits;
    // strtoll returns 0 both for "0" and for no number at all, so the digit is checked first.
    // "abc" and "+-5" end here.
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return std::nullopt;
    char* end = nullptr;
    const long long value = std::strtoll(p, &end, base);
    p = end;
    // Keeps the low 32 bits: 4294967297 comes back as 1 and 4294967295 as -1. Callers that must
    // notice such a number have to read the text again.
    return int32_t(uint32_t(static_cast<unsigned long long>(value)));
}

}  // namespace

HeaderNumber ReadHeaderNumber(const std::string& text) {
    const char* p = text.c_str();
    while (IsBlank(*p)) ++p;
    const char* digits = p;
    if (*digits == '+' || *digits == '-') ++digits;
    // A text that does not begin with a number, such as "" or "abc", returns the default reading,
    // Keep.
    if (!std::isdigit(static_cast<unsigned char>(*digits))) return {};
    // A minus sign before a digit is refused whatever follows, so "-0" is refused as well.
    if (*p == '-') return {HeaderNumberReading::Refused, 0};
    if (*p == '+') ++p;
    // The base as "%i" takes it; at most 32 bits of digits, so nothing can overflow.
    int base = 10;
    if (p[0] == '0' && (p[1] == 'x' || p[1] == 'X')) {
        base = 16;
        p += 2;
    } else if (p[0] == '0') {
        // The leading 0 is not skipped but read as a digit, so a lone "0" gives the value 0. "010"
        // gives 8, and "09" stops at the 9 and is refused below as trailing text.
        base = 8;
    }
    uint64_t value = 0;
    const char* start = p;
    for (; *p; ++p) {
        const char c = char(std::tolower(static_cast<unsigned char>(*p)));
        int digit = -1;
        if (c >= '0' && c <= '9') digit = c - '0';
        if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        if (digit < 0 || digit >= base) break;
        value = value * uint64_t(base) + uint64_t(digit);
        // Tested after each digit, so value is at most 0xFFFFFFFF before the next multiplication
        // by 16 or less, which 64 bits hold easily.
        if (value > 0xFFFFFFFFull) return {HeaderNumberReading::Refused, 0};
    }
    if (p == start) return {HeaderNumberReading::Refused, 0};  // "0x" without digits
    while (IsBlank(*p)) ++p;
    // Anything left besides blanks refuses the whole text: "4.3" stops at the point, "12abc" at
    // the a, which is no decimal digit.
    if (*p != '\0') return {HeaderNumberReading::Refused, 0};
    return {HeaderNumberReading::Value, uint32_t(value)};
}

bool RefusedTriple(const std::string& text, char separator) {
    // A text that is not three numbers, such as "2024/1", is not refused; ApplyHeaderEditValues
    // then keeps the old date or time.
    if (!ParseTriple(text, separator)) return false;
    const char* p = text.c_str();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) ++p;  // the separator, as ParseTriple found it
        char* end = nullptr;
        // Reads the numbers again because ParseTriple cuts them to 32 bits, where 4294967297 would
        // pass as 1. strtoll goes to its limit on overflow, which the range test below refuses
        // too.
        const long long value = std::strtoll(p, &end, 10);
        if (value < 0 || value > 0xFFFF) return true;
        p = end;
    }
    while (IsBlank(*p)) ++p;
    return *p != '\0';
}

// The order of the tests decides which edit is reported when several are refused. The ids must not
// be 0, since 0 means that nothing is refused.
int RefusedHeaderEdit(const HeaderEditValues& v, int versionId, int modelId, int dateId,
                      int timeId) {
    if (ReadHeaderNumber(v.versionText).reading == HeaderNumberReading::Refused) return versionId;
    if (ReadHeaderNumber(v.modelText).reading == HeaderNumberReading::Refused) return modelId;
    if (RefusedTriple(v.dateText, '/')) return dateId;
    if (RefusedTriple(v.timeText, ':')) return timeId;
    return 0;
}

std::optional<int32_t> ParseInteger(const std::string& text) {
    const char* p = text.c_str();
    // Base 0 lets the prefix choose: "0x1F" gives 31, "017" gives 15 and "17" gives 17.
    return ReadInteger(p, 0);
}

std::optional<std::array<int32_t, 3>> ParseTriple(const std::string& text, char separator) {
    std::array<int32_t, 3> values{};
    const char* p = text.c_str();
    for (int i = 0; i < 3; ++i) {
        if (i > 0) {
            // The separator must follow the number directly, while blanks before a number are
            // skipped: "2024/ 5/ 1" reads, "2024 /5/1" does not.
            if (*p != separator) return std::nullopt;
            ++p;
        }
        // Base 10 keeps a leading zero from meaning octal, so the month in "2024/08/09" reads as
        // 8. Text after the third number is not looked at here; RefusedTriple does that.
        const std::optional<int32_t> value = ReadInteger(p, 10);
        if (!value) return std::nullopt;
        values[i] = *value;
    }
    return values;
}

HeaderEditValues MakeHeaderEditValues(const iccHeader& h) {
    HeaderEditValues v;
    v.cmmText = SignatureToText(h.cmmType);
    v.versionText = Format("0x%x", h.version);
    v.dateText = Format("%u/%u/%u", unsigned(h.dateTime.year), unsigned(h.dateTime.month),
                        unsigned(h.dateTime.day));
    v.timeText = Format("%u:%u:%u", unsigned(h.dateTime.hours), unsigned(h.dateTime.minutes),
                        unsigned(h.dateTime.seconds));
    v.platformText = SignatureToText(h.platform);
    v.embeddedIndex = Bit(h.flags, 0);
    v.dependenceIndex = Bit(h.flags, 1);
    v.manufacturerText = SignatureToText(h.manufacturer);
    v.modelText = Format("0x%x", h.model);
    for (int k = 0; k < 4; ++k) v.attributeIndex[k] = Bit(h.attributes[0], k);
    v.intentIndex = int(h.renderingIntent);
    v.creatorText = SignatureToText(h.creator);
    return v;
}

const char* VersionChangeWarning(VersionChange change) {
    switch (change) {
        case VersionChange::V4ToV2:
            return "Warning: Changed version number from V4 to V2, tags should be updated "
                   "accordingly!";
        case VersionChange::V2ToV4:
            return "Warning: Changed version number from V2 to V4, tags should be updated "
                   "accordingly!";
        case VersionChange::None:
            break;
    }
    return nullptr;
}

VersionChange ApplyHeaderEditValues(const HeaderEditValues& v, iccHeader& h) {
    VersionChange change = VersionChange::None;
    // A version that reads as 0 leaves the header alone, so it warns of nothing either.
    const HeaderNumber version = ReadHeaderNumber(v.versionText);
    if (version.reading == HeaderNumberReading::Value && version.value != 0) {
        // Compared as the unsigned header field, so the warning agrees with the version
        // test the rest of the program applies (0xFFFFFFFF is a version 4 number).
        const uint32_t newVersion = version.value;
        // Must be taken before h.version is overwritten below. A change that stays on one side of
        // kFirstVersion4 gives None.
        const bool wasVersion4 = h.version >= kFirstVersion4;
        const bool isVersion4 = newVersion >= kFirstVersion4;
        if (wasVersion4 && !isVersion4) change = VersionChange::V4ToV2;
        if (!wasVersion4 && isVersion4) change = VersionChange::V2ToV4;
        h.version = newVersion;
    }
    // Both tests are needed: ParseTriple alone accepts 70000, which uint16_t would store as 4464.
    // Either all three fields change or none does.
    if (const auto date = ParseTriple(v.dateText, '/'); date && !RefusedTriple(v.dateText, '/')) {
        h.dateTime.year = uint16_t((*date)[0]);
        h.dateTime.month = uint16_t((*date)[1]);
        h.dateTime.day = uint16_t((*date)[2]);
    }
    if (const auto time = ParseTriple(v.timeText, ':'); time && !RefusedTriple(v.timeText, ':')) {
        h.dateTime.hours = uint16_t((*time)[0]);
        h.dateTime.minutes = uint16_t((*time)[1]);
        h.dateTime.seconds = uint16_t((*time)[2]);
    }
    h.platform = TextToSignature(v.platformText.c_str());
    h.flags = ChosenBit(v.embeddedIndex, h.flags, 0) | ChosenBit(v.dependenceIndex, h.flags, 1);
    h.manufacturer = TextToSignature(v.manufacturerText.c_str());
    const HeaderNumber model = ReadHeaderNumber(v.modelText);
    if (model.reading == HeaderNumberReading::Value) h.model = model.value;
    uint32_t attributes = 0;
    for (int k = 0; k < 4; ++k) attributes |= ChosenBit(v.attributeIndex[k], h.attributes[0], k);
    h.attributes[0] = attributes;
    // Intents 0 to 3 are the items of the box; without a choice the intent stays.
    if (v.intentIndex >= 0) h.renderingIntent = uint32_t(v.intentIndex);
    h.creator = TextToSignature(v.creatorText.c_str());
    h.cmmType = TextToSignature(v.cmmText.c_str());
    return change;
}
