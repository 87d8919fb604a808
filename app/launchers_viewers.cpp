// The launchers of the curve, XYZ and named colour viewers.
#include <new>
#include <vector>

#include "app/prisolt_dlg.h"
#include "model/chromaticity_type.h"
#include "model/xyz_type.h"
#include "platform/message_box.h"
#include "viewers/curve_dlg.h"
#include "viewers/name_color2_dlg.h"
#include "viewers/named_colour.h"
#include "viewers/plot_colours.h"
#include "viewers/xyz_dlg.h"

namespace {

constexpr const char* kInvalidFormatText = "Invalid ICC format.";

}  // namespace

iccStatus CPrisoltDlg::ShowCurveTag(int32_t index, const char* caption) {
    const iccTagEntry* entry = profile.GetTagEntry(index);
    iccCurve curve;
    iccStatus status =
        entry ? curve.LoadFromProfileBySignature(entry->signature, profile) : kStatusInvalidData;
    if (status.failed()) return ShowError(status, kErrorCaption, kInvalidFormatText);
    CicCurveDlg dialog;
    // The curve is drawn in the colour of the channel it holds.
    if (const std::optional<PlotColour> colour = TrcColour(entry->signature))
        dialog.plot.channelColours = {*colour};
    status = dialog.SetCurve(&curve, caption);
    if (status.failed()) return ShowError(status, kErrorCaption, "Error in displaying curve.");
    if (dialog.DoModal() == IDOK && dialog.modified) {
        const iccStatus stored = profile.SetTag(entry->signature, curve.EncodedBytes());
        if (stored.failed())
            ShowMessageBox(nullptr, "Error in updating the curve data.\n", nullptr, MB_OK,
                           StatusText(stored));
    }
    return kStatusOk;
}
iccStatus CPrisoltDlg::ShowXYZTag(int32_t index, const char* caption) {
    iccXYZType xyz;
    const iccStatus status = xyz.LoadFromProfile(index, profile);
    if (status.failed()) return ShowError(status, kErrorCaption, kInvalidFormatText);
    CcieXYZDlg dialog(xyz.X, xyz.Y, xyz.Z, caption);
    // The profile's primaries stand beside the value when it holds a readable 'chrm' tag.
    iccChromaticityType chrm;
    if (const int32_t chrmIndex = profile.FindTag(MakeSignature("chrm"));
        chrmIndex >= 0 && profile.GetTagTypeSignature(chrmIndex) == kTypeChromaticity &&
        chrm.LoadFromProfile(chrmIndex, profile).ok())
        dialog.profileChromaticities = ChrmChromaticities(chrm.points);
    if (dialog.DoModal() != IDOK) return kStatusOk;
    if (!XyzChangedEnough({xyz.X, xyz.Y, xyz.Z}, dialog.working)) return kStatusOk;
    const XyzValue& v = dialog.working;
    constexpr const char* kUpdateFailedText = "Error in updating XYZ values.\n";
    if (xyz.SetXYZ(v.X, v.Y, v.Z).failed()) AfxMessageBox(kUpdateFailedText);
    // Tried even when the value could not be set, as the tag's bytes are what they are.
    const iccTagEntry* entry = profile.GetTagEntry(index);
    const iccStatus stored = entry ? profile.SetTag(entry->signature, xyz.EncodedBytes())
                                   : Corrupt("tag table: no entry at that index");
    if (stored.failed())
        ShowMessageBox(nullptr, kUpdateFailedText, nullptr, MB_OK, StatusText(stored));
    return kStatusOk;
}
iccStatus CPrisoltDlg::ShowNamedColorTag(int32_t index, const char*) {
    const uint8_t* data = profile.GetTagData(index);
    if (!data) return kStatusInvalidData;
    std::vector<uint8_t> image;
    try {
        // Only the bytes the profile holds for the entry, which may be fewer than it claims.
        image.assign(data, data + profile.GetTagDataSize(index));
    } catch (const std::bad_alloc&) {
        return kStatusNoMemory;
    }
    const iccStatus status = NamedColorToHostOrder(image);
    if (status.failed()) return status;
    CNameColor2Dlg dialog(image, profile.header.pcs);
    dialog.DoModal();
    return kStatusOk;
}
