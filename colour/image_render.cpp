/*
 * Turns decoded gray, RGB or CMYK pixels into 8-bit RGB through Little CMS, and measures single
 * pixels as Lab with their colour differences. The constructor does all the setup: it opens or
 * builds the profiles, then makes the transforms, stopping at the first failure with a reason.
 * Render and Read then only run what was built, and an empty display_ tells them that setup
 * failed. CMYK pixels without a profile are first turned into 16-bit RGB by plain arithmetic, and
 * both paths must agree on when that happens.
 */
#include "colour/image_render.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

// Rows transformed between two looks at the progress callback.
constexpr uint32_t kRenderRows = 64;

// sRGB's tone curve as an ICC parametric curve of type 4: gamma, a, b, c, d.
constexpr double kSrgbCurve[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};

// The sample layout Little CMS is told to expect; any depth other than 16 counts as 8 bits.
cmsUInt32Number PixelType(SampleModel model, uint32_t bits) {
    const bool wide = bits == 16;
    switch (model) {
        case SampleModel::Gray:
            return wide ? TYPE_GRAY_16 : TYPE_GRAY_8;
        case SampleModel::Rgb:
            return wide ? TYPE_RGB_16 : TYPE_RGB_8;
        case SampleModel::Cmyk:
            return wide ? TYPE_CMYK_16 : TYPE_CMYK_8;
    }
    return TYPE_RGB_8;
}

cmsColorSpaceSignature SpaceOf(SampleModel model) {
    switch (model) {
        case SampleModel::Gray:
            return cmsSigGrayData;
        case SampleModel::Rgb:
            return cmsSigRgbData;
        case SampleModel::Cmyk:
            return cmsSigCmykData;
    }
    return cmsSigRgbData;
}

// A signature packs four characters, the first in the highest byte, padded with spaces: 0x4C616220
// is "Lab " and comes out as "Lab". Gray alone is lowercased, as it is a word and not an
// abbreviation in the reason text.
std::string SpaceName(cmsColorSpaceSignature space) {
    const uint32_t value = uint32_t(space);
    std::string name;
    for (int shift = 24; shift >= 0; shift -= 8) name += char((value >> shift) & 0xFF);
    while (!name.empty() && name.back() == ' ') name.pop_back();
    return name == "GRAY" ? "gray" : name;
}

// Device links, abstract profiles and named colour lists are turned away: none of them ties the
// pixel values of one device to a colour by itself.
bool TransformsColours(cmsHPROFILE profile) {
    const cmsProfileClassSignature kind = cmsGetDeviceClass(profile);
    return kind != cmsSigLinkClass && kind != cmsSigAbstractClass && kind != cmsSigNamedColorClass;
}

std::string Fixed(double value, int decimals) {
    char text[64];
    // Rounded to what is shown, so that -0.00 shows as 0.00.
    if (value > -0.5 * 1e-2 && value < 0.5 * 1e-2 && decimals == 2) value = 0;
    // to_chars ignores the locale, so the decimal sign is always a point. A number too long for
    // the buffer, such as 1e300, gives "?".
    auto [end, error] =
        std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    return error == std::errc() ? std::string(text, end) : std::string("?");
}

std::string LabLine(const char* label, const std::array<double, 3>& lab) {
    return std::string(label) + " " + Fixed(lab[0], 2) + " " + Fixed(lab[1], 2) + " " +
           Fixed(lab[2], 2);
}

cmsCIELab ToCie(const std::array<double, 3>& lab) {
    return cmsCIELab{lab[0], lab[1], lab[2]};
}

}  // namespace

const char* ViewModeName(ViewMode mode) {
    switch (mode) {
        case ViewMode::AsTagged:
            return "As tagged";
        case ViewMode::Untagged:
            return "Untagged (sRGB assumed)";
        case ViewMode::Proof:
            return "Proof";
    }
    return "As tagged";
}

