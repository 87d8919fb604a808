// The typed classes a tag of a loaded profile is filled into, selected by its type signature,
// as the viewers do. Every class of the type registry is filled; a line in kTagFillers adds
// what its viewer reads from the filled object.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "model/chromaticity_type.h"
#include "model/cicp_type.h"
#include "model/colorant_types.h"
#include "model/crd_info_type.h"
#include "model/curve.h"
#include "model/description_text.h"
#include "model/dict_type.h"
#include "model/display_types.h"
#include "model/lut_type.h"
#include "model/mlut_type.h"
#include "model/mpet_type.h"
#include "model/multi_localized_type.h"
#include "model/number_array_types.h"
#include "model/profile.h"
#include "model/profile_id_type.h"
#include "model/profile_sequence_type.h"
#include "model/signature_type.h"
#include "model/structure_types.h"
#include "model/tag_type_registry.h"
#include "model/text_type.h"
#include "model/ucrbg_type.h"
#include "model/vcgt_type.h"
#include "model/xyz_type.h"

// Fills the typed object that matches a tag's type signature, reads it as a viewer would and
// records what is wrong with its encoding. FindTagFiller picks a row of kTagFillers, and the row's
// function is then called with the profile and the entry index. FillTag loads the object, runs the
// InspectFilled overload for its class and then checks the round trip through bytes; FillAll runs
// several fillers on the same entry and adds up their outcomes. A tag that does not load yields an
// empty outcome and no fault, so rejected input is not reported.
struct TagOutcome {
    // Objects filled from the entry: 0 or 1 from a single filler, the sum from FillAll.
    int filled = 0;
    std::vector<std::string> faults;
};

// Sample counts the curve viewers and reports use.
inline constexpr uint32_t kFuzzSampleCounts[] = {1, 2, 256, 4096};

// Reads what a viewer reads from a filled object. The results are folded into a value the
// caller keeps, so that no read is optimised away.
inline uint64_t InspectFilled(iccTagType&) {
    // Taken by classes that have no closer overload, such as iccXYZType; they still go through the
    // size and round-trip checks of FillTag.
    return 0;
}
inline uint64_t InspectFilled(iccTextType& tag) {
    const char* text = tag.GetText();
    // strlen walks the text up to its zero byte, so a text without one would be read past its end
    // here.
    return text ? std::strlen(text) : 0;
}
inline uint64_t InspectFilled(iccTextDescriptionType& tag) {
    return tag.AsciiText().size();
}
inline uint64_t InspectFilled(iccMultiLocalizedUnicodeType& tag) {
    const std::vector<uint16_t>* english = tag.FindString(kLanguageEnglish);
    // A tag without an English string counts 0; otherwise the UTF-16 conversion runs over the
    // whole string.
    return english ? Utf16ToUtf8(*english).size() : 0;
}
inline uint64_t InspectFilled(iccProfileSequenceDescType& tag) {
    uint64_t sum = 0;
    for (const auto& entry : tag.entries) {
        // The list holds pointers so that the two descriptions are not copied; one without text
        // adds nothing.
        for (const iccDescriptionText* text : {&entry.manufacturerDesc, &entry.modelDesc})
            if (auto value = text->GetText()) sum += value->size();
    }
    return sum;
}
inline uint64_t InspectFilled(iccS15Fixed16ArrayType& tag) {
    return tag.GetValuesAsDoubles().size();
}

