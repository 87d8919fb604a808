/*
 * Serialises an edited profile to bytes, opens them with Little CMS and sends colours between the
 * device side and D50 Lab or XYZ. The constructor settles the state the conversions rely on: the
 * profile handles, which intents can share a transform, and the white for absolute. Each
 * conversion goes through Run, which either uses a transform that Transform builds once and keeps
 * under a mutex, or, for absolute by the media white tag, scales relative XYZ values itself. A
 * profile that cannot be used leaves usable() false, and the conversions then return false.
 */
#include "colour/evaluation_profile.h"

#include <cmath>

#include "model/encoding.h"
#include "model/header.h"

namespace {

// Device values go to Little CMS as doubles; PT_ANY keeps them in 0..1 whatever the space, so
// ink spaces are not read as percentages.
cmsUInt32Number DeviceFormat(int channels, bool lab, bool xyz) {
    if (lab) return TYPE_Lab_DBL;
    if (xyz) return TYPE_XYZ_DBL;
    // BYTES_SH(0) is how Little CMS marks 8-byte doubles, as 8 does not fit the format's size
    // field.
    return FLOAT_SH(1) | COLORSPACE_SH(PT_ANY) | CHANNELS_SH(channels) | BYTES_SH(0);
}

// The table Little CMS reads for an intent in one direction, as it looks for it: the float table,
// the intent's own table, then the perceptual one; 0 when it builds a matrix or grey shaper.
cmsTagSignature TableOf(cmsHPROFILE profile, int intent, bool toPcs) {
    // The first index is toPcs: row 0 holds the tables from the PCS to the device, row 1 those to
    // the PCS.
    static constexpr cmsTagSignature kFloatTables[2][kIntentCount] = {
        {cmsSigBToD0Tag, cmsSigBToD1Tag, cmsSigBToD2Tag, cmsSigBToD1Tag},
        {cmsSigDToB0Tag, cmsSigDToB1Tag, cmsSigDToB2Tag, cmsSigDToB1Tag}};
    static constexpr cmsTagSignature kTables[2][kIntentCount] = {
        {cmsSigBToA0Tag, cmsSigBToA1Tag, cmsSigBToA2Tag, cmsSigBToA1Tag},
        {cmsSigAToB0Tag, cmsSigAToB1Tag, cmsSigAToB2Tag, cmsSigAToB1Tag}};
    const cmsTagSignature floatTable = kFloatTables[toPcs][intent];
    if (cmsIsTag(profile, floatTable)) return floatTable;
    if (cmsIsTag(profile, kTables[toPcs][intent])) return kTables[toPcs][intent];
    // A profile with AToB0 as its only table thus answers with it for relative and saturation too,
    // which lets those intents share one transform.
    if (cmsIsTag(profile, kTables[toPcs][0])) return kTables[toPcs][0];
    return cmsTagSignature(0);
}

// Two tags Little CMS reads the same way: the same tag, or tags of the same bytes (profiles often
// store one table under several intents).
bool SameTable(cmsHPROFILE profile, cmsTagSignature x, cmsTagSignature y) {
    // Two zeros count as the same: without tables these intents go through the one matrix or grey
    // shaper.
    if (x == y) return true;
    if (x == cmsTagSignature(0) || y == cmsTagSignature(0)) return false;
    const cmsUInt32Number size = cmsReadRawTag(profile, x, nullptr, 0);
    if (size == 0 || size != cmsReadRawTag(profile, y, nullptr, 0)) return false;
    std::vector<uint8_t> first(size), second(size);
    return cmsReadRawTag(profile, x, first.data(), size) == size &&
           cmsReadRawTag(profile, y, second.data(), size) == size && first == second;
}

cmsCIEXYZ MediaWhiteTag(cmsHPROFILE profile) {
    const auto* white =
        static_cast<const cmsCIEXYZ*>(cmsReadTag(profile, cmsSigMediaWhitePointTag));
    return white ? *white : *cmsD50_XYZ();
}

// The media white Little CMS's absolute intent scales by: D50 for version 2 display profiles.
cmsCIEXYZ LittleCmsMediaWhite(cmsHPROFILE profile) {
    if (cmsGetEncodedICCversion(profile) < kFirstVersion4 &&
        cmsGetDeviceClass(profile) == cmsSigDisplayClass)
        return *cmsD50_XYZ();
    return MediaWhiteTag(profile);
}

// Whites the same but for the rounding of a tag's s15Fixed16Number values.
constexpr double kWhiteTolerance = 1.0 / 65536.0;

bool SameWhite(const cmsCIEXYZ& x, const cmsCIEXYZ& y) {
    return std::fabs(x.X - y.X) <= kWhiteTolerance && std::fabs(x.Y - y.Y) <= kWhiteTolerance &&
           std::fabs(x.Z - y.Z) <= kWhiteTolerance;
}

bool UsableWhite(const cmsCIEXYZ& white) {
    // Infinite components pass the comparisons with 0, so the sum is tested too; positive terms
    // cannot cancel out in it.
    return white.X > 0 && white.Y > 0 && white.Z > 0 && std::isfinite(white.X + white.Y + white.Z);
}

constexpr const char* kIntentNames[kIntentCount] = {"Perceptual", "Media-Relative Colorimetric",
                                                    "Saturation", "ICC-Absolute Colorimetric"};

}  // namespace

