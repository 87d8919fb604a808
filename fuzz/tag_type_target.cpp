/*
 * Lists the tag types worth fuzzing, names a target for each, and builds the profile a target
 * feeds to the program. A target finds its type from its own program name: TagTypeOfTargetName
 * generates the name of each listed type and compares, so names are not parsed back.
 * ProfileAroundTag then wraps the fuzzer's bytes as the only tag of a profile, under a tag
 * signature that TagSignatureHolding picks from the validator's table.
 */
#include "fuzz/tag_type_target.h"

#include <cctype>

#include "model/encoding.h"
#include "model/header.h"
#include "model/profile.h"
#include "model/tag_type.h"
#include "model/validate_tables.h"

namespace {

constexpr std::string_view kTargetPrefix = "fuzz_tag_";
constexpr uint32_t kVersion4 = 0x04400000;
constexpr uint32_t kVersion2 = 0x02100000;
// Not a registered tag: the validator checks its type against nothing.
constexpr uint32_t kPrivateTag = MakeSignature("zfuz");

bool ListedIn(const char* list, uint32_t typeSignature) {
    const std::string types = list ? list : "";
    const std::string wanted = SignatureToText(typeSignature);
    // Entries are four characters with one character between them, so a nine-character list is
    // compared at 0 and 5. Adding to at, not subtracting from the size, keeps an empty or null
    // list from wrapping.
    for (size_t at = 0; at + 4 <= types.size(); at += 5)
        if (types.compare(at, 4, wanted) == 0) return true;
    return false;
}

}  // namespace

std::vector<const TagTypeRow*> FuzzedTagTypes() {
    std::vector<const TagTypeRow*> rows;
    for (const TagTypeRow& row : TagTypeRows())
        if (row.reading != TagTypeReading::NameOnly) rows.push_back(&row);
    return rows;
}

std::string TagTypeTargetName(uint32_t typeSignature) {
    std::string name(kTargetPrefix);
    // The cast is needed because std::isalnum is undefined for negative char values.
    for (char c : SignatureToText(typeSignature))
        name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

const TagTypeRow* TagTypeOfTargetName(std::string_view programName) {
    const size_t slash = programName.find_last_of('/');
    if (slash != std::string_view::npos) programName.remove_prefix(slash + 1);
    for (const TagTypeRow* row : FuzzedTagTypes())
        if (TagTypeTargetName(row->signature) == programName) return row;
    return nullptr;
}

uint32_t TagSignatureHolding(uint32_t typeSignature, uint32_t version) {
    // The top byte is the major version: 0x04400000 gives 4, 0x02100000 gives 2.
    const bool version4 = (version >> 24) >= 4;
    for (const iccAllowedTypes& tag : AllowedTypeTable())
        if (ListedIn(version4 ? tag.version4 : tag.version2, typeSignature)) return tag.signature;
    return kPrivateTag;
}

std::vector<uint8_t> ProfileAroundTag(const TagTypeRow& type, std::span<const uint8_t> body) {
    iccHeader header;
    header.SetDefaults();
    // TagSignatureHolding is given this same version below, so the tag signature and the header
    // agree.
    header.version = TypeDefinedInVersion(type, kVersion4) ? kVersion4 : kVersion2;
    header.deviceClass = MakeSignature("mntr");
    header.colorSpace = MakeSignature("RGB ");
    header.pcs = MakeSignature("XYZ ");
    header.dateTime = iccDateTime{};
    const uint64_t tagOffset = kTagTableOffset + 4 + kTagEntrySize;
    const uint64_t tagSize = kTagPrefixSize + body.size();
    // The zero fill supplies the reserved bytes after the type signature and the padding at the
    // end. The header's size counts that padding, the tag entry's size does not.
    std::vector<uint8_t> bytes(tagOffset + tagSize + PaddingTo4(uint32_t(tagSize)), 0);
    header.size = uint32_t(bytes.size());
    header.ToFileBytes(bytes.data());
    StoreBE32(bytes.data() + kTagTableOffset, 1);
    uint8_t* entry = bytes.data() + kTagTableOffset + 4;
    StoreBE32(entry, TagSignatureHolding(type.signature, header.version));
    StoreBE32(entry + 4, uint32_t(tagOffset));
    StoreBE32(entry + 8, uint32_t(tagSize));
    StoreBE32(bytes.data() + tagOffset, type.signature);
    std::copy(body.begin(), body.end(), bytes.begin() + std::ptrdiff_t(tagOffset + kTagPrefixSize));
    return bytes;
}
