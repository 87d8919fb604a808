/*
 * Works out from the leading bytes which container an image is, then hands it to that container's
 * reader or writer in image_formats. ExtractProfile and EmbedProfile both start with
 * DetectImageFormat, and both return with an empty output vector unless the outcome is ok.
 * Embedding has to pass CanWriteProfile for the format, CheckProfileToEmbed for the profile and,
 * at the end, an ExtractProfile of the finished copy that must yield the same bytes. No state is
 * kept between calls. ImageOutcomeText turns the resulting status, format and detail into words
 * for the user.
 */
#include "images/image_profile.h"

#include <jxl/decode.h>

#include <algorithm>
#include <array>
#include <cstring>

#include "images/image_formats.h"
#include "model/byte_reader.h"

namespace {

using image_formats::Bytes;
using image_formats::Outcome;

// An ICC header's size field and data colour space.
constexpr uint64_t kProfileHeaderBytes = 128;
constexpr uint64_t kProfileSizeField = 0;
constexpr uint64_t kColourSpaceField = 16;

// The length test comes first, so short input is a plain mismatch and memcmp never reads past the
// end: "WEBP" at offset 8 needs at least 12 bytes.
bool StartsWith(Bytes bytes, std::span<const uint8_t> magic, size_t at = 0) {
    return bytes.size() >= at + magic.size() &&
           std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

// Drops the literal's terminating NUL: "RIFF" has N = 5 and gives 4 bytes. With the NUL kept, a
// file would match only if a zero byte followed the signature.
template <size_t N>
constexpr std::array<uint8_t, N - 1> Magic(const char (&text)[N]) {
    std::array<uint8_t, N - 1> out{};
    for (size_t i = 0; i + 1 < N; ++i) out[i] = uint8_t(text[i]);
    return out;
}

constexpr std::array<uint8_t, 3> kJpegMagic = {0xFF, 0xD8, 0xFF};
constexpr std::array<uint8_t, 8> kPngMagic = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// TIFF states its byte order first, II for little-endian and MM for big-endian, so the version
// number after it appears both ways round: 42 for classic TIFF, 43 for BigTIFF.
constexpr std::array<uint8_t, 4> kTiffLittle = {'I', 'I', 42, 0};
constexpr std::array<uint8_t, 4> kTiffBig = {'M', 'M', 0, 42};
constexpr std::array<uint8_t, 4> kBigTiffLittle = {'I', 'I', 43, 0};
constexpr std::array<uint8_t, 4> kBigTiffBig = {'M', 'M', 0, 43};
constexpr auto kRiff = Magic("RIFF");
constexpr auto kWebP = Magic("WEBP");
constexpr auto kFileType = Magic("ftyp");
constexpr size_t kRiffFormatOffset = 8;
constexpr size_t kBoxTypeOffset = 4;
constexpr size_t kMajorBrandOffset = 8;

// HEIF files name their kind by the major brand of their 'ftyp' box.
ImageFormat HeifKind(Bytes bytes) {
    // The box's 4-byte length comes before its type, so 'ftyp' sits at 4 and the major brand at
    // 8..11. Fewer than 12 bytes cannot hold the brand.
    if (!StartsWith(bytes, kFileType, kBoxTypeOffset) || bytes.size() < kMajorBrandOffset + 4) {
        return ImageFormat::Unknown;
    }
    std::string brand(reinterpret_cast<const char*>(bytes.data() + kMajorBrandOffset), 4);
    if (brand == "avif" || brand == "avis") return ImageFormat::Avif;
    // Compatible brands are not looked at, so an AVIF file whose major brand is mif1 is reported
    // as Heif. Both kinds go to ExtractHeif, so this changes the format named in the outcome, not
    // the reader used.
    for (const char* heif : {"heic", "heix", "heim", "heis", "hevc", "hevx", "mif1", "msf1"}) {
        if (brand == heif) return ImageFormat::Heif;
    }
    return ImageFormat::Unknown;
}

// Refuses a profile before any writer sees it: first by the caller's limit, then by its own
// header.
ImageOutcome CheckProfileToEmbed(ImageFormat format, Bytes profile, const ImageLimits& limits) {
    if (profile.size() > limits.maxProfileBytes) {
        return Outcome(format, kStatusImageProfileTooLarge,
                       std::to_string(profile.size()) + " bytes, at most " +
                           std::to_string(limits.maxProfileBytes) + " are embedded");
    }
    ByteReader reader(profile);
    uint32_t declared = 0;
    // The declared size must equal the real one exactly, so a cut-off profile and one with bytes
    // after its end are both refused: 3144 bytes must declare 3144. The minimum of 128 bytes also
    // ensures a whole header for code that reads further fields.
    if (profile.size() < kProfileHeaderBytes || !reader.seek(kProfileSizeField) ||
        !reader.u32(declared) || declared != profile.size()) {
        return Outcome(format, kStatusInvalidData,
                       "the profile's header does not give its own size");
    }
    return Outcome(format, kStatusOk);
}

}  // namespace

namespace image_formats {

uint32_t ProfileColourSpace(Bytes profile) {
    ByteReader reader(profile);
    uint32_t space = 0;
    // Too short a profile gives 0, which equals none of the kColourSpace constants, so callers can
    // compare without a separate error check.
    if (!reader.seek(kColourSpaceField) || !reader.u32(space)) return 0;
    return space;
}

}  // namespace image_formats

ImageFormat DetectImageFormat(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, kJpegMagic)) return ImageFormat::Jpeg;
    if (StartsWith(bytes, kPngMagic)) return ImageFormat::Png;
    for (const auto& magic : {kTiffLittle, kTiffBig, kBigTiffLittle, kBigTiffBig}) {
        if (StartsWith(bytes, magic)) return ImageFormat::Tiff;
    }
    // RIFF is shared with other kinds of file, WAV and AVI among them, so the form type at offset
    // 8 has to match too.
    if (StartsWith(bytes, kRiff) && StartsWith(bytes, kWebP, kRiffFormatOffset)) {
        return ImageFormat::WebP;
    }
    ImageFormat heif = HeifKind(bytes);
    if (heif != ImageFormat::Unknown) return heif;
    // libjxl recognises both the bare codestream and the boxed container. Too few bytes to decide
    // has a result of its own, which falls to default and counts as Unknown.
    switch (JxlSignatureCheck(bytes.data(), bytes.size())) {
        case JXL_SIG_CODESTREAM:
        case JXL_SIG_CONTAINER:
            return ImageFormat::JpegXl;
        default:
            return ImageFormat::Unknown;
    }
}

