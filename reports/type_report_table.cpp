/*
 * Turns a tag's raw bytes into report text through one static table that pairs type signatures
 * with builder functions. BuildTypeReport finds the row and calls its builder, which decodes the
 * bytes into a local tag object and formats that object only if decoding succeeded. HasTypeReport
 * searches the same table, so the two agree on which types are held. No state is kept between
 * calls.
 */
#include "reports/type_report_table.h"

#include <new>

#include "reports/type_reports.h"

namespace {

using Builder = iccStatus (*)(const TypeReportContext&, const uint8_t*, uint32_t, std::string&);

template <class Tag>
iccStatus Decoded(Tag& tag, const uint8_t* bytes, uint32_t size) {
    // Null is refused here whatever the size, so SetRawData is not called with it.
    if (!bytes) return kStatusInvalidData;
    return tag.SetRawData(bytes, size);
}

// A report of the decoded tag alone.
template <class Tag, std::string (*Report)(const Tag&)>
iccStatus Plain(const TypeReportContext&, const uint8_t* bytes, uint32_t size, std::string& text) {
    Tag tag;
    const iccStatus status = Decoded(tag, bytes, size);
    if (status.failed()) return status;
    // Assigned only after a successful decode, so on a failure status the caller's text keeps its
    // former content.
    text = Report(tag);
    return kStatusOk;
}

// Not a Plain row because the report also needs the PCS, which comes from the context and not from
// the tag's bytes.
iccStatus ColorantTable(const TypeReportContext& context, const uint8_t* bytes, uint32_t size,
                        std::string& text) {
    iccColorantTableType tag;
    const iccStatus status = Decoded(tag, bytes, size);
    if (status.failed()) return status;
    text = ColorantTableReport(tag, context.pcs);
    return kStatusOk;
}

iccStatus Signature(const TypeReportContext& context, const uint8_t* bytes, uint32_t size,
                    std::string& text) {
    iccSignatureType tag;
    const iccStatus status = Decoded(tag, bytes, size);
    if (status.failed()) return status;
    text = SignatureReport(tag, context.tagSignature);
    return kStatusOk;
}

struct TypeReportEntry {
    uint32_t type;
    Builder build;
};

// A report that takes just the tag fits Plain; one that needs the context gets its own function
// with the Builder signature. The order matters only for duplicates: Find returns the first match,
// so a second row for the same type would not be reached.
const TypeReportEntry kTypeReports[] = {
    {kTypeChromaticity, Plain<iccChromaticityType, ChromaticityReport>},
    {kTypeColorantOrder, Plain<iccColorantOrderType, ColorantOrderReport>},
    {kTypeColorantTable, ColorantTable},
    {kTypeDict, Plain<iccDictType, DictReport>},
    {kTypeCicp, Plain<iccCicpType, CicpReport>},
    {kTypeMultiProcessElements, Plain<iccMultiProcessElementsType, MultiProcessElementsReport>},
    {kTypeVcgt, Plain<iccVcgtType, VcgtReport>},
    {kTypeUInt8Array, Plain<iccNumberArrayType, NumberArrayReport>},
    {kTypeUInt16Array, Plain<iccNumberArrayType, NumberArrayReport>},
    {kTypeUInt32Array, Plain<iccNumberArrayType, NumberArrayReport>},
    {kTypeUInt64Array, Plain<iccNumberArrayType, NumberArrayReport>},
    {kTypeU16Fixed16Array, Plain<iccNumberArrayType, NumberArrayReport>},
    {kTypeSignature, Signature},
    {kTypeProfileSequenceId, Plain<iccProfileSequenceIdType, ProfileSequenceIdReport>},
    {kTypeUcrBg, Plain<iccUcrBgType, UcrBgReport>},
    {kTypeCrdInfo, Plain<iccCrdInfoType, CrdInfoReport>},
    {kTypeMakeAndModel, Plain<iccMakeAndModelType, MakeAndModelReport>},
    {kTypeNativeDisplayInfo, Plain<iccNativeDisplayInfoType, NativeDisplayInfoReport>},
    {kTypeSpectralViewingConditions,
     Plain<iccSpectralViewingConditionsType, SpectralViewingConditionsReport>},
    {kTypeGamutBoundary, Plain<iccGamutBoundaryType, GamutBoundaryReport>},
};

const TypeReportEntry* Find(uint32_t type) {
    for (const TypeReportEntry& entry : kTypeReports)
        if (entry.type == type) return &entry;
    return nullptr;
}

}  // namespace

// True means only that a row exists; BuildTypeReport can still fail on the bytes.
bool HasTypeReport(uint32_t typeSignature) {
    return Find(typeSignature) != nullptr;
}

iccStatus BuildTypeReport(uint32_t typeSignature, const TypeReportContext& context,
                          const uint8_t* bytes, uint32_t size, std::string& text) {
    const TypeReportEntry* entry = Find(typeSignature);
    if (!entry) return kStatusNotSupported;
    // Covers decoding and formatting alike; exceptions other than bad_alloc pass on to the caller.
    try {
        return entry->build(context, bytes, size, text);
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
}