inline uint64_t SumSamples(const std::vector<int32_t>& samples) {
    uint64_t sum = 0;
    // The cast keeps a negative sample within 32 bits, so -1 adds 4294967295, and the unsigned sum
    // may wrap without undefined behaviour.
    for (int32_t value : samples) sum += uint32_t(value);
    return sum;
}
template <typename Curve>
uint64_t InspectCurve(const Curve& curve) {
    uint64_t sum = 0;
    // One sample is the edge case, since a spacing of 1 / (n - 1) does not exist for it; two
    // samples leave just the end points.
    for (uint32_t n : kFuzzSampleCounts) {
        sum += SumSamples(curve.Sample(n));
        sum += curve.SampleValues(n).size();
    }
    return sum;
}
inline uint64_t InspectFilled(iccCurveType& tag) {
    return InspectCurve(tag);
}
inline uint64_t InspectFilled(iccParametricCurveType& tag) {
    return InspectCurve(tag);
}
// The first and the last grid node, as the grid page shows them.
template <typename Entry>
uint64_t InspectFilled(iccLutType<Entry>& tag) {
    std::array<double, kLutMatrixSize> matrix{};
    tag.GetMatrixValues(matrix);
    // One index per input channel; all zeros address the first node.
    std::vector<uint32_t> indices(tag.inputChannels, 0);
    uint64_t sum = 0;
    if (const Entry* first = tag.GetClutNode(indices)) sum += *first;
    // The last node has the highest index on each axis: 3 channels of 17 points give {16, 16, 16}.
    // With no grid points the index stays 0 instead of dropping below it, and the null check on
    // the node decides whether anything is read.
    std::fill(indices.begin(), indices.end(), tag.gridPoints ? tag.gridPoints - 1 : 0);
    if (const Entry* last = tag.GetClutNode(indices)) sum += *last;
    return sum;
}

// Every curve sampled and the CLUT's first and last values, as the table's sheet shows them.
inline uint64_t InspectFilled(iccMlutType& tag) {
    uint64_t sum = 0;
    for (const auto* set : {&tag.bCurves, &tag.mCurves, &tag.aCurves})
        for (const iccCurve& curve : *set) sum += InspectCurve(curve);
    // The CLUT is optional, so a table of curves alone ends with the curve sums.
    if (tag.clut) {
        sum += tag.clut->NodeCount() + tag.clut->GetPrecision();
        for (uint32_t k = 0; k < tag.clut->inputChannels; ++k) sum += tag.clut->GetGridPoints(k);
        // An empty table has neither a value 0 nor a last index; with a single value both reads
        // hit the same one.
        if (tag.clut->valueCount > 0)
            sum += tag.clut->GetValue(0) + tag.clut->GetValue(tag.clut->valueCount - 1);
    }
    return sum;
}

// The channel curves sampled as the curve plot draws them: the plot and the video card take at
// most a video card's channels.
inline uint64_t InspectFilled(iccVcgtType& tag) {
    uint64_t sum = 0;
    for (uint32_t c = 0; c < std::min(tag.CurveCount(), kVcgtMostChannels); ++c)
        for (uint32_t n : kFuzzSampleCounts) sum += tag.Sample(c, n).size();
    return sum;
}
// Every segmented curve evaluated at the points the curve plot samples.
inline uint64_t InspectFilled(iccMultiProcessElementsType& tag) {
    uint64_t sum = 0;
    for (const MpetElement& element : tag.elements)
        for (const MpetCurve& curve : element.curves)
            for (uint32_t i = 0; i < 256; ++i)
                sum += uint64_t(EvaluateSegmentedCurve(curve, double(i) / 255.0) > 0.5);
    return sum;
}
inline uint64_t InspectFilled(iccDictType& tag) {
    uint64_t sum = 0;
    for (const DictEntry& entry : tag.entries)
        sum += LocalizedText(entry.displayName).size() + LocalizedText(entry.displayValue).size();
    return sum;
}

// Checks a filled object: it holds at least its required size, and it re-encodes into bytes
// that a second object (made by make) reads back and encodes to the same bytes.
template <typename MakeAgain>
void CheckFilled(iccTagType& tag, MakeAgain makeAgain, TagOutcome& outcome) {
    if (tag.size < tag.GetRequiredSize())
        outcome.faults.push_back("filled with " + std::to_string(tag.size) + " bytes of " +
                                 std::to_string(tag.GetRequiredSize()) + " required");
    const uint8_t* bytes = tag.EncodedBytes().bytes.data();
    if (!bytes) return;
    const std::vector<uint8_t> encoded(bytes, bytes + tag.size);
    auto again = makeAgain();
    iccStatus status = again->SetRawData(encoded.data(), uint32_t(encoded.size()));
    if (status.failed()) {
        outcome.faults.push_back("cannot read back its own encoding: " + std::to_string(status));
        return;
    }
    const uint8_t* reencoded = again->EncodedBytes().bytes.data();
    if (!reencoded || std::vector<uint8_t>(reencoded, reencoded + again->size) != encoded)
        outcome.faults.push_back("encoding changes when read back and encoded again");
}