const char* IntentName(int intent) {
    return intent >= 0 && intent < kIntentCount ? kIntentNames[intent] : "Unknown";
}

const char* AbsoluteWhiteName(AbsoluteWhite white) {
    return white == AbsoluteWhite::LittleCms ? "Little CMS" : "media white point tag";
}

bool ParseAbsoluteWhite(const std::string& text, AbsoluteWhite& white) {
    if (text == "tag") {
        white = AbsoluteWhite::MediaWhiteTag;
        return true;
    }
    if (text == "lcms") {
        white = AbsoluteWhite::LittleCms;
        return true;
    }
    return false;
}

// Returns empty bytes when a copy step or the save fails or memory runs out; the evaluator's
// constructor turns an empty vector into its own reason.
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

// Each early return leaves usable() false, because profile_ is null or channels_ is 0; the steps
// after the checks need both.
ColourEvaluator::ColourEvaluator(const std::vector<uint8_t>& bytes, bool blackPointCompensation,
                                 AbsoluteWhite absoluteWhite)
    : blackPointCompensation_(blackPointCompensation), absoluteWhite_(absoluteWhite) {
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
    // The bytes are opened a second time because the version is set on a handle. Lowering it on
    // profile_ itself would make LittleCmsMediaWhite give a version 4 display profile D50 in place
    // of its tag.
    if (cmsGetEncodedICCversion(profile_.get()) >= kFirstVersion4) {
        outputProfile_.reset(cmsOpenProfileFromMem(bytes.data(), cmsUInt32Number(bytes.size())));
        if (outputProfile_) cmsSetProfileVersion(outputProfile_.get(), kPcsProfileVersion);
    }
    // Needs the open profile_ and must come before the first conversion, since Transform picks its
    // slot by the result.
    FindSharedTransforms();
    const cmsCIEXYZ tagWhite = MediaWhiteTag(profile_.get());
    const cmsCIEXYZ littleCmsWhite = LittleCmsMediaWhite(profile_.get());
    // For all but version 2 display profiles both whites come from the same tag and are equal.
    // With a tag of X 0.9505 in a version 2 display profile, the gap to D50's 0.9642 is 0.0137,
    // far above the tolerance of about 0.000015, so the conventions differ.
    conventionsDiffer_ = UsableWhite(tagWhite) && !SameWhite(tagWhite, littleCmsWhite);
    absoluteWhitePoint_ = absoluteWhite == AbsoluteWhite::MediaWhiteTag && conventionsDiffer_
                              ? tagWhite
                              : littleCmsWhite;
}

bool ColourEvaluator::SupportsToPcs(int intent) const {
    return usable() &&
           cmsIsIntentSupported(profile_.get(), cmsUInt32Number(intent), LCMS_USED_AS_INPUT);
}

