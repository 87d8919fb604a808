// The hexadecimal dump, shown for every tag without a viewer of its own, and the launcher of
// the lookup-table inspectors. The other launchers are in launchers_reports.cpp and
// launchers_viewers.cpp.
#include <memory>

#include "app/prisolt_dlg.h"
#include "app/tag_dispatch.h"
#include "lut/lut_inspectors.h"
#include "platform/wnd.h"
#include "reports/hex_dlg.h"

iccStatus CPrisoltDlg::ShowRawTag(int32_t index, const char*) {
    CWaitCursor wait;
    const uint8_t* bytes = profile.GetTagData(index);
    // The bytes the profile holds for the entry: its size unless the file ended before.
    const uint32_t count = bytes ? profile.GetTagDataSize(index) : 0;
    const iccTagEntry* entry = profile.GetTagEntry(index);
    ShowHexDump(bytes, int32_t(count), entry ? TagBytesTitle(entry->signature) : std::string());
    return kStatusOk;
}

namespace {

// Loads the lut8 or lut16 tag and runs its inspector; the inspector reports its own failures.
template <class Lut>
iccStatus RunLoadedLut(iccProfileRW& profile, int32_t index, uint32_t tagSignature,
                       const char* caption) {
    auto lut = std::make_unique<Lut>();
    if (const iccStatus status = lut->LoadFromProfile(index, profile); status.failed())
        return status;
    iccLut8Type* lut8 = nullptr;
    iccLut16Type* lut16 = nullptr;
    if constexpr (Lut::kIsLut8)
        lut8 = lut.get();
    else
        lut16 = lut.get();
    RunLutInspector(profile, lut8, lut16, tagSignature, caption ? caption : "LutType Tag");
    return kStatusOk;
}

}  // namespace

// The inspector follows the type of the tag's data, not the tag signature.
iccStatus CPrisoltDlg::ShowLutTag(int32_t index, const char* caption) {
    const iccTagEntry* entry = profile.GetTagEntry(index);
    if (!entry) return kStatusInvalidData;
    // Copied: writing the tag back may rebuild the tag table.
    const uint32_t tagSignature = entry->signature;
    const uint32_t type = profile.GetTagTypeSignature(index);
    if (type == kLutAToBSignature || type == kLutBToASignature) {
        iccMlutType mlut;
        if (const iccStatus status = mlut.LoadFromProfile(index, profile); status.failed())
            return status;
        ShowMlutSheet(profile, mlut, tagSignature, caption ? caption : "Version-4 LUT Tag");
        return kStatusOk;
    }
    if (type == kLut8Signature)
        return RunLoadedLut<iccLut8Type>(profile, index, tagSignature, caption);
    if (type == kLut16Signature)
        return RunLoadedLut<iccLut16Type>(profile, index, tagSignature, caption);
    // No inspector reads this kind of data; the dispatch tells the user so.
    return kStatusNotSupported;
}
