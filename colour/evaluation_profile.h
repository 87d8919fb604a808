// The profile in memory as Little CMS sees it: serialised with the project's own writer (on a
// copy, so the profile being edited is left as it is) and opened from those bytes.
#pragma once

#include <cstdint>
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

// What Little CMS makes of a profile: its device space and how colours go through it.
class ColourEvaluator {
public:
    // Opens bytes with Little CMS; usable() is false when it refuses them, with the reason.
    // Colours go through the profile's own tables unless black point compensation is asked for.
    explicit ColourEvaluator(const std::vector<uint8_t>& bytes,
                             bool blackPointCompensation = false);

    bool usable() const { return profile_ != nullptr && channels_ > 0; }
    const std::string& reason() const { return reason_; }
    // Channels of the device side (3 for Lab and XYZ device spaces).
    int channels() const { return channels_; }
    // Whether the device side is a PCS space itself (abstract profiles on Lab or XYZ).
    bool deviceIsLab() const { return deviceIsLab_; }
    bool deviceIsXyz() const { return deviceIsXyz_; }
    bool blackPointCompensation() const { return blackPointCompensation_; }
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
    cmsHTRANSFORM Transform(int intent, bool toPcs, bool lab);

    LcmsProfileHandle profile_;
    LcmsProfileHandle labProfile_;
    LcmsProfileHandle xyzProfile_;
    // Transforms built on first use: [intent][toPcs][lab]; failed ones remembered as tried.
    LcmsTransformHandle transforms_[kIntentCount][2][2];
    bool tried_[kIntentCount][2][2] = {};
    int channels_ = 0;
    bool deviceIsLab_ = false;
    bool deviceIsXyz_ = false;
    bool blackPointCompensation_ = false;
    std::string reason_;
};