const char* ImageFormatName(ImageFormat format) {
    // There is no default case, so a compiler that checks enum switches can point out a format
    // added without a name.
    switch (format) {
        case ImageFormat::Jpeg:
            return "JPEG";
        case ImageFormat::Png:
            return "PNG";
        case ImageFormat::Tiff:
            return "TIFF";
        case ImageFormat::WebP:
            return "WebP";
        case ImageFormat::Heif:
            return "HEIF";
        case ImageFormat::Avif:
            return "AVIF";
        case ImageFormat::JpegXl:
            return "JPEG XL";
        case ImageFormat::Unknown:
            break;
    }
    return "unknown";
}

// Must agree with the switch in EmbedProfile, whose default case is WebP: a format allowed here
// without a case there would be handed to EmbedWebP.
bool CanWriteProfile(ImageFormat format) {
    return format == ImageFormat::Jpeg || format == ImageFormat::Png ||
           format == ImageFormat::Tiff || format == ImageFormat::WebP;
}

ImageOutcome ExtractProfile(std::span<const uint8_t> image, std::vector<uint8_t>& profile,
                            const ImageLimits& limits) {
    // Cleared before image is read, so image must not be a view of this same vector.
    profile.clear();
    ImageFormat format = DetectImageFormat(image);
    ImageOutcome outcome;
    switch (format) {
        case ImageFormat::Jpeg:
            outcome = image_formats::ExtractJpeg(image, profile, limits);
            break;
        case ImageFormat::Png:
            outcome = image_formats::ExtractPng(image, profile, limits);
            break;
        case ImageFormat::Tiff:
            outcome = image_formats::ExtractTiff(image, profile, limits);
            break;
        case ImageFormat::WebP:
            outcome = image_formats::ExtractWebP(image, profile, limits);
            break;
        case ImageFormat::Heif:
        case ImageFormat::Avif:
            outcome = image_formats::ExtractHeif(format, image, profile, limits);
            break;
        case ImageFormat::JpegXl:
            outcome = image_formats::ExtractJpegXl(image, profile, limits);
            break;
        case ImageFormat::Unknown:
            // Returns directly, skipping the checks below; profile is still empty from the clear
            // above.
            return Outcome(format, kStatusImageUnknownFormat);
    }
    // Holds the limit for every format, whatever its reader checked. ExtractJpeg, for one, assigns
    // the reassembled profile without comparing its size.
    if (outcome.ok() && profile.size() > limits.maxProfileBytes) {
        outcome =
            Outcome(format, kStatusImageProfileTooLarge, std::to_string(profile.size()) + " bytes");
    }
    // A reader may fail after filling the vector, as ExtractHeif does when the read after its
    // resize fails, so partial data is dropped here.
    if (!outcome.ok()) profile.clear();
    return outcome;
}

