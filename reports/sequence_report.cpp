/*
 * Builds the texts of a profile sequence, either entry by entry or joined for one window.
 * SequenceFloodText collects the count line and a titled text per entry, then leaves the joining
 * and the size limit to FloodText.
 */
#include "reports/sequence_report.h"

#include <vector>

#include "reports/device_reports.h"
#include "reports/report_flood.h"
#include "reports/report_format.h"

std::string SequenceCountText(uint32_t entryCount) {
    return FormatText("Number of profile sequence descriptions: %u\n", entryCount);
}

std::string SequenceEntryTitle(uint32_t index) {
    return FormatText("Profile Sequence #%u", index);
}

std::string SequenceEntryText(const iccProfileSequenceEntry& entry, bool withTexts) {
    std::string text = "Device Manufacturer: " + SignatureChars(entry.deviceManufacturer);
    text += "\nDevice Model: " + SignatureChars(entry.deviceModel);
    // Each of the two elements is compared with 1 as a whole; any other value reads as reflective
    // or glossy.
    text += entry.deviceAttributes[0] == 1 ? "\nDevice attributes: transparency, "
                                           : "\nDevice attributes: reflective, ";
    text += entry.deviceAttributes[1] == 1 ? "matte" : "glossy";
    text += "\nDevice Technology: ";
    const char* name = TechnologyName(entry.technology);
    // TechnologyName gives null for an unknown signature, which must not reach the std::string
    // constructor.
    text += name ? std::string(name) + "\n" : std::string("unknown\n");
    if (withTexts) {
        text += "\nDevice manufacture description:\n\t";
        // A description that yields no text leaves its heading followed by an empty tabbed line.
        text += entry.manufacturerDesc.GetText().value_or("");
        text += "\nDevice model description:\n\t";
        text += entry.modelDesc.GetText().value_or("");
        text += "\n";
    }
    return text;
}

std::string SequenceFloodText(const iccProfileSequenceDescType& sequence) {
    std::vector<std::string> texts;
    texts.reserve(sequence.entries.size() + 1);
    texts.push_back(SequenceCountText(sequence.entryCount));
    for (uint32_t i = 0; i < sequence.entries.size(); ++i)
        texts.push_back(SequenceEntryTitle(i) + "\n" +
                        SequenceEntryText(sequence.entries[i], true));
    // The number passed is that of the entries held, while the first text quotes entryCount, so
    // the two can differ.
    return FloodText(sequence.entries.size(), "profile sequence descriptions", texts);
}

// The pointer is tested before it is followed. Checking the vector as well as the count means that
// a true result guarantees a first record.
bool HasNameRecords(const iccDescriptionText& text) {
    return text.multiLocalized && text.multiLocalized->recordCount > 0 &&
           !text.multiLocalized->records.empty();
}