// The transforms are fixed to the model and depth given here, so images passed to Render and Read
// later must have the same ones.
ImageRenderer::ImageRenderer(SampleModel model, uint32_t bitsPerSample,
                             const std::vector<uint8_t>& embeddedProfile,
                             const RenderSettings& settings)
    : bits_(bitsPerSample), settings_(settings) {
    // A context of its own keeps the alarm colour set in BuildTransforms from reaching other users
    // of Little CMS in the process.
    context_ = cmsCreateContext(nullptr, nullptr);
    if (!context_) {
        reason_ = "Little CMS cannot start";
        return;
    }
    // BuildTransforms makes display_ before the Lab transforms, so a late failure would leave it
    // set. Clearing it makes display_ the one sign of readiness, and lets Read use the tagged and
    // untagged Lab transforms without testing them.
    if (!Build(model, embeddedProfile)) display_.reset();
}

// Member destructors run only after this body, when the context is already gone, so each handle
// has to be emptied here by hand. A new handle made in the context needs its own line.
ImageRenderer::~ImageRenderer() {
    // Everything Little CMS made in the context goes before the context itself.
    display_.reset();
    toLabTagged_.reset();
    toLabUntagged_.reset();
    toLabProof_.reset();
    source_.reset();
    untaggedSource_.reset();
    output_.reset();
    proof_.reset();
    lab_.reset();
    if (context_) cmsDeleteContext(context_);
}

bool ImageRenderer::Build(SampleModel model, const std::vector<uint8_t>& embeddedProfile) {
    const cmsUInt32Number pixels = PixelType(model, bits_);
    naiveCmyk_ = model == SampleModel::Cmyk;
    // The order matters: the transforms need every profile opened before them. Untagged CMYK is
    // declared as 16-bit RGB whatever the image's depth, because that is what NaiveCmykToRgb
    // writes.
    return BuildAssumedProfiles(model) && OpenSource(model, embeddedProfile) &&
           OpenOutputAndProof() && BuildTransforms(pixels, naiveCmyk_ ? TYPE_RGB_16 : pixels);
}

// The profile an unmanaged viewer assumes, and the Lab side of the picker.
bool ImageRenderer::BuildAssumedProfiles(SampleModel model) {
    if (model == SampleModel::Gray) {
        // Gray needs a one-channel profile, so sRGB's curve is put on a neutral axis: a gray of
        // 0.5 becomes ((0.5 + 0.055) / 1.055)^2.4, about 0.214 of white's luminance. CMYK takes
        // the other branch, since its pixels are RGB by the time this profile sees them.
        cmsToneCurve* curve = cmsBuildParametricToneCurve(context_, 4, kSrgbCurve);
        if (curve) {
            untaggedSource_.reset(cmsCreateGrayProfileTHR(context_, cmsD50_xyY(), curve));
            cmsFreeToneCurve(curve);
        }
    } else {
        untaggedSource_.reset(cmsCreate_sRGBProfileTHR(context_));
    }
    // A null white point means D50, the white of the profile connection space.
    lab_.reset(cmsCreateLab4ProfileTHR(context_, nullptr));
    if (!untaggedSource_ || !lab_) {
        reason_ = "Little CMS cannot build its own profiles";
        return false;
    }
    return true;
}

// Leaves source_ empty, without failing, when there is no profile at all. The profile is opened
// for the untagged view too, because Read still reports the colour as tagged.
bool ImageRenderer::OpenSource(SampleModel model, const std::vector<uint8_t>& embeddedProfile) {
    // A profile chosen in the settings replaces the embedded one, which is then not even opened.
    const std::vector<uint8_t>& given =
        settings_.sourceProfile.empty() ? embeddedProfile : settings_.sourceProfile;
    if (!given.empty()) {
        source_.reset(
            cmsOpenProfileFromMemTHR(context_, given.data(), cmsUInt32Number(given.size())));
        if (!source_) {
            reason_ = "Little CMS cannot read the image's profile";
            return false;
        }
        if (!TransformsColours(source_.get())) {
            reason_ = "the image's profile describes no device or colour space of pixels";
            return false;
        }
        // The transform reads as many channels per pixel as the profile's space has, so a CMYK
        // profile on RGB pixels must stop here.
        if (cmsGetColorSpace(source_.get()) != SpaceOf(model)) {
            reason_ = "a profile of " + SpaceName(cmsGetColorSpace(source_.get())) +
                      " data cannot describe " + SampleModelName(model) + " pixels";
            return false;
        }
    }
    // The untagged view gets no note, as its name already says that sRGB is assumed.
    if (!source_ && settings_.mode != ViewMode::Untagged) {
        note_ = naiveCmyk_ ? "the image carries no profile; its inks are shown as sRGB"
                           : "the image carries no profile; sRGB is assumed";
    }
    return true;
}

