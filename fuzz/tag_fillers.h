// The typed classes a tag of a loaded profile is filled into, selected by its type signature,
// as the viewers do. A decoder joins the fuzzing by one line in kTagFillers.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "model/description_text.h"
#include "model/multi_localized_type.h"
#include "model/profile.h"
#include "model/profile_sequence_type.h"
#include "model/text_type.h"
#include "model/xyz_type.h"

struct TagOutcome {
    int filled = 0;
    std::vector<std::string> faults;
};

// Sample counts the curve viewers and reports use.
inline constexpr uint32_t kFuzzSampleCounts[] = {1, 2, 256, 4096};

// Reads what a viewer reads from a filled object. The results are folded into a value the
// caller keeps, so that no read is optimised away.
inline uint64_t InspectFilled(iccTagType&) {
    return 0;
}
inline uint64_t InspectFilled(iccTextType& tag) {
    const char* text = tag.GetText();
    return text ? std::strlen(text) : 0;
}
inline uint64_t InspectFilled(iccTextDescriptionType& tag) {
    return tag.AsciiText().size();
}
inline uint64_t InspectFilled(iccMultiLocalizedUnicodeType& tag) {
    const std::vector<uint16_t>* english = tag.FindString(kLanguageEnglish);
    return english ? Utf16ToUtf8(*english).size() : 0;
}
inline uint64_t InspectFilled(iccProfileSequenceDescType& tag) {
    uint64_t sum = 0;
    for (const auto& entry : tag.entries) {
        for (const iccDescriptionText* text : {&entry.manufacturerDesc, &entry.modelDesc})
            if (auto value = text->GetText()) sum += value->size();
    }
    return sum;
}
inline uint64_t InspectFilled(iccS15Fixed16ArrayType& tag) {
    return tag.GetValuesAsDoubles().size();
}

// Fills a fresh Tag from entry index; a filled object must re-encode into bytes that a
// second object reads back and encodes to the same bytes.
template <typename Tag>
TagOutcome FillTag(iccProfileRW& profile, int32_t index) {
    TagOutcome outcome;
    Tag tag;
    if (tag.LoadFromProfile(index, profile) != kStatusOk) return outcome;
    outcome.filled = 1;
    if (tag.size < tag.GetRequiredSize())
        outcome.faults.push_back("filled with " + std::to_string(tag.size) + " bytes of " +
                                 std::to_string(tag.GetRequiredSize()) + " required");
    volatile uint64_t sink = InspectFilled(tag);
    (void)sink;
    const uint8_t* bytes = tag.GetRawData();
    if (!bytes) return outcome;
    const std::vector<uint8_t> encoded(bytes, bytes + tag.size);
    Tag again;
    iccStatus status = again.SetRawData(encoded.data(), uint32_t(encoded.size()));
    if (status != kStatusOk) {
        outcome.faults.push_back("cannot read back its own encoding: " + std::to_string(status));
        return outcome;
    }
    const uint8_t* reencoded = again.GetRawData();
    if (!reencoded || std::vector<uint8_t>(reencoded, reencoded + again.size) != encoded)
        outcome.faults.push_back("encoding changes when read back and encoded again");
    return outcome;
}

// The description holder that 'desc' and 'mluc' tags also fill, by the profile's version.
inline TagOutcome FillDescriptionText(iccProfileRW& profile, int32_t index) {
    TagOutcome outcome;
    iccDescriptionText holder;
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return outcome;
    if (holder.SetFromTag(profile.header.version, bytes, profile.GetTagDataSize(index)) !=
        kStatusOk)
        return outcome;
    outcome.filled = 1;
    volatile size_t sink = holder.GetText().value_or("").size();
    (void)sink;
    const uint8_t* encoded = holder.TagBytes();
    if (encoded && holder.Size() < kTagPrefixSize)
        outcome.faults.push_back("description holder encodes " + std::to_string(holder.Size()) +
                                 " bytes");
    return outcome;
}

template <TagOutcome (*... Fills)(iccProfileRW&, int32_t)>
TagOutcome FillAll(iccProfileRW& profile, int32_t index) {
    TagOutcome all;
    for (auto fill : {Fills...}) {
        TagOutcome one = fill(profile, index);
        all.filled += one.filled;
        all.faults.insert(all.faults.end(), one.faults.begin(), one.faults.end());
    }
    return all;
}

struct TagFiller {
    uint32_t typeSignature;
    TagOutcome (*fill)(iccProfileRW& profile, int32_t index);
};

inline const TagFiller kTagFillers[] = {
    {kTypeText, FillTag<iccTextType>},
    {kTypeTextDescription, FillAll<FillTag<iccTextDescriptionType>, FillDescriptionText>},
    {kTypeMultiLocalizedUnicode,
     FillAll<FillTag<iccMultiLocalizedUnicodeType>, FillDescriptionText>},
    {kTypeProfileSequenceDesc, FillTag<iccProfileSequenceDescType>},
    {kTypeXYZ, FillTag<iccXYZType>},
    {kTypeS15Fixed16Array, FillTag<iccS15Fixed16ArrayType>},
};

inline const TagFiller* FindTagFiller(uint32_t typeSignature) {
    for (const TagFiller& filler : kTagFillers)
        if (filler.typeSignature == typeSignature) return &filler;
    return nullptr;
}
