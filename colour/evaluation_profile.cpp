#include "colour/evaluation_profile.h"

#include "model/encoding.h"

namespace {

// Device values go to Little CMS as doubles; PT_ANY keeps them in 0..1 whatever the space, so
// ink spaces are not read as percentages.
cmsUInt32Number DeviceFormat(int channels, bool lab, bool xyz) {
    if (lab) return TYPE_Lab_DBL;
    if (xyz) return TYPE_XYZ_DBL;
    return FLOAT_SH(1) | COLORSPACE_SH(PT_ANY) | CHANNELS_SH(channels) | BYTES_SH(0);
}

constexpr const char* kIntentNames[kIntentCount] = {"Perceptual", "Media-Relative Colorimetric",
                                                    "Saturation", "ICC-Absolute Colorimetric"};

}  // namespace

const char* IntentName(int intent) {
    return intent >= 0 && intent < kIntentCount ? kIntentNames[intent] : "Unknown";
}

std::vector<uint8_t> EvaluationBytes(iccProfileRW& profile) {
    try {
        iccProfileRW copy;
        copy.header = profile.header;
        copy.isFile = false;
        copy.readOnly = false;
        for (int32_t i = 0; i < profile.tagCount; ++i) {
            const iccTagEntry* entry = profile.GetTagEntry(i);
            const uint8_t* data = profile.GetTagData(i);
            if (!entry || !data) continue;
            const uint32_t size = profile.GetTagDataSize(i);
            if (copy.SetTag(entry->signature, data, int32_t(size)).failed()) return {};
        }
        if (copy.FindTag(MakeSignature("desc")) < 0 &&
            copy.AddDescription("Profile in memory").failed())
            return {};
        std::vector<uint8_t> bytes;
        if (copy.SaveToMemory(bytes).failed()) return {};
        return bytes;
    } catch (const std::bad_alloc&) {
        return {};
    }
}

// The PCS side is an identity profile of version 2: Little CMS forces black point compensation
// on the perceptual and saturation intents whenever a profile of version 4 takes part, which
// would replace a version 2 profile's own black with L* 0 and hide what its tables hold.
constexpr double kPcsProfileVersion = 2.1;

ColourEvaluator::ColourEvaluator(const std::vector<uint8_t>& bytes, bool blackPointCompensation)
    : blackPointCompensation_(blackPointCompensation) {
    if (bytes.empty()) {
        reason_ = "The profile could not be serialised.";
        return;
    }
    profile_.reset(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
    if (!profile_) {
        reason_ = "Little CMS cannot open the profile.";
        return;
    }
    const cmsProfileClassSignature deviceClass = cmsGetDeviceClass(profile_.get());
    if (deviceClass == cmsSigLinkClass || deviceClass == cmsSigNamedColorClass) {
        reason_ = "Device links and named colour profiles have no device-to-PCS transform.";
        profile_.reset();
        return;
    }
    const cmsColorSpaceSignature space = cmsGetColorSpace(profile_.get());
    deviceIsLab_ = space == cmsSigLabData;
    deviceIsXyz_ = space == cmsSigXYZData;
    channels_ = int(cmsChannelsOf(space));
    if (channels_ <= 0 || channels_ > cmsMAXCHANNELS) {
        reason_ = "The profile's colour space is not supported.";
        channels_ = 0;
        return;
    }
    labProfile_.reset(cmsCreateLab2Profile(nullptr));
    xyzProfile_.reset(cmsCreateXYZProfile());
    if (xyzProfile_) cmsSetProfileVersion(xyzProfile_.get(), kPcsProfileVersion);
}

bool ColourEvaluator::SupportsToPcs(int intent) const {
    return usable() &&
           cmsIsIntentSupported(profile_.get(), cmsUInt32Number(intent), LCMS_USED_AS_INPUT);
}

bool ColourEvaluator::SupportsFromPcs(int intent) const {
    return usable() &&
           cmsIsIntentSupported(profile_.get(), cmsUInt32Number(intent), LCMS_USED_AS_OUTPUT);
}

cmsHTRANSFORM ColourEvaluator::Transform(int intent, bool toPcs, bool lab) {
    if (!usable() || intent < 0 || intent >= kIntentCount) return nullptr;
    LcmsTransformHandle& slot = transforms_[intent][toPcs][lab];
    if (tried_[intent][toPcs][lab]) return slot.get();
    tried_[intent][toPcs][lab] = true;
    cmsHPROFILE pcs = lab ? labProfile_.get() : xyzProfile_.get();
    const cmsUInt32Number deviceFormat = DeviceFormat(channels_, deviceIsLab_, deviceIsXyz_);
    const cmsUInt32Number pcsFormat = lab ? TYPE_Lab_DBL : TYPE_XYZ_DBL;
    // No cache: the same transform may serve several threads.
    cmsUInt32Number flags = cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE;
    if (blackPointCompensation_) flags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
    if (toPcs)
        slot.reset(cmsCreateTransform(profile_.get(), deviceFormat, pcs, pcsFormat,
                                      cmsUInt32Number(intent), flags));
    else
        slot.reset(cmsCreateTransform(pcs, pcsFormat, profile_.get(), deviceFormat,
                                      cmsUInt32Number(intent), flags));
    return slot.get();
}

bool ColourEvaluator::Run(int intent, bool toPcs, bool lab, const double* in, double* out,
                          size_t count) {
    cmsHTRANSFORM transform = Transform(intent, toPcs, lab);
    if (!transform) return false;
    cmsDoTransform(transform, in, out, cmsUInt32Number(count));
    return true;
}

bool ColourEvaluator::DeviceToLab(int intent, const std::vector<double>& device,
                                  std::vector<double>& labOut) {
    if (int(device.size()) != channels_) return false;
    labOut.assign(3, 0.0);
    return Run(intent, true, true, device.data(), labOut.data(), 1);
}

bool ColourEvaluator::DeviceToXyz(int intent, const std::vector<double>& device,
                                  std::vector<double>& xyzOut) {
    if (int(device.size()) != channels_) return false;
    xyzOut.assign(3, 0.0);
    return Run(intent, true, false, device.data(), xyzOut.data(), 1);
}

bool ColourEvaluator::LabToDevice(int intent, const std::vector<double>& lab,
                                  std::vector<double>& deviceOut) {
    if (lab.size() != 3) return false;
    deviceOut.assign(size_t(channels_), 0.0);
    return Run(intent, false, true, lab.data(), deviceOut.data(), 1);
}

bool ColourEvaluator::XyzToDevice(int intent, const std::vector<double>& xyz,
                                  std::vector<double>& deviceOut) {
    if (xyz.size() != 3) return false;
    deviceOut.assign(size_t(channels_), 0.0);
    return Run(intent, false, false, xyz.data(), deviceOut.data(), 1);
}
