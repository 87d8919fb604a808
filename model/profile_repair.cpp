/*
 * Turns the validator's findings into a plan of mends and carries out those that are certain.
 * PlanRepairs validates the profile and MendFor gives each finding a kind and a wording;
 * ApplyRepair then acts on the Edit kind alone, choosing the change by the finding's code.
 * ApplyRepairs runs a plan at once and RepairSteps turns it into undoable steps, both in the order
 * ApplicationOrder sets, because findings name entries by table index and a removal shifts the
 * later ones. Changes to tag bytes keep the sharing table consistent: sharedIndex names the entry
 * that owns the block, which is the entry itself when it borrows none.
 */
#include "model/profile_repair.h"

#include <algorithm>
#include <cstring>
#include <new>

#include "model/encoding.h"
#include "model/multi_localized_type.h"
#include "model/signature_names.h"
#include "model/tag_type.h"
#include "model/text_tag_convert.h"
#include "model/text_type.h"
#include "model/validate_tables.h"

namespace {

constexpr uint32_t kSignatureCprt = MakeSignature("cprt");

std::string Quoted(uint32_t signature) {
    return "'" + SignatureToText(signature) + "'";
}

// The span views the profile's own store, so it must not be used after the entry's block is
// replaced. An entry without data gives a null pointer, which OwnCopy tests for.
std::span<const uint8_t> TagBytes(iccProfileRW& profile, int32_t index) {
    const uint8_t* data = profile.GetTagData(index);
    if (!data) return {};
    return {data, profile.GetTagDataSize(index)};
}

// Whether the tag holds one of the texts whose type is 'desc' in version 2 and 'mluc' in
// version 4 (the description and the device and viewing condition descriptions).
bool IsDescriptionText(uint32_t signature) {
    // The comparison is of the whole type string, so a signature that may have further types in
    // either version does not count. A signature the table does not know gives false.
    const iccAllowedTypes* allowed = FindAllowedTypes(signature);
    return allowed && std::strcmp(allowed->version2, "desc") == 0 &&
           std::strcmp(allowed->version4, "mluc") == 0;
}

// The tag's bytes in the type its version allows, for the text tags whose type is the other
// version's; a refusal says why the text cannot be carried over.
iccStatus RetypedText(iccProfileRW& profile, int32_t index, std::vector<uint8_t>& out) {
    const uint32_t signature = profile.tags[size_t(index)].signature;
    const uint32_t type = profile.GetTagTypeSignature(index);
    const std::span<const uint8_t> bytes = TagBytes(profile, index);
    const bool v4 = profile.IsVersion4();
    const bool description = IsDescriptionText(signature);
    // Only these tags carry plain text in both versions. Any other tag with a wrong type is
    // refused here, before a converter sees its bytes.
    if (!description && signature != kSignatureCprt)
        return kStatusNotSupported.Because("the tag is not a text whose type differs by version");
    if (v4 && type == kTypeTextDescription) return TextDescriptionToMluc(bytes, out);
    if (v4 && type == kTypeText) return TextToMluc(bytes, out);
    if (!v4 && type == kTypeMultiLocalizedUnicode)
        return description ? MlucToTextDescription(bytes, out) : MlucToText(bytes, out);
    return kStatusNotSupported.Because("no re-encoding of this type into the allowed one");
}

std::string StatusWords(iccStatus status) {
    // A status may carry no reason, and building a string from a null pointer is undefined, hence
    // the fallback words.
    return status.reason() ? status.reason() : "the tag cannot be read";
}

// Whether every entry with the finding's signature holds the same bytes.
bool DuplicatesHoldSameBytes(iccProfileRW& profile, int32_t first) {
    const uint32_t signature = profile.tags[size_t(first)].signature;
    const std::span<const uint8_t> bytes = TagBytes(profile, first);
    // Entries before first are not looked at, so the index passed must be that of the earliest
    // entry with the signature.
    for (int32_t i = first + 1; i < profile.tagCount; ++i) {
        if (profile.tags[size_t(i)].signature != signature) continue;
        const std::span<const uint8_t> other = TagBytes(profile, i);
        // The form with both ends compares lengths too, so a block that is merely the beginning of
        // another counts as different.
        if (!std::equal(bytes.begin(), bytes.end(), other.begin(), other.end())) return false;
    }
    return true;
}

bool CopyrightMissing(const iccProfileRW& profile) {
    return profile.FindTag(kSignatureCprt) < 0;
}

struct Mend {
    iccMendKind kind;
    std::string text;
};

Mend Person(std::string why) {
    return {iccMendKind::NeedsPerson, std::move(why)};
}

// A row gives the wording for a code, not the change itself. A new row of kind Edit also needs a
// branch in ApplyRepair, which otherwise answers kStatusNotSupported.
struct FixedMend {
    const char* code;
    iccMendKind kind;
    const char* text;
};

// The findings whose mend is the same whatever the profile holds.
constexpr FixedMend kFixedMends[] = {
    {"header-size-mismatch", iccMendKind::Layout, "set the size field to the file's size"},
    {"file-size-unaligned", iccMendKind::Layout, "pad the file to a multiple of 4 bytes"},
    {"file-bytes-after-profile", iccMendKind::Layout,
     "drop the bytes after the profile's end, which its size field leaves out"},
    {"file-trailing-bytes", iccMendKind::Layout,
     "drop the bytes after the last tag, which no tag holds"},
    {"tag-padding-nonzero", iccMendKind::Layout, "write zeros between the tags"},
    {"profile-id-mismatch", iccMendKind::Layout, "compute the profile ID anew"},
    {"profile-id-absent", iccMendKind::Layout, "compute the profile ID"},
    {"profile-id-in-v2", iccMendKind::Edit, "clear bytes 84-99"},
    {"header-reserved-nonzero", iccMendKind::Edit, "clear the reserved bytes 100-127"},
    {"version-reserved-nonzero", iccMendKind::Edit, "clear bytes 10-11 of the version"},
    {"flags-reserved-nonzero", iccMendKind::Edit, "clear the reserved flag bits 2-15"},
    {"illuminant-near-d50", iccMendKind::Edit, "set the illuminant to D50's exact encoding"},
    {"tag-offset-unaligned", iccMendKind::Edit,
     "move the tag's bytes to an offset that is a multiple of 4"},
    {"tag-overlap", iccMendKind::Edit, "give the tag a copy of its bytes of its own"},
    {"tag-shared-size-differs", iccMendKind::Edit,
     "give the tag a copy of the bytes it declares, of its own"},
    {"tag-reserved-nonzero", iccMendKind::Edit, "clear the reserved bytes 4-7 of the tag"},
    {"text-unterminated", iccMendKind::Edit, "end the text with a NUL"},
};

// The findings that have a mend for some profiles: the duplicates holding the same bytes, the
// texts of the other version's type and the missing copyright when its text is given.
constexpr const char* kConditionalMends[] = {"tag-duplicate", "tag-type-not-allowed",
                                             "required-tag-missing"};

// What mends the finding, if anything does for certain.
Mend MendFor(iccProfileRW& profile, const iccFinding& f, const iccRepairOptions& options) {
    // Tests run from fixed to conditional to hopeless, and the first match decides. A code that no
    // branch knows ends as NeedsPerson, so a finding added to the validator is not edited until a
    // mend is written for it.
    const std::string& c = f.code;
    const int32_t i = f.tagIndex;
    using K = iccMendKind;
    for (const FixedMend& m : kFixedMends)
        if (c == m.code) return {m.kind, m.text};
    if (c == "tag-duplicate") {
        if (i >= 0 && DuplicatesHoldSameBytes(profile, i))
            return {K::Edit, "remove the later entries, which hold the same bytes"};
        return Person("the entries hold different bytes; which of them is meant is not known");
    }
    if (c == "tag-type-not-allowed" && i >= 0) {
        std::vector<uint8_t> bytes;
        // The conversion is really tried, into a buffer that is then dropped, so the plan offers a
        // re-encoding only when Retype can produce one. A refusal supplies the words shown to the
        // person.
        const iccStatus status = RetypedText(profile, i, bytes);
        // The first four bytes of the result are its type signature, which names the new type in
        // the text.
        if (status.ok())
            return {K::Edit, "re-encode the text as " + Quoted(LoadBE32(bytes.data()))};
        return Person(StatusWords(status));
    }
    // With 'cprt' present the finding concerns other tags and goes on to the branch after this
    // one.
    if (c == "required-tag-missing" && CopyrightMissing(profile)) {
        if (!options.copyright)
            return Person("the copyright text is the owner's to give; none is invented");
        std::vector<uint8_t> bytes;
        // The given text is encoded as a trial here as well, so a text the tag's type cannot hold
        // is reported in the plan instead of failing when it is applied.
        const iccStatus status =
            TextTagFor(kSignatureCprt, profile.IsVersion4(), *options.copyright, bytes);
        if (status.failed()) return Person("the copyright text given: " + StatusWords(status));
        return {K::Edit, "add 'cprt' holding \"" + *options.copyright + "\""};
    }
    if (c == "required-tag-missing")
        return Person("the missing tags hold what only the profile's maker knows");
    if (c == "tag-unknown") return Person("a private tag is kept as it is");
    if (c == "tag-not-in-version")
        return Person("the tag belongs to the other version: convert the version or remove it");
    if (c == "illuminant-not-d50" || c == "date-invalid" || c == "platform-unknown" ||
        c == "version-unknown" || c == "rendering-intent-invalid")
        return Person("the right value is not known");
    if (c == "tag-inside-header" || c == "tag-outside-file" || c == "tag-too-small")
        return Person("the tag's bytes are not all there");
    return Person("the data would have to be changed, and how is not certain");
}

// A fresh store of its own for the tag's bytes, so that the write lays it out on its own.
iccStatus OwnCopy(iccProfileRW& profile, int32_t index) {
    const std::span<const uint8_t> bytes = TagBytes(profile, index);
    if (bytes.data() == nullptr) return Corrupt("tag table: the entry has no bytes");
    iccTagBuffer copy;
    try {
        // The copy is finished before the profile is touched, so running out of memory leaves the
        // entry and its sharing as they were.
        copy = iccTagBuffer::Copy(bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    const int32_t owner = profile.sharedIndex[size_t(index)];
    if (owner != index) {
        // Leaving a block it shared: the entry keeps the bytes it declared, the owner its own.
        profile.sharedIndex[size_t(index)] = index;
    }
    profile.tagData[size_t(index)] = std::move(copy);
    // The size is taken from the bytes this entry declared, which may differ from the size of the
    // block's owner.
    profile.tags[size_t(index)].size = uint32_t(bytes.size());
    return kStatusOk;
}

iccStatus ClearTagReserved(iccProfileRW& profile, int32_t index) {
    const std::span<const uint8_t> bytes = TagBytes(profile, index);
    if (bytes.size() < kTagPrefixSize)
        return Corrupt("tag: fewer than the 8 bytes of its type signature and reserved bytes");
    // The edit is made on a copy because the stores are read-only. ReplaceTagBytes then installs
    // it for every entry that shares the block.
    std::vector<uint8_t> copy(bytes.begin(), bytes.end());
    std::fill(copy.begin() + 4, copy.begin() + kTagPrefixSize, uint8_t(0));
    return ReplaceTagBytes(profile, index, copy);
}

iccStatus Terminate(iccProfileRW& profile, int32_t index) {
    std::vector<uint8_t> bytes;
    // The new text is built apart from the profile, so a refusal changes nothing.
    const iccStatus status = TerminateText(TagBytes(profile, index), bytes);
    if (status.failed()) return status;
    return ReplaceTagBytes(profile, index, bytes);
}

iccStatus Retype(iccProfileRW& profile, int32_t index) {
    std::vector<uint8_t> bytes;
    // Converts again instead of keeping the plan's result, since the tag's bytes may have changed
    // between planning and applying.
    const iccStatus status = RetypedText(profile, index, bytes);
    if (status.failed()) return status;
    return ReplaceTagBytes(profile, index, bytes);
}

iccStatus AddCopyright(iccProfileRW& profile, const iccRepairOptions& options) {
    if (!options.copyright) return kStatusFailed.Because("no copyright text given");
    // Checked again at the time of applying: if an earlier step or edit has added the tag, it is
    // kept and the repair counts as done.
    if (!CopyrightMissing(profile)) return kStatusOk;
    if (profile.tagCount >= kMaxTags)
        return kStatusFailed.Because("tag table: no room for the copyright tag");
    std::vector<uint8_t> bytes;
    const iccStatus status =
        TextTagFor(kSignatureCprt, profile.IsVersion4(), *options.copyright, bytes);
    if (status.failed()) return status;
    return profile.SetTag(kSignatureCprt, bytes.data(), int32_t(bytes.size()));
}

iccStatus RemoveLaterDuplicates(iccProfileRW& profile, int32_t first) {
    // The comparison is repeated here because removal would lose data if the entries had come to
    // differ since the plan was made.
    if (!DuplicatesHoldSameBytes(profile, first))
        return kStatusFailed.Because("tag table: entries of one signature hold different bytes");
    const uint32_t signature = profile.tags[size_t(first)].signature;
    // Goes from the end because each removal moves the later entries down by one. With duplicates
    // at 2, 5 and 6 it removes 6, then 5; going forward, removing 5 would move the last one into
    // slot 5 and the loop would step past it.
    for (int32_t i = profile.tagCount - 1; i > first; --i)
        if (profile.tags[size_t(i)].signature == signature) RemoveTagEntry(profile, i);
    return kStatusOk;
}

// ApplicationOrder relies on this to put removals last. Any further mend that deletes entries has
// to be named here, or it would shift the entries other repairs refer to.
bool RemovesEntries(const iccRepair& r) {
    return r.finding.code == "tag-duplicate";
}

}  // namespace

// A listed code can be mended for some profile, not for each one: the conditional ones depend on
// the tag's bytes or on the options.
std::vector<std::string> MendableCodes() {
    std::vector<std::string> codes;
    for (const FixedMend& m : kFixedMends) codes.emplace_back(m.code);
    for (const char* code : kConditionalMends) codes.emplace_back(code);
    return codes;
}

std::vector<iccRepair> PlanRepairs(iccProfileRW& profile, std::span<const uint8_t> fileBytes,
                                   const iccRepairOptions& options) {
    std::vector<iccRepair> plan;
    for (iccFinding& finding : Validate(profile, fileBytes)) {
        // Must come before the finding is moved into the plan, as it reads the finding's code and
        // index. Findings that need a person are kept in the plan too.
        Mend mend = MendFor(profile, finding, options);
        plan.push_back({std::move(finding), mend.kind, std::move(mend.text)});
    }
    return plan;
}

iccStatus ApplyRepair(iccProfileRW& profile, const iccRepair& repair,
                      const iccRepairOptions& options) {
    // Layout and NeedsPerson repairs succeed without any change in memory, so a caller may pass a
    // whole plan.
    if (repair.kind != iccMendKind::Edit) return kStatusOk;
    const std::string& c = repair.finding.code;
    const int32_t i = repair.finding.tagIndex;
    iccHeader& h = profile.header;
    try {
        if (c == "profile-id-in-v2") {
            std::fill(std::begin(h.profileID), std::end(h.profileID), uint8_t(0));
        } else if (c == "header-reserved-nonzero") {
            std::fill(std::begin(h.reserved), std::end(h.reserved), uint8_t(0));
        } else if (c == "version-reserved-nonzero") {
            // Only the reserved bits are masked off; the version number in the other bits stays.
            h.version &= ~kReservedVersionBits;
        } else if (c == "flags-reserved-nonzero") {
            h.flags &= ~kReservedFlagBits;
        } else if (c == "illuminant-near-d50") {
            std::copy(std::begin(kD50Encoded), std::end(kD50Encoded), h.illuminant);
        } else if (c == "required-tag-missing") {
            return AddCopyright(profile, options);
        } else if (i < 0 || i >= profile.tagCount) {
            // The branches above change the header or add a tag and need no entry. Every branch
            // below uses the index on the table, so this check has to stay between them.
            return kStatusFailed.Because("the finding names no entry of the tag table");
        } else if (c == "tag-offset-unaligned" || c == "tag-overlap" ||
                   c == "tag-shared-size-differs") {
            // No offset is computed here: all three findings are mended by giving the entry its
            // own block, which the write then places.
            return OwnCopy(profile, i);
        } else if (c == "tag-reserved-nonzero") {
            return ClearTagReserved(profile, i);
        } else if (c == "text-unterminated") {
            return Terminate(profile, i);
        } else if (c == "tag-type-not-allowed") {
            return Retype(profile, i);
        } else if (c == "tag-duplicate") {
            return RemoveLaterDuplicates(profile, i);
        } else {
            return kStatusNotSupported.Because("no mend for this finding");
        }
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    return kStatusOk;
}

namespace {

// The mendable repairs in the order they are applied: removals of entries last, from the end
// of the table, so that the entries the other findings name keep their places until mended.
std::vector<const iccRepair*> ApplicationOrder(const std::vector<iccRepair>& repairs) {
    // The pointers refer to the caller's vector, which must outlive the result and stay unchanged.
    std::vector<const iccRepair*> order, removals;
    for (const iccRepair& r : repairs) {
        if (!r.Mendable()) continue;
        (RemovesEntries(r) ? removals : order).push_back(&r);
    }
    // Highest index first, so that one removal does not displace the next. With one pair at 1 and
    // 2 and another at 4 and 5, removing 5 and then 2 is right; removing 2 first would move the
    // second pair to 3 and 4 while its finding still says 4.
    std::sort(removals.begin(), removals.end(), [](const iccRepair* a, const iccRepair* b) {
        return a->finding.tagIndex > b->finding.tagIndex;
    });
    order.insert(order.end(), removals.begin(), removals.end());
    return order;
}

}  // namespace

iccStatus ApplyRepairs(iccProfileRW& profile, const std::vector<iccRepair>& repairs,
                       const iccRepairOptions& options) {
    for (const iccRepair* r : ApplicationOrder(repairs)) {
        const iccStatus status = ApplyRepair(profile, *r, options);
        // Stops at the first failure. Repairs already applied stay in the profile, so a caller
        // wanting all or nothing has to restore an earlier state.
        if (status.failed()) return status;
    }
    return kStatusOk;
}

std::vector<iccEdit> RepairSteps(const std::vector<iccRepair>& repairs,
                                 const iccRepairOptions& options) {
    std::vector<iccEdit> steps;
    for (const iccRepair* r : ApplicationOrder(repairs)) {
        // The step runs after this function has returned, so it holds its own copies of the repair
        // and the options rather than a pointer into the plan. The steps have to be applied in the
        // order returned, for the indices to hold.
        iccRepair repair = *r;
        steps.emplace_back("Mend " + repair.finding.code, [repair, options](iccProfileRW& profile) {
            return ApplyRepair(profile, repair, options);
        });
    }
    return steps;
}

iccStatus WriteRepairedProfile(iccProfileRW& profile, std::vector<uint8_t>& out) {
    // Both additions of an ordinary save are turned off, so the date stays as stored and no tag
    // appears that the repairs did not add.
    iccWriteOptions options;
    options.stampDate = false;
    options.addMissingTags = false;
    return profile.SaveToMemory(out, options);
}

iccStatus ReplaceTagBytes(iccProfileRW& profile, int32_t index, std::span<const uint8_t> bytes) {
    if (index < 0 || index >= profile.tagCount || bytes.size() > uint64_t(INT32_MAX))
        return kStatusFailed.Because("tag table: no such entry, or bytes past 2 GiB");
    iccTagBuffer copy;
    try {
        // Copied before anything is replaced, so the bytes passed may view the very block being
        // replaced, and a failed allocation leaves the profile unchanged.
        copy = iccTagBuffer::Copy(bytes.data(), bytes.size());
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    // The block lives in the owner's slot, so the new bytes go there even when index names a
    // borrower. If entries 3, 4 and 5 share the block of 3, replacing the bytes of 5 stores them
    // at 3 and sets all three sizes; a size left over from a longer block would reach past the new
    // one.
    const int32_t owner = profile.sharedIndex[size_t(index)];
    profile.tagData[size_t(owner)] = std::move(copy);
    for (int32_t i = 0; i < profile.tagCount; ++i)
        if (profile.sharedIndex[size_t(i)] == owner)
            profile.tags[size_t(i)].size = uint32_t(bytes.size());
    return kStatusOk;
}

// Keeps every other entry reading the same bytes. For sharedIndex {0,1,1,3,1}, removing 1 makes
// entry 2 the heir, giving {0,1,2,3,2}; closing the gap gives {0,2,3,2}, and lowering the indices
// above 1 gives {0,1,2,1}. An index outside the table is ignored.
void RemoveTagEntry(iccProfileRW& profile, int32_t index) {
    if (index < 0 || index >= profile.tagCount) return;
    const auto at = size_t(index);
    // An entry that merely borrows a block can go without a handover, since its owner stays.
    if (profile.sharedIndex[at] == index) {
        // The first entry that shared the block becomes its owner.
        int32_t heir = -1;
        for (int32_t j = 0; j < profile.tagCount; ++j)
            if (j != index && profile.sharedIndex[size_t(j)] == index) {
                if (heir < 0) {
                    heir = j;
                    profile.tagData[size_t(j)] = profile.tagData[at];
                }
                // This also makes the heir point at itself, which marks it as the owner.
                profile.sharedIndex[size_t(j)] = heir;
            }
    }
    // The three arrays run in parallel and have to move together, or an entry would read another's
    // block.
    for (int32_t j = index; j + 1 < profile.tagCount; ++j) {
        profile.tags[size_t(j)] = profile.tags[size_t(j) + 1];
        profile.tagData[size_t(j)] = std::move(profile.tagData[size_t(j) + 1]);
        profile.sharedIndex[size_t(j)] = profile.sharedIndex[size_t(j) + 1];
    }
    const auto last = size_t(profile.tagCount - 1);
    // The freed slot returns to an empty entry that owns itself, and letting go of its buffer
    // drops the table's hold on the block.
    profile.tags[last] = iccTagEntry{};
    profile.tagData[last].reset();
    profile.sharedIndex[last] = int32_t(last);
    --profile.tagCount;
    // Runs after the handover, when no remaining entry points at the removed index, so the values
    // above it are the only ones to correct.
    for (int32_t j = 0; j < profile.tagCount; ++j)
        if (profile.sharedIndex[size_t(j)] > index) --profile.sharedIndex[size_t(j)];
}