bool ImageRenderer::OpenOutputAndProof() {
    if (settings_.outputProfile.empty()) {
        output_.reset(cmsCreate_sRGBProfileTHR(context_));
    } else {
        output_.reset(cmsOpenProfileFromMemTHR(context_, settings_.outputProfile.data(),
                                               cmsUInt32Number(settings_.outputProfile.size())));
        if (!output_) {
            reason_ = "Little CMS cannot read the output profile";
            return false;
        }
        // Render's buffer holds three bytes per pixel and display_ writes TYPE_RGB_8, so only an
        // RGB output profile fits.
        if (cmsGetColorSpace(output_.get()) != cmsSigRgbData || !TransformsColours(output_.get())) {
            reason_ = "the output profile does not describe RGB colours";
            return false;
        }
    }
    // A proof profile is opened in every view mode, so that Read can report the proofed colour
    // beside the others. Only the proof view fails without one.
    if (!settings_.proofProfile.empty()) {
        proof_.reset(cmsOpenProfileFromMemTHR(context_, settings_.proofProfile.data(),
                                              cmsUInt32Number(settings_.proofProfile.size())));
        if (!proof_) {
            reason_ = "Little CMS cannot read the proof profile";
            return false;
        }
        if (!TransformsColours(proof_.get())) {
            reason_ = "the proof profile describes no device";
            return false;
        }
    } else if (settings_.mode == ViewMode::Proof) {
        reason_ = "a proof needs the profile of the device it is for";
        return false;
    }
    return true;
}

bool ImageRenderer::BuildTransforms(cmsUInt32Number pixels, cmsUInt32Number untaggedPixels) {
    cmsUInt16Number alarm[cmsMAXCHANNELS] = {};
    for (size_t c = 0; c < settings_.gamutColour.size(); ++c) {
        // Multiplying by 257 stretches 8 bits to the full 16-bit range: 255 becomes 65535 and 128
        // becomes 32896. Channels without a value stay 0.
        alarm[c] = cmsUInt16Number(settings_.gamutColour[c] * 257);
    }
    cmsSetAlarmCodesTHR(context_, alarm);

    // The pixels as tagged are in the source profile's terms, or in the assumed one's when
    // they carry none; untagged, always in the assumed one's.
    cmsHPROFILE tagged = source_ ? source_.get() : untaggedSource_.get();
    const cmsUInt32Number taggedPixels = source_ ? pixels : untaggedPixels;
    taggedNaive_ = !source_ && naiveCmyk_;
    const bool untaggedView = settings_.mode == ViewMode::Untagged;
    // Says which kind of input Render must feed display_, and has to match the pixel type chosen
    // for it below. For CMYK with a profile in the untagged view, taggedNaive_ is false but
    // displayNaive_ is true.
    displayNaive_ = untaggedView ? naiveCmyk_ : taggedNaive_;
    const cmsUInt32Number bpc =
        settings_.blackPointCompensation ? cmsFLAGS_BLACKPOINTCOMPENSATION : 0;
    if (settings_.mode == ViewMode::Proof) {
        // Without the soft-proofing or gamut-check flag Little CMS ignores the proof profile and
        // builds a plain transform.
        const cmsUInt32Number flags =
            cmsFLAGS_SOFTPROOFING | bpc | (settings_.gamutWarning ? cmsFLAGS_GAMUTCHECK : 0);
        // settings_.intent governs the step from the image to the proofed device,
        // kProofToOutputIntent the step from there to the output.
        display_.reset(cmsCreateProofingTransformTHR(context_, tagged, taggedPixels, output_.get(),
                                                     TYPE_RGB_8, proof_.get(), settings_.intent,
                                                     kProofToOutputIntent, flags));
    } else {
        display_.reset(cmsCreateTransformTHR(context_,
                                             untaggedView ? untaggedSource_.get() : tagged,
                                             untaggedView ? untaggedPixels : taggedPixels,
                                             output_.get(), TYPE_RGB_8, settings_.intent, bpc));
    }
    if (!display_) {
        reason_ = "Little CMS cannot build the transform to the output";
        return false;
    }
    return BuildLabTransforms(tagged, taggedPixels, untaggedPixels, bpc);
}

