// The profile in memory as Little CMS sees it: serialised with the project's own writer (on a
// copy, so the profile being edited is left as it is) and opened from those bytes.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "colour/lcms_handles.h"
#include "model/profile.h"

// The four intents of ICC.1 in their header order.
inline constexpr int kIntentCount = 4;
const char* IntentName(int intent);

// The file a save would write, without touching profile: the header and every tag copied into
// a scratch profile that is then saved to memory. Empty when the writer refuses it.
std::vector<uint8_t> EvaluationBytes(iccProfileRW& profile);

// Which media white the ICC-absolute intent scales by. ICC.1 scales each XYZ component by the
// profile's media white point tag over D50. Little CMS takes D50 as the media white of every
// version 2 display profile, so there its absolute equals relative.
enum class AbsoluteWhite { MediaWhiteTag, LittleCms };
// "media white point tag" or "Little CMS".
const char* AbsoluteWhiteName(AbsoluteWhite white);
// The command line's words for it: "tag" or "lcms"; false for anything else.
bool ParseAbsoluteWhite(const std::string& text, AbsoluteWhite& white);

// What Little CMS makes of a profile: its device space and how colours go through it.
class ColourEvaluator {
public:
    // Opens bytes with Little CMS; usable() is false when it refuses them, with the reason.
    // Colours go through the profile's own tables unless black point compensation is asked for.
    explicit ColourEvaluator(const std::vector<uint8_t>& bytes, bool blackPointCompensation = false,
                             AbsoluteWhite absoluteWhite = AbsoluteWhite::MediaWhiteTag);

    bool usable() const { return profile_ != nullptr && channels_ > 0; }
    const std::string& reason() const { return reason_; }
    // Channels of the device side (3 for Lab and XYZ device spaces).
    int channels() const { return channels_; }
    // Whether the device side is a PCS space itself (abstract profiles on Lab or XYZ).
    bool deviceIsLab() const { return deviceIsLab_; }
    bool deviceIsXyz() const { return deviceIsXyz_; }
    bool blackPointCompensation() const { return blackPointCompensation_; }
    AbsoluteWhite absoluteWhite() const { return absoluteWhite_; }
    // The media white the absolute intent scales by under the convention chosen (Y = 1).
    const cmsCIEXYZ& absoluteWhitePoint() const { return absoluteWhitePoint_; }
    // Whether the two conventions give this profile different absolute values.
    bool absoluteConventionsDiffer() const { return conventionsDiffer_; }
    // Whether the intent's transforms both ways are those of an earlier intent, so that every
    // figure made from them is the same.
    bool SameFiguresAs(int intent, int earlier) const;
    // Whether the intent has a transform in that direction.
    bool SupportsToPcs(int intent) const;
    bool SupportsFromPcs(int intent) const;

    // Device values (0..1 each, or Lab/XYZ units for PCS device spaces) to D50 Lab and XYZ;
    // false when Little CMS cannot build the transform.
    bool DeviceToLab(int intent, const std::vector<double>& device, std::vector<double>& labOut);
    bool DeviceToXyz(int intent, const std::vector<double>& device, std::vector<double>& xyzOut);
    bool LabToDevice(int intent, const std::vector<double>& lab, std::vector<double>& deviceOut);
    bool XyzToDevice(int intent, const std::vector<double>& xyz, std::vector<double>& deviceOut);

    // Many values at once: count * channels device values in, count * 3 Lab values out.
    bool DevicesToLab(int intent, const double* devices, double* labs, size_t count) {
        return Run(intent, true, true, devices, labs, count);
    }
    bool DevicesToXyz(int intent, const double* devices, double* xyzs, size_t count) {
        return Run(intent, true, false, devices, xyzs, count);
    }
    bool LabsToDevices(int intent, const double* labs, double* devices, size_t count) {
        return Run(intent, false, true, labs, devices, count);
    }

    cmsHPROFILE handle() const { return profile_.get(); }

private:
    // Transforms between the device and a PCS profile; devices holds count * channels values.
    bool Run(int intent, bool toPcs, bool lab, const double* in, double* out, size_t count);
    // Absolute as relative scaled by the media white point tag, where Little CMS would not.
    bool RunAbsoluteByTag(bool toPcs, bool lab, const double* in, double* out, size_t count);
    cmsHTRANSFORM Transform(int intent, bool toPcs, bool lab);
    cmsHTRANSFORM BuildTransform(int intent, bool toPcs, bool lab);
    // The intent whose transform equals this one's (itself when none before it does).
    int SameTransformAs(int intent, bool toPcs) const;
    void FindSharedTransforms();

    LcmsProfileHandle profile_;
    // The same bytes marked version 2, for the way back of the perceptual and saturation intents
    // of a version 4 profile: Little CMS forces black point compensation on those whenever the
    // output profile is of version 4, which would hide the profile's own B2A0 and B2A2.
    LcmsProfileHandle outputProfile_;
    LcmsProfileHandle labProfile_;
    LcmsProfileHandle xyzProfile_;
    // Transforms built on first use: [intent][toPcs][lab]; failed ones remembered as tried.
    LcmsTransformHandle transforms_[kIntentCount][2][2];
    bool tried_[kIntentCount][2][2] = {};
    int sameTransformAs_[kIntentCount][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}};
    // Transforms are built on the first thread that asks and then shared by all; held by
    // pointer so that an evaluator can be replaced by a new one.
    std::unique_ptr<std::mutex> transformsMutex_ = std::make_unique<std::mutex>();
    int channels_ = 0;
    bool deviceIsLab_ = false;
    bool deviceIsXyz_ = false;
    bool blackPointCompensation_ = false;
    AbsoluteWhite absoluteWhite_ = AbsoluteWhite::MediaWhiteTag;
    cmsCIEXYZ absoluteWhitePoint_{};
    bool conventionsDiffer_ = false;
    std::string reason_;
};
