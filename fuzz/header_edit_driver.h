// Driver of the header editor's parsing: the fuzz input is a header and the texts and combo
// box choices a user could leave in the editor; what the editor writes must be what the texts
// say, exactly, or nothing.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/header_edit.h"
#include "fuzz/drivers.h"
#include "model/header.h"

// The input: 128 header bytes (zero-filled when shorter), then the editor's eight texts one
// a line (CMM, version, date, time, platform, manufacturer, model, creator), then one byte
// per combo box (embedded, dependence, four attributes, intent).
inline constexpr size_t kHeaderEditTexts = 8;
inline constexpr size_t kHeaderEditCombos = 7;

inline HeaderEditValues HeaderEditValuesFrom(std::string_view rest, const iccHeader& header) {
    HeaderEditValues v = MakeHeaderEditValues(header);
    std::string* texts[kHeaderEditTexts] = {&v.cmmText,   &v.versionText,  &v.dateText,
                                            &v.timeText,  &v.platformText, &v.manufacturerText,
                                            &v.modelText, &v.creatorText};
    for (std::string* text : texts) {
        const size_t end = rest.find('\n');
        if (end == std::string_view::npos) return v;
        text->assign(rest.substr(0, end));
        rest.remove_prefix(end + 1);
    }
    // A two-item box gives -1 (no choice), 0 or 1; the intent box -1 to 3.
    int* combos[kHeaderEditCombos] = {
        &v.embeddedIndex,     &v.dependenceIndex,   &v.attributeIndex[0], &v.attributeIndex[1],
        &v.attributeIndex[2], &v.attributeIndex[3], &v.intentIndex};
    for (size_t k = 0; k < kHeaderEditCombos && k < rest.size(); ++k) {
        const int items = k + 1 == kHeaderEditCombos ? 4 : 2;
        *combos[k] = int(uint8_t(rest[k]) % (items + 1)) - 1;
    }
    return v;
}

// The input that leaves these values in the editor over this header (the inverse of
// HeaderEditValuesFrom), for seeds.
inline std::string HeaderEditInput(const iccHeader& header, const HeaderEditValues& v) {
    uint8_t bytes[kHeaderSize];
    header.ToFileBytes(bytes);
    std::string input(reinterpret_cast<const char*>(bytes), kHeaderSize);
    for (const std::string* text :
         {&v.cmmText, &v.versionText, &v.dateText, &v.timeText, &v.platformText,
          &v.manufacturerText, &v.modelText, &v.creatorText})
        input += *text + "\n";
    const int combos[kHeaderEditCombos] = {
        v.embeddedIndex,     v.dependenceIndex,   v.attributeIndex[0], v.attributeIndex[1],
        v.attributeIndex[2], v.attributeIndex[3], v.intentIndex};
    for (int index : combos) input += char(index < 0 ? 0 : index + 1);
    return input;
}

// Checks that a number text was stored as it reads, or not at all.
inline void CheckNumberField(const char* name, const std::string& text, uint32_t before,
                             uint32_t after, bool zeroKeeps, DriverReport& report) {
    const HeaderNumber n = ReadHeaderNumber(text);
    const bool stores = n.reading == HeaderNumberReading::Value && !(zeroKeeps && n.value == 0);
    const uint32_t expected = stores ? n.value : before;
    if (after != expected)
        report.faults.push_back(std::string(name) + " text \"" + text + "\" stored as " +
                                std::to_string(after));
    if (n.reading == HeaderNumberReading::Value) {
        // The editor's own text of the stored value reads back as that value.
        char shown[16];
        std::snprintf(shown, sizeof shown, "0x%x", unsigned(n.value));
        const HeaderNumber back = ReadHeaderNumber(shown);
        if (back.reading != HeaderNumberReading::Value || back.value != n.value)
            report.faults.push_back(std::string(name) + " value does not read back");
    }
}

inline void CheckChoiceBit(const char* name, int index, uint32_t before, uint32_t after, int bit,
                           DriverReport& report) {
    const uint32_t mask = uint32_t(1) << bit;
    const uint32_t expected = index < 0 ? (before & mask) : (index ? mask : 0);
    if ((after & mask) != expected)
        report.faults.push_back(std::string(name) + " bit does not follow its box");
}

inline DriverReport HeaderEditDriver(const uint8_t* data, size_t size) {
    DriverReport report;
    uint8_t bytes[kHeaderSize] = {};
    std::memcpy(bytes, data, size < kHeaderSize ? size : kHeaderSize);
    iccHeader before;
    before.FromFileBytes(bytes);
    const std::string_view rest =
        size > kHeaderSize ? std::string_view(reinterpret_cast<const char*>(data) + kHeaderSize,
                                              size - kHeaderSize)
                           : std::string_view();
    const HeaderEditValues v = HeaderEditValuesFrom(rest, before);
    iccHeader after = before;
    (void)ApplyHeaderEditValues(v, after);
    report.filled = 1;

    CheckNumberField("version", v.versionText, before.version, after.version, true, report);
    CheckNumberField("model", v.modelText, before.model, after.model, false, report);
    CheckChoiceBit("embedded", v.embeddedIndex, before.flags, after.flags, 0, report);
    CheckChoiceBit("dependence", v.dependenceIndex, before.flags, after.flags, 1, report);
    if ((after.flags & ~uint32_t(3)) != 0) report.faults.push_back("flags beyond bits 0 and 1");
    for (int k = 0; k < 4; ++k)
        CheckChoiceBit("attribute", v.attributeIndex[k], before.attributes[0], after.attributes[0],
                       k, report);
    if ((after.attributes[0] & ~uint32_t(0xF)) != 0)
        report.faults.push_back("attributes beyond bits 0 to 3");
    if (after.attributes[1] != before.attributes[1])
        report.faults.push_back("second attribute word changed");
    const uint32_t intent = v.intentIndex < 0 ? before.renderingIntent : uint32_t(v.intentIndex);
    if (after.renderingIntent != intent) report.faults.push_back("intent does not follow its box");
    // A date or time the fields cannot hold is refused, and one that is stored reads back.
    const auto date = ParseTriple(v.dateText, '/');
    const bool dateStored = date && !RefusedTriple(v.dateText, '/');
    if (dateStored && (after.dateTime.year != uint32_t((*date)[0]) ||
                       after.dateTime.month != uint32_t((*date)[1]) ||
                       after.dateTime.day != uint32_t((*date)[2])))
        report.faults.push_back("date stored other than it reads");
    if (!dateStored && (after.dateTime.year != before.dateTime.year ||
                        after.dateTime.month != before.dateTime.month ||
                        after.dateTime.day != before.dateTime.day))
        report.faults.push_back("refused date changed the header");

    // What the editor never touches.
    if (after.size != before.size || after.deviceClass != before.deviceClass ||
        after.colorSpace != before.colorSpace || after.pcs != before.pcs ||
        after.magic != before.magic ||
        std::memcmp(&after.illuminant, &before.illuminant, sizeof after.illuminant) != 0 ||
        std::memcmp(after.profileID, before.profileID, sizeof after.profileID) != 0)
        report.faults.push_back("a field the editor never edits changed");

    // The editor's own texts of a header write that header back, flags cleaned. Signatures
    // are texts up to their first NUL and are left out.
    iccHeader again = after;
    (void)ApplyHeaderEditValues(MakeHeaderEditValues(after), again);
    again.cmmType = after.cmmType;
    again.platform = after.platform;
    again.manufacturer = after.manufacturer;
    again.creator = after.creator;
    if (std::memcmp(&again, &after, sizeof again) != 0)
        report.faults.push_back("the editor's own texts change the header");
    return report;
}