ImageOutcome EmbedProfile(std::span<const uint8_t> image, std::span<const uint8_t> profile,
                          std::vector<uint8_t>& out, const ImageLimits& limits) {
    // Neither image nor profile may be a view of out, since this clear would take away the bytes
    // they refer to.
    out.clear();
    ImageFormat format = DetectImageFormat(image);
    if (format == ImageFormat::Unknown) return Outcome(format, kStatusImageUnknownFormat);
    // The format is judged before the profile, so a HEIF image is reported as read-only even when
    // the profile is invalid too.
    if (!CanWriteProfile(format)) return Outcome(format, kStatusImageReadOnlyFormat);
    ImageOutcome checked = CheckProfileToEmbed(format, profile, limits);
    if (!checked.ok()) return checked;
    ImageOutcome outcome;
    switch (format) {
        case ImageFormat::Jpeg:
            outcome = image_formats::EmbedJpeg(image, profile, out, limits);
            break;
        case ImageFormat::Png:
            outcome = image_formats::EmbedPng(image, profile, out, limits);
            break;
        case ImageFormat::Tiff:
            outcome = image_formats::EmbedTiff(image, profile, out, limits);
            break;
        default:
            outcome = image_formats::EmbedWebP(image, profile, out, limits);
            break;
    }
    if (!outcome.ok()) {
        out.clear();
        return outcome;
    }
    // The copy must give back exactly this profile through the format's own reader.
    std::vector<uint8_t> back;
    // Uses the caller's limits again, so a copy that goes beyond them when read is refused as
    // well.
    ImageOutcome reread = ExtractProfile(out, back, limits);
    // The four-iterator form of equal compares lengths too, so a profile that was cut short or
    // extended counts as different.
    if (!reread.ok() || !std::equal(back.begin(), back.end(), profile.begin(), profile.end())) {
        out.clear();
        // A failed reread is reported as a rejected profile whatever its own status was; only the
        // library's words are carried over in detail.
        return Outcome(format, kStatusImageProfileRejected,
                       reread.ok() ? "the copy reads back another profile" : reread.detail);
    }
    return outcome;
}

std::string ImageOutcomeText(const ImageOutcome& outcome) {
    const std::string name = ImageFormatName(outcome.format);
    // An unknown format leaves out the name, so the sentences say "The image" and not "The unknown
    // image".
    const std::string image = outcome.format == ImageFormat::Unknown ? "image" : name + " image";
    std::string text;
    switch (outcome.status) {
        case kStatusOk:
            text = "The " + image + " was read.";
            break;
        case kStatusImageUnknownFormat:
            text = "The file is neither an ICC profile nor an image of a known format.";
            break;
        case kStatusImageNoProfile:
            text = "The " + image + " carries no embedded ICC profile.";
            break;
        case kStatusImageDamaged:
            text = "The " + image + " is damaged.";
            break;
        case kStatusImageProfileTooLarge:
            text = "The profile is too large for the " + image + ".";
            break;
        case kStatusImageReadOnlyFormat:
            text = "A profile cannot be written into a " + image +
                   " without re-encoding its pixels; only JPEG, PNG, TIFF and WebP images can "
                   "be written.";
            break;
        case kStatusImageProfileRejected:
            text = "The profile does not fit the " + image + ".";
            break;
        case kStatusImageTooLarge:
            text = "The " + image + " is too large to be processed.";
            break;
        case kStatusInvalidData:
            text = "The profile is not a complete ICC profile.";
            break;
        case kStatusNoMemory:
            text = "Not enough memory for the " + image + ".";
            break;
        case kStatusFileError:
            text = "The file cannot be read or written.";
            break;
        // Covers statuses without a sentence of their own, including kStatusFailed, which a
        // default-constructed outcome holds.
        default:
            text = "The " + image + " could not be processed.";
            break;
    }
    // The detail follows the full stop in brackets: a HEIF image with nclx colours gives "The HEIF
    // image carries no embedded ICC profile. (its colours are given as nclx code points)".
    if (!outcome.detail.empty()) text += " (" + outcome.detail + ")";
    return text;
}

// Extensions only filter names. DetectImageFormat goes by content, so a PNG named .jpg is still
// read as PNG. A newly supported format needs its extensions added here as well.
const char* ImageFilePatterns() {
    return "*.jpg;*.jpeg;*.jpe;*.png;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl";
}