bool ColourEvaluator::SupportsFromPcs(int intent) const {
    return usable() &&
           cmsIsIntentSupported(profile_.get(), cmsUInt32Number(intent), LCMS_USED_AS_OUTPUT);
}

// Indexes the array unchecked: callers test the range of intent first.
int ColourEvaluator::SameTransformAs(int intent, bool toPcs) const {
    return sameTransformAs_[intent][toPcs];
}

void ColourEvaluator::FindSharedTransforms() {
    for (int toPcs = 0; toPcs < 2; ++toPcs)
        for (int intent = 0; intent < kIntentCount; ++intent) {
            int& same = sameTransformAs_[intent][toPcs];
            same = intent;
            // Compensation finds each intent's black on its own, and absolute scales by the
            // white.
            if (blackPointCompensation_ || intent == INTENT_ABSOLUTE_COLORIMETRIC) continue;
            const cmsTagSignature table = TableOf(profile_.get(), intent, toPcs);
            // Ends at the first match, so the entry names the earliest intent with that table.
            // With the same bytes in AToB0 and AToB2, others in AToB1, no float tables and no
            // compensation, the entries for the way to the PCS become 0, 1, 0 and 3.
            for (int earlier = 0; earlier < intent && same == intent; ++earlier)
                if (earlier != INTENT_ABSOLUTE_COLORIMETRIC &&
                    SameTable(profile_.get(), TableOf(profile_.get(), earlier, toPcs), table))
                    same = earlier;
        }
}

// Both directions have to agree. With compensation on, every entry is its own intent, so two
// different intents are never the same here.
bool ColourEvaluator::SameFiguresAs(int intent, int earlier) const {
    return intent >= 0 && intent < kIntentCount && earlier >= 0 && earlier < kIntentCount &&
           SameTransformAs(intent, true) == SameTransformAs(earlier, true) &&
           SameTransformAs(intent, false) == SameTransformAs(earlier, false);
}

cmsHTRANSFORM ColourEvaluator::BuildTransform(int intent, bool toPcs, bool lab) {
    cmsHPROFILE pcs = lab ? labProfile_.get() : xyzProfile_.get();
    const cmsUInt32Number deviceFormat = DeviceFormat(channels_, deviceIsLab_, deviceIsXyz_);
    const cmsUInt32Number pcsFormat = lab ? TYPE_Lab_DBL : TYPE_XYZ_DBL;
    // No cache: the same transform may serve several threads.
    cmsUInt32Number flags = cmsFLAGS_NOCACHE | cmsFLAGS_NOOPTIMIZE;
    if (blackPointCompensation_) flags |= cmsFLAGS_BLACKPOINTCOMPENSATION;
    if (toPcs)
        return cmsCreateTransform(profile_.get(), deviceFormat, pcs, pcsFormat,
                                  cmsUInt32Number(intent), flags);
    // If the version 2 copy could not be opened, the way back still works through profile_, but
    // with the compensation Little CMS forces.
    const bool ownBlack = !blackPointCompensation_ && outputProfile_ &&
                          (intent == INTENT_PERCEPTUAL || intent == INTENT_SATURATION);
    cmsHPROFILE device = ownBlack ? outputProfile_.get() : profile_.get();
    return cmsCreateTransform(pcs, pcsFormat, device, deviceFormat, cmsUInt32Number(intent), flags);
}

// The pointer stays owned by transforms_, so it is valid only as long as the evaluator holds it;
// callers must not delete it.
cmsHTRANSFORM ColourEvaluator::Transform(int intent, bool toPcs, bool lab) {
    if (!usable() || intent < 0 || intent >= kIntentCount) return nullptr;
    const int shared = SameTransformAs(intent, toPcs);
    // Held over the test, the build and the store, so that two threads asking at once cannot build
    // the same slot twice. Running the transform happens outside the lock.
    const std::lock_guard<std::mutex> lock(*transformsMutex_);
    LcmsTransformHandle& slot = transforms_[shared][toPcs][lab];
    // The mark is set whether the build works or not: a failed one leaves the slot null, and later
    // calls return null without trying again.
    if (!tried_[shared][toPcs][lab]) {
        tried_[shared][toPcs][lab] = true;
        slot.reset(BuildTransform(shared, toPcs, lab));
    }
    return slot.get();
}