// Fills a fresh Tag from entry index and reads what its viewer reads.
template <typename Tag>
TagOutcome FillTag(iccProfileRW& profile, int32_t index) {
    TagOutcome outcome;
    Tag tag;
    if (tag.LoadFromProfile(index, profile).failed()) return outcome;
    outcome.filled = 1;
    volatile uint64_t sink = InspectFilled(tag);
    (void)sink;
    CheckFilled(
        tag, [] { return std::make_unique<Tag>(); }, outcome);
    return outcome;
}

// Fills the model class the type registry names for the entry's type: every registered class
// is fuzzed, also those without a line of their own in kTagFillers.
inline TagOutcome FillRegistered(iccProfileRW& profile, int32_t index) {
    TagOutcome outcome;
    const uint32_t type = profile.GetTagTypeSignature(index);
    std::unique_ptr<iccTagType> tag = MakeTagType(type);
    if (!tag || tag->LoadFromProfile(index, profile).failed()) return outcome;
    outcome.filled = 1;
    CheckFilled(
        *tag, [type] { return MakeTagType(type); }, outcome);
    return outcome;
}

// The description holder that 'desc' and 'mluc' tags also fill, by the profile's version.
inline TagOutcome FillDescriptionText(iccProfileRW& profile, int32_t index) {
    TagOutcome outcome;
    iccDescriptionText holder;
    const uint8_t* bytes = profile.GetTagData(index);
    if (!bytes) return outcome;
    if (holder.SetFromTag(profile.header.version, bytes, profile.GetTagDataSize(index)).failed())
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

// The curve holder the curve viewer loads by tag signature, sampled as it plots.
inline TagOutcome FillCurveHolder(iccProfileRW& profile, int32_t index) {
    TagOutcome outcome;
    iccCurve holder;
    if (holder.LoadFromProfileBySignature(profile.tags[index].signature, profile).failed())
        return outcome;
    outcome.filled = 1;
    volatile uint64_t sink = InspectCurve(holder);
    (void)sink;
    if (holder.EncodedBytes().bytes.data() && holder.size < kTagPrefixSize)
        outcome.faults.push_back("curve holder encodes " + std::to_string(holder.size) + " bytes");
    return outcome;
}

// The fillers are template arguments, so each instantiation is a plain function that fits
// TagFiller::fill.
template <TagOutcome (*... Fills)(iccProfileRW&, int32_t)>
TagOutcome FillAll(iccProfileRW& profile, int32_t index) {
    TagOutcome all;
    // Fillers run in the order listed, and one that fills nothing does not stop the next; two
    // successes give filled = 2.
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
    {kTypeS15Fixed16Array, FillTag<iccS15Fixed16ArrayType>},
    {kCurveSignature, FillAll<FillTag<iccCurveType>, FillCurveHolder>},
    {kParametricCurveSignature, FillAll<FillTag<iccParametricCurveType>, FillCurveHolder>},
    {kLut8Signature, FillTag<iccLut8Type>},
    {kLut16Signature, FillTag<iccLut16Type>},
    {kLutAToBSignature, FillTag<iccMlutType>},
    {kLutBToASignature, FillTag<iccMlutType>},
    {kTypeDict, FillTag<iccDictType>},
    {kTypeMultiProcessElements, FillTag<iccMultiProcessElementsType>},
    {kTypeVcgt, FillTag<iccVcgtType>},
};

inline constexpr TagFiller kRegisteredFiller = {0, FillRegistered};

// The type's own filler, else the registered class's when the registry names one.
inline const TagFiller* FindTagFiller(uint32_t typeSignature) {
    for (const TagFiller& filler : kTagFillers)
        if (filler.typeSignature == typeSignature) return &filler;
    return MakeTagType(typeSignature) ? &kRegisteredFiller : nullptr;
}