// The picker's Lab values are colorimetric: the colours the profiles say, not an intent's
// rendering of them.
bool ImageRenderer::BuildLabTransforms(cmsHPROFILE tagged, cmsUInt32Number taggedPixels,
                                       cmsUInt32Number untaggedPixels, cmsUInt32Number bpc) {
    toLabTagged_.reset(cmsCreateTransformTHR(context_, tagged, taggedPixels, lab_.get(),
                                             TYPE_Lab_DBL, INTENT_RELATIVE_COLORIMETRIC, 0));
    toLabUntagged_.reset(cmsCreateTransformTHR(context_, untaggedSource_.get(), untaggedPixels,
                                               lab_.get(), TYPE_Lab_DBL,
                                               INTENT_RELATIVE_COLORIMETRIC, 0));
    if (proof_) {
        // The step to the proofed device keeps the intent and black point compensation of the
        // proof view, so the reading follows what is shown. The gamut check is left out, or the
        // alarm colour would be measured in place of the pixel's.
        toLabProof_.reset(cmsCreateProofingTransformTHR(
            context_, tagged, taggedPixels, lab_.get(), TYPE_Lab_DBL, proof_.get(),
            settings_.intent, INTENT_RELATIVE_COLORIMETRIC, cmsFLAGS_SOFTPROOFING | bpc));
    }
    // After this test an empty toLabProof_ can only mean that no proof profile was given, which is
    // how Read takes it.
    if (!toLabTagged_ || !toLabUntagged_ || (proof_ && !toLabProof_)) {
        reason_ = "Little CMS cannot build the transform to Lab";
        return false;
    }
    return true;
}

// Each of red, green and blue is (1 - ink) * (1 - black), scaled to 16 bits. Pixels are counted
// row by row through the whole image, so a run may cross rows. rgb must be aligned for uint16_t
// and hold six bytes per pixel.
void ImageRenderer::NaiveCmykToRgb(const DecodedImage& image, uint64_t firstPixel, uint64_t count,
                                   uint8_t* rgb) const {
    const uint32_t full = image.bitsPerSample == 16 ? 65535 : 255;
    auto* out = reinterpret_cast<uint16_t*>(rgb);
    for (uint64_t i = 0; i < count; ++i) {
        const uint64_t pixel = firstPixel + i;
        const uint32_t x = uint32_t(pixel % image.width);
        const uint32_t y = uint32_t(pixel / image.width);
        const uint64_t black = full - image.Sample(x, y, 3);
        for (uint32_t c = 0; c < 3; ++c) {
            const uint64_t paper = full - image.Sample(x, y, c);
            // Half the divisor is added to round to nearest. With 8 bits, no cyan and black 128,
            // red is 255 * 127 * 65535 / 65025 = 32639. The product needs 64 bits: at 16 bits per
            // sample it reaches about 2.8e14.
            out[i * 3 + c] = uint16_t((paper * black * 65535 + uint64_t(full) * full / 2) /
                                      (uint64_t(full) * full));
        }
    }
}

// Gives false when setup failed, leaving an all-black picture of the right size, or when the
// callback stops the work, leaving the rows done so far.
bool ImageRenderer::Render(const DecodedImage& image, RenderedImage& out,
                           const RenderProgress& progress) const {
    out.width = image.width;
    out.height = image.height;
    out.rgb.assign(size_t(image.width) * image.height * 3, 0);
    if (!display_) return false;
    const uint64_t rowPixels = image.width;
    std::vector<uint8_t> naive;
    // One band of three 16-bit channels, reused for each band: 1,536,000 bytes for an image 4000
    // pixels wide.
    if (displayNaive_) naive.resize(size_t(rowPixels * kRenderRows * 3 * 2));
    for (uint32_t y = 0; y < image.height; y += kRenderRows) {
        // The last band may be shorter: 150 rows go as 64, 64 and 22.
        const uint32_t rows = std::min(kRenderRows, image.height - y);
        const uint64_t first = rowPixels * y;
        const uint64_t count = rowPixels * rows;
        const uint8_t* in = image.samples.data() + image.rowBytes() * y;
        if (displayNaive_) {
            NaiveCmykToRgb(image, first, count, naive.data());
            in = naive.data();
        }
        // The band goes through as one long run of pixels, which relies on rows following each
        // other without padding in both buffers.
        cmsDoTransform(display_.get(), in, out.rgb.data() + first * 3, cmsUInt32Number(count));
        if (progress && !progress(y + rows, image.height)) return false;
    }
    return true;
}