bool ColourEvaluator::RunAbsoluteByTag(bool toPcs, bool lab, const double* in, double* out,
                                       size_t count) {
    // Asks for XYZ even when Lab is wanted, since the white scales X, Y and Z; Lab is converted
    // after the transform on the way to the PCS and before it on the way back.
    cmsHTRANSFORM relative = Transform(INTENT_RELATIVE_COLORIMETRIC, toPcs, false);
    if (!relative) return false;
    const cmsCIEXYZ& d50 = *cmsD50_XYZ();
    // With a tag white of X 0.9505, 0.9505 over 0.9642 gives 0.986, so a relative X of 0.9642
    // becomes 0.9505 in absolute. The way back divides by these factors and needs them above 0,
    // which conventionsDiffer_ ensures through UsableWhite.
    const double scale[3] = {absoluteWhitePoint_.X / d50.X, absoluteWhitePoint_.Y / d50.Y,
                             absoluteWhitePoint_.Z / d50.Z};
    if (toPcs) {
        std::vector<double> xyzs(lab ? count * 3 : 0);
        // XYZ results are scaled in place in out; Lab results need the XYZ in a buffer first.
        double* target = lab ? xyzs.data() : out;
        cmsDoTransform(relative, in, target, cmsUInt32Number(count));
        for (size_t i = 0; i < count; ++i) {
            double* v = target + 3 * i;
            for (int c = 0; c < 3; ++c) v[c] *= scale[c];
            if (!lab) continue;
            // Lab is still taken against D50, not the media white; against the media white the
            // scaling would cancel out and absolute would equal relative again.
            const cmsCIEXYZ xyz{v[0], v[1], v[2]};
            cmsCIELab result;
            cmsXYZ2Lab(&d50, &result, &xyz);
            out[3 * i] = result.L, out[3 * i + 1] = result.a, out[3 * i + 2] = result.b;
        }
        return true;
    }
    std::vector<double> xyzs(count * 3);
    for (size_t i = 0; i < count; ++i) {
        const double* v = in + 3 * i;
        cmsCIEXYZ xyz{v[0], v[1], v[2]};
        if (lab) {
            const cmsCIELab value{v[0], v[1], v[2]};
            cmsLab2XYZ(&d50, &xyz, &value);
        }
        xyzs[3 * i] = xyz.X / scale[0];
        xyzs[3 * i + 1] = xyz.Y / scale[1];
        xyzs[3 * i + 2] = xyz.Z / scale[2];
    }
    cmsDoTransform(relative, xyzs.data(), out, cmsUInt32Number(count));
    return true;
}

bool ColourEvaluator::Run(int intent, bool toPcs, bool lab, const double* in, double* out,
                          size_t count) {
    if (intent == INTENT_ABSOLUTE_COLORIMETRIC && absoluteWhite_ == AbsoluteWhite::MediaWhiteTag &&
        conventionsDiffer_)
        return usable() && RunAbsoluteByTag(toPcs, lab, in, out, count);
    cmsHTRANSFORM transform = Transform(intent, toPcs, lab);
    if (!transform) return false;
    cmsDoTransform(transform, in, out, cmsUInt32Number(count));
    return true;
}

bool ColourEvaluator::DeviceToLab(int intent, const std::vector<double>& device,
                                  std::vector<double>& labOut) {
    // A wrong size leaves labOut untouched, while a failed transform leaves it at three zeros. The
    // two vectors must be distinct, as labOut is zeroed before device is read.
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
    // Sized before the run because Little CMS writes channels_ values through the bare pointer.
    deviceOut.assign(size_t(channels_), 0.0);
    return Run(intent, false, true, lab.data(), deviceOut.data(), 1);
}

bool ColourEvaluator::XyzToDevice(int intent, const std::vector<double>& xyz,
                                  std::vector<double>& deviceOut) {
    if (xyz.size() != 3) return false;
    deviceOut.assign(size_t(channels_), 0.0);
    return Run(intent, false, false, xyz.data(), deviceOut.data(), 1);
}
