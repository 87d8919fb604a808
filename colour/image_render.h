// An image's pixels seen through profiles by Little CMS: as its profile says, as an unmanaged
// viewer shows it (sRGB assumed), or as another device (a printer) would reproduce it, with the
// colours that device cannot reach marked. The result is 8-bit RGB in the output profile's
// terms (the display's, or sRGB). The picker reads one pixel's device values, its Lab in each
// way of seeing, and the colour differences between them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "colour/lcms_handles.h"
#include "images/image_pixels.h"

enum class ViewMode { AsTagged, Untagged, Proof };
inline constexpr ViewMode kViewModes[] = {ViewMode::AsTagged, ViewMode::Untagged, ViewMode::Proof};
// "As tagged", "Untagged (sRGB assumed)", "Proof".
const char* ViewModeName(ViewMode mode);

// What the pixels show in, and how.
struct RenderSettings {
    ViewMode mode = ViewMode::AsTagged;
    // Describes the pixels in place of the image's own profile (the profile being edited);
    // empty for the image's own.
    std::vector<uint8_t> sourceProfile;
    // The profile of what shows the result (the display); empty for sRGB.
    std::vector<uint8_t> outputProfile;
    // The device a proof is for; used in Proof mode only.
    std::vector<uint8_t> proofProfile;
    // From the pixels to the output, or to the proofing device in Proof mode.
    int intent = INTENT_PERCEPTUAL;
    bool blackPointCompensation = false;
    // In Proof mode, pixels outside the proofing device's gamut take gamutColour.
    bool gamutWarning = false;
    std::array<uint8_t, 3> gamutColour = {0, 255, 0};
};

// The proofing device's colours reach the output by this intent, so that a proof shows the
// device's colours themselves relative to their white.
inline constexpr int kProofToOutputIntent = INTENT_RELATIVE_COLORIMETRIC;

// 8-bit RGB in the output profile's terms, interleaved, rows without padding.
struct RenderedImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

// Told how many rows are rendered; false cancels.
using RenderProgress = std::function<bool(uint64_t rowsDone, uint64_t rowsTotal)>;

// One pixel through the profiles; Lab values are D50, relative to the PCS white.
struct PixelReading {
    SampleModel model = SampleModel::Rgb;
    uint32_t bitsPerSample = 8;
    std::vector<uint32_t> device;
    // The pixel as its profile (or the given one) says, and as sRGB assumed says.
    std::array<double, 3> labTagged{};
    std::array<double, 3> labUntagged{};
    // As the proofing device reproduces it, when a proof profile is set.
    std::optional<std::array<double, 3>> labProof;
    // CIEDE2000 between as tagged and untagged, and between as tagged and the proof.
    double deltaUntagged = 0;
    std::optional<double> deltaProof;
};

// Builds the transforms once for an image of model and depth and its embedded profile, then
// renders and reads pixels with them. usable() is false, with the reason, when Little CMS
// refuses a profile or a profile does not fit the pixels.
class ImageRenderer {
public:
    ImageRenderer(SampleModel model, uint32_t bitsPerSample,
                  const std::vector<uint8_t>& embeddedProfile, const RenderSettings& settings);
    ~ImageRenderer();
    ImageRenderer(const ImageRenderer&) = delete;
    ImageRenderer& operator=(const ImageRenderer&) = delete;

    bool usable() const { return display_ != nullptr; }
    const std::string& reason() const { return reason_; }
    // What the rendering assumed ("the image carries no profile; sRGB is assumed"); may be empty.
    const std::string& note() const { return note_; }

    // image must have the model and depth given to the constructor. False when cancelled.
    bool Render(const DecodedImage& image, RenderedImage& out,
                const RenderProgress& progress = {}) const;
    // The pixel at (x, y) of image; (x, y) must lie inside it.
    PixelReading Read(const DecodedImage& image, uint32_t x, uint32_t y) const;

private:
    bool Build(SampleModel model, const std::vector<uint8_t>& embeddedProfile);
    bool BuildAssumedProfiles(SampleModel model);
    bool OpenSource(SampleModel model, const std::vector<uint8_t>& embeddedProfile);
    bool OpenOutputAndProof();
    bool BuildTransforms(cmsUInt32Number pixels, cmsUInt32Number untaggedPixels);
    bool BuildLabTransforms(cmsHPROFILE tagged, cmsUInt32Number taggedPixels,
                            cmsUInt32Number untaggedPixels, cmsUInt32Number bpc);
    // Untagged CMYK has no profile to assume: shown as an unmanaged viewer shows it,
    // R = (1 - C)(1 - K) and so on, taken as sRGB.
    void NaiveCmykToRgb(const DecodedImage& image, uint64_t firstPixel, uint64_t count,
                        uint8_t* rgb) const;

    uint32_t bits_;
    RenderSettings settings_;
    cmsContext context_ = nullptr;
    LcmsProfileHandle source_;
    LcmsProfileHandle untaggedSource_;
    LcmsProfileHandle output_;
    LcmsProfileHandle proof_;
    LcmsProfileHandle lab_;
    LcmsTransformHandle display_;
    LcmsTransformHandle toLabTagged_;
    LcmsTransformHandle toLabUntagged_;
    LcmsTransformHandle toLabProof_;
    // CMYK pixels have no profile to assume: the untagged view converts them naively first.
    bool naiveCmyk_ = false;
    // Whether the tagged side and the display start from that naive conversion.
    bool taggedNaive_ = false;
    bool displayNaive_ = false;
    std::string reason_;
    std::string note_;
};

// Lines for the picker: the device values, Lab as tagged, untagged and proofed, and ΔE2000
// between them, e.g. "RGB 200 13 45", "Lab as tagged 53.24 80.09 67.20".
std::vector<std::string> PixelReadingLines(const PixelReading& reading);

// The sRGB profile Little CMS builds, as bytes: what render writes into its PNGs.
std::vector<uint8_t> SrgbProfileBytes();