// x and y must lie inside the image, as nothing here checks them. The device values are filled in
// even when setup failed; the Lab values and differences are not.
PixelReading ImageRenderer::Read(const DecodedImage& image, uint32_t x, uint32_t y) const {
    PixelReading reading;
    reading.model = image.model;
    reading.bitsPerSample = image.bitsPerSample;
    for (uint32_t c = 0; c < image.channels(); ++c) reading.device.push_back(image.Sample(x, y, c));
    if (!display_) return reading;
    const uint8_t* pixel = image.samples.data() + (uint64_t(y) * image.width + x) *
                                                      image.channels() * image.bytesPerSample();
    // Room for one pixel of three 16-bit values, aligned because NaiveCmykToRgb writes it as
    // uint16_t.
    alignas(uint16_t) uint8_t naive[6] = {};
    const bool cmyk = image.model == SampleModel::Cmyk;
    if (cmyk) NaiveCmykToRgb(image, uint64_t(y) * image.width + x, 1, naive);
    // The proof transform starts from the same tagged pixels, so this one choice serves both.
    const uint8_t* fromTagged = taggedNaive_ ? naive : pixel;
    cmsDoTransform(toLabTagged_.get(), fromTagged, reading.labTagged.data(), 1);
    cmsDoTransform(toLabUntagged_.get(), naiveCmyk_ ? naive : pixel, reading.labUntagged.data(), 1);
    cmsCIELab tagged = ToCie(reading.labTagged);
    cmsCIELab untagged = ToCie(reading.labUntagged);
    // Both differences are CIEDE2000 measured from the tagged colour, with all three weights at 1.
    reading.deltaUntagged = cmsCIE2000DeltaE(&tagged, &untagged, 1, 1, 1);
    if (toLabProof_) {
        std::array<double, 3> proofed{};
        cmsDoTransform(toLabProof_.get(), fromTagged, proofed.data(), 1);
        reading.labProof = proofed;
        cmsCIELab proof = ToCie(proofed);
        reading.deltaProof = cmsCIE2000DeltaE(&tagged, &proof, 1, 1, 1);
    }
    return reading;
}

// The proof lines appear only when the reading has proof values, so the number of lines varies.
std::vector<std::string> PixelReadingLines(const PixelReading& reading) {
    std::vector<std::string> lines;
    std::string device = SampleModelName(reading.model);
    for (uint32_t value : reading.device) device += " " + std::to_string(value);
    if (reading.bitsPerSample == 16) device += " (16 bits)";
    lines.push_back(device);
    lines.push_back(LabLine("Lab as tagged", reading.labTagged));
    lines.push_back(LabLine("Lab untagged", reading.labUntagged));
    if (reading.labProof) lines.push_back(LabLine("Lab proofed", *reading.labProof));
    lines.push_back("ΔE00 tagged to untagged " + Fixed(reading.deltaUntagged, 2));
    if (reading.deltaProof)
        lines.push_back("ΔE00 tagged to proofed " + Fixed(*reading.deltaProof, 2));
    return lines;
}

std::vector<uint8_t> SrgbProfileBytes() {
    LcmsProfileHandle srgb(cmsCreate_sRGBProfile());
    cmsUInt32Number size = 0;
    // The first call, with no buffer, only asks for the size; the second fills the bytes. A
    // failure in either gives an empty vector.
    if (!srgb || !cmsSaveProfileToMem(srgb.get(), nullptr, &size)) return {};
    std::vector<uint8_t> bytes(size);
    if (!cmsSaveProfileToMem(srgb.get(), bytes.data(), &size)) return {};
    bytes.resize(size);
    return bytes;
}
