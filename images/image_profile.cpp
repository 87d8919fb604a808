/*
 * Recognises an image by its leading bytes, reads the ICC profile embedded in it, and writes
 * copies with another profile or none; the container work is left to the readers and writers in
 * image_formats. Reading goes from DetectImageFormat through the format's reader to
 * CheckExtractedProfile, which puts the readers' results through common checks. EmbedProfile and
 * RemoveProfile share WriteCheckedCopy, where an empty profile means removal and the finished copy
 * is read back before it is handed out. Results travel as an ImageOutcome, which ImageOutcomeText
 * turns into a sentence for the user.
 */
#include "images/image_profile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "images/image_formats.h"
#include "model/byte_reader.h"
#include "model/encoding.h"
#include "model/profile.h"
#include "model/signature_names.h"

namespace {

using image_formats::Bytes;
using image_formats::Outcome;

// An ICC header's size field and data colour space.
constexpr uint64_t kProfileHeaderBytes = 128;
constexpr uint64_t kProfileSizeField = 0;
constexpr uint64_t kDeviceClassField = 12;
constexpr uint64_t kColourSpaceField = 16;

// The size test comes first, so memcmp does not run past a short input: "WEBP" at offset 8 needs
// at least 12 bytes, and a shorter file simply does not match.
bool StartsWith(Bytes bytes, std::span<const uint8_t> magic, size_t at = 0) {
    return bytes.size() >= at + magic.size() &&
           std::memcmp(bytes.data() + at, magic.data(), magic.size()) == 0;
}

// N counts the literal's closing NUL, which is not part of the pattern and is left off:
// Magic("RIFF") has N = 5 and gives 4 bytes.
template <size_t N>
constexpr std::array<uint8_t, N - 1> Magic(const char (&text)[N]) {
    std::array<uint8_t, N - 1> out{};
    for (size_t i = 0; i + 1 < N; ++i) out[i] = uint8_t(text[i]);
    return out;
}

constexpr std::array<uint8_t, 3> kJpegMagic = {0xFF, 0xD8, 0xFF};
constexpr std::array<uint8_t, 8> kPngMagic = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
// The two letters give the file's byte order and the 16-bit number after them is stored in that
// order, so 42 (TIFF) and 43 (BigTIFF) need two patterns each.
constexpr std::array<uint8_t, 4> kTiffLittle = {'I', 'I', 42, 0};
constexpr std::array<uint8_t, 4> kTiffBig = {'M', 'M', 0, 42};
constexpr std::array<uint8_t, 4> kBigTiffLittle = {'I', 'I', 43, 0};
constexpr std::array<uint8_t, 4> kBigTiffBig = {'M', 'M', 0, 43};
constexpr auto kRiff = Magic("RIFF");
constexpr auto kWebP = Magic("WEBP");
constexpr auto kFileType = Magic("ftyp");
// A JPEG XL file is a bare codestream or an ISO base media container whose first box is the
// 12-byte signature box.
constexpr std::array<uint8_t, 2> kJpegXlCodestream = {0xFF, 0x0A};
constexpr std::array<uint8_t, 12> kJpegXlContainer = {0,   0,   0,    0x0C, 'J',  'X',
                                                      'L', ' ', 0x0D, 0x0A, 0x87, 0x0A};
constexpr size_t kRiffFormatOffset = 8;
constexpr size_t kBoxTypeOffset = 4;
constexpr size_t kMajorBrandOffset = 8;

// HEIF files name their kind by the brands of their 'ftyp' box: the major brand, else the
// compatible brands that follow it. Generic brands (mif1, mif2, msf1, miaf) say only that the
// file is of the HEIF family; a coding brand among the others says which.
constexpr size_t kBrandBytes = 4;
// The box's length takes bytes 0 to 3, its type 4 to 7, the major brand 8 to 11 and a minor
// version 12 to 15, which is no brand and is stepped over.
constexpr size_t kCompatibleBrandsOffset = 16;
// Real files list a handful; the bound keeps a hostile box from costing more.
constexpr size_t kMaxCompatibleBrands = 64;

// Unknown covers generic brands as well as foreign ones, so a caller must also ask
// IsGenericHeifBrand before it gives a file up.
ImageFormat BrandKind(const std::string& brand) {
    if (brand == "avif" || brand == "avis") return ImageFormat::Avif;
    for (const char* heif : {"heic", "heix", "heim", "heis", "hevc", "hevx"}) {
        if (brand == heif) return ImageFormat::Heif;
    }
    return ImageFormat::Unknown;
}

bool IsGenericHeifBrand(const std::string& brand) {
    return brand == "mif1" || brand == "mif2" || brand == "msf1" || brand == "miaf";
}

// Looks for the first coding brand, the major one before the compatible ones in file order. A
// major brand mif1 followed by miaf and avif gives Avif; mif1 followed by miaf alone falls back to
// Heif.
ImageFormat HeifKind(Bytes bytes) {
    if (!StartsWith(bytes, kFileType, kBoxTypeOffset) ||
        bytes.size() < kMajorBrandOffset + kBrandBytes) {
        return ImageFormat::Unknown;
    }
    auto brandAt = [&](size_t at) {
        return std::string(reinterpret_cast<const char*>(bytes.data() + at), kBrandBytes);
    };
    const std::string major = brandAt(kMajorBrandOffset);
    const ImageFormat byMajor = BrandKind(major);
    if (byMajor != ImageFormat::Unknown) return byMajor;
    ByteReader reader(bytes);
    uint32_t boxSize = 0;
    reader.u32(boxSize);
    // Brands end where the box ends, or earlier when bytes holds less than the box. With a box
    // size of 24 the loop reads the brands at 16 and 20 and stops at 24, so data of the next box
    // is not taken for a brand.
    const size_t boxEnd = std::min<size_t>(bytes.size(), boxSize);
    bool generic = IsGenericHeifBrand(major);
    for (size_t i = 0; i < kMaxCompatibleBrands; ++i) {
        const size_t at = kCompatibleBrandsOffset + i * kBrandBytes;
        if (at + kBrandBytes > boxEnd) break;
        const std::string brand = brandAt(at);
        const ImageFormat kind = BrandKind(brand);
        if (kind != ImageFormat::Unknown) return kind;
        generic = generic || IsGenericHeifBrand(brand);
    }
    return generic ? ImageFormat::Heif : ImageFormat::Unknown;
}

// A profile too short for the field gives 0, which equals none of the class or colour space
// signatures it is compared with, so those tests need no separate error path.
uint32_t HeaderField(Bytes profile, uint64_t field) {
    ByteReader reader(profile);
    uint32_t value = 0;
    if (!reader.seek(field) || !reader.u32(value)) return 0;
    return value;
}

// "an abstract", "a device link".
std::string WithArticle(const std::string& noun) {
    const bool vowel = !noun.empty() && std::strchr("aeiouAEIOU", noun.front()) != nullptr;
    return (vowel ? "an " : "a ") + noun;
}

// Profile classes that transform colours instead of describing a device's or a space's own:
// no image's pixels are in their terms.
bool DescribesNoImage(uint32_t deviceClass) {
    return deviceClass == MakeSignature("link") || deviceClass == MakeSignature("abst") ||
           deviceClass == MakeSignature("nmcl");
}

// Tests the limit, then the header, then the class. WriteCheckedCopy calls this for a non-empty
// profile only; the empty one that stands for removal would fail the header test.
ImageOutcome CheckProfileToEmbed(ImageFormat format, Bytes profile, const ImageLimits& limits) {
    if (profile.size() > limits.maxProfileBytes) {
        return Outcome(format, kStatusImageProfileTooLarge,
                       std::to_string(profile.size()) + " bytes, at most " +
                           std::to_string(limits.maxProfileBytes) + " are embedded");
    }
    ByteReader reader(profile);
    uint32_t declared = 0;
    // The size field has to equal the length exactly: 3144 bytes declaring 3144 pass, while the
    // same profile with one padding byte behind it is refused. The 128-byte test also guarantees
    // that the class field read below is there.
    if (profile.size() < kProfileHeaderBytes || !reader.seek(kProfileSizeField) ||
        !reader.u32(declared) || declared != profile.size()) {
        return Outcome(format, kStatusInvalidData,
                       "the profile's header does not give its own size");
    }
    const uint32_t deviceClass = HeaderField(profile, kDeviceClassField);
    if (DescribesNoImage(deviceClass)) {
        return Outcome(
            format, kStatusImageProfileRejected,
            WithArticle(DeviceClassName(deviceClass)) + " profile describes no image's pixels");
    }
    return Outcome(format, kStatusOk);
}

// What dump would refuse: a size field other than the bytes, or a tag table the model
// cannot read.
ImageOutcome CheckExtracted(ImageFormat format, Bytes profile) {
    // This test comes before the size field is read, since HeaderField gives 0 for missing bytes
    // and the message would then blame the declared size.
    if (profile.size() < kProfileHeaderBytes) {
        return Outcome(format, kStatusImageDamaged,
                       "its embedded profile has " + std::to_string(profile.size()) +
                           " bytes, fewer than a profile's header");
    }
    const uint32_t declared = HeaderField(profile, kProfileSizeField);
    if (declared != profile.size()) {
        return Outcome(format, kStatusImageDamaged,
                       "its embedded profile has " + std::to_string(profile.size()) +
                           " bytes but its header declares " + std::to_string(declared));
    }
    iccProfileRW model;
    const iccStatus loaded = model.LoadFromMemory(profile.data(), profile.size());
    if (loaded.failed()) {
        std::string why = "the tag table of its embedded profile cannot be read";
        if (loaded.reason()) why += std::string(": ") + loaded.reason();
        return Outcome(format, kStatusImageDamaged, why);
    }
    return Outcome(format, kStatusOk);
}

ImageOutcome WriteCopy(ImageFormat format, Bytes image, Bytes profile, std::vector<uint8_t>& out,
                       const ImageLimits& limits) {
    switch (format) {
        case ImageFormat::Jpeg:
            return image_formats::EmbedJpeg(image, profile, out, limits);
        case ImageFormat::Png:
            return image_formats::EmbedPng(image, profile, out, limits);
        case ImageFormat::Tiff:
            return image_formats::EmbedTiff(image, profile, out, limits);
        // Any other format lands in the WebP writer, so this relies on the caller having asked
        // CanWriteProfile first. A format added there needs its own case here.
        default:
            return image_formats::EmbedWebP(image, profile, out, limits);
    }
}

// The copy must give back exactly the profile written (none when it was removed) through the
// format's own reader.
ImageOutcome CheckCopy(ImageFormat format, Bytes copy, Bytes profile, const ImageLimits& limits) {
    std::vector<uint8_t> back;
    ImageOutcome reread = ExtractProfile(copy, back, limits);
    if (profile.empty()) {
        // For a removal the reader's no-profile status is the success. An ok means a profile is
        // still found; any other failure is passed on with the reader's own detail.
        if (reread.status == kStatusImageNoProfile) return Outcome(format, kStatusOk);
        return Outcome(format, kStatusImageProfileRejected,
                       reread.ok() ? "the copy still carries a profile" : reread.detail);
    }
    // The four-iterator form of std::equal compares the lengths too, so a copy that gives back
    // only the first part of the profile is refused.
    if (!reread.ok() || !std::equal(back.begin(), back.end(), profile.begin(), profile.end())) {
        return Outcome(format, kStatusImageProfileRejected,
                       reread.ok() ? "the copy reads back another profile" : reread.detail);
    }
    return Outcome(format, kStatusOk);
}

// out is cleared before image and profile are read, so neither span may view out's own storage. On
// failure out is left empty, so a caller cannot mistake a half-written copy for a result.
ImageOutcome WriteCheckedCopy(Bytes image, Bytes profile, std::vector<uint8_t>& out,
                              const ImageLimits& limits) {
    out.clear();
    ImageFormat format = DetectImageFormat(image);
    // Asked before CanWriteProfile, which is false for Unknown too: an unrecognised file would
    // otherwise be reported as a read-only format.
    if (format == ImageFormat::Unknown) return Outcome(format, kStatusImageUnknownFormat);
    if (!CanWriteProfile(format)) return Outcome(format, kStatusImageReadOnlyFormat);
    if (!profile.empty()) {
        ImageOutcome checked = CheckProfileToEmbed(format, profile, limits);
        if (!checked.ok()) return checked;
    }
    ImageOutcome outcome = WriteCopy(format, image, profile, out, limits);
    if (outcome.ok()) {
        ImageOutcome checked = CheckCopy(format, out, profile, limits);
        // The check's outcome replaces the writer's only when it failed, so whatever the writer
        // reported along with its ok is kept.
        if (!checked.ok()) outcome = checked;
    }
    if (!outcome.ok()) out.clear();
    return outcome;
}

}  // namespace

namespace image_formats {

uint32_t ProfileColourSpace(Bytes profile) {
    return HeaderField(profile, kColourSpaceField);
}

const char* PixelModelName(PixelModel model) {
    switch (model) {
        case PixelModel::Gray:
            return "gray";
        case PixelModel::Rgb:
            return "RGB";
        case PixelModel::Cmyk:
            return "CMYK";
        case PixelModel::Lab:
            return "Lab";
        case PixelModel::Unknown:
            break;
    }
    return "unknown";
}

ImageOutcome ProfileFitsPixels(ImageFormat format, Bytes profile, PixelModel pixels,
                               const std::string& pixelsNote) {
    // An Unknown model matches no line below and is refused. So is an empty profile, whose space
    // reads as 0, so a writer that is removing a profile must not make this call.
    const uint32_t space = ProfileColourSpace(profile);
    const bool fits = (pixels == PixelModel::Gray && space == kColourSpaceGray) ||
                      (pixels == PixelModel::Rgb && space == kColourSpaceRgb) ||
                      (pixels == PixelModel::Cmyk && space == kColourSpaceCmyk) ||
                      (pixels == PixelModel::Lab && space == kColourSpaceLab);
    if (fits) return Outcome(format, kStatusOk);
    // A signature without a known name is quoted by its characters instead.
    const char* spaceName = ColorSpaceName(space);
    const std::string profileSide =
        spaceName ? std::string(spaceName) : "'" + SignatureToText(space) + "'";
    std::string pixelSide = pixels == PixelModel::Unknown
                                ? std::string("pixels of no colour model a profile describes")
                                : std::string(PixelModelName(pixels)) + " pixels";
    if (!pixelsNote.empty()) pixelSide += ", " + pixelsNote;
    return Outcome(format, kStatusImageProfileRejected,
                   "a profile of " + profileSide + " data cannot describe its " + pixelSide);
}

}  // namespace image_formats

// Works on a prefix too, since a pattern that does not fit in bytes just fails to match. For HEIF
// a short prefix can change the answer: with major brand mif1 and avif as first compatible brand,
// 16 bytes give Heif and 20 give Avif.
ImageFormat DetectImageFormat(std::span<const uint8_t> bytes) {
    if (StartsWith(bytes, kJpegMagic)) return ImageFormat::Jpeg;
    if (StartsWith(bytes, kPngMagic)) return ImageFormat::Png;
    for (const auto& magic : {kTiffLittle, kTiffBig, kBigTiffLittle, kBigTiffBig}) {
        if (StartsWith(bytes, magic)) return ImageFormat::Tiff;
    }
    // RIFF is a general container that also holds WAV and AVI files, so the form type at offset 8
    // has to match as well.
    if (StartsWith(bytes, kRiff) && StartsWith(bytes, kWebP, kRiffFormatOffset)) {
        return ImageFormat::WebP;
    }
    ImageFormat heif = HeifKind(bytes);
    if (heif != ImageFormat::Unknown) return heif;
    if (StartsWith(bytes, kJpegXlCodestream) || StartsWith(bytes, kJpegXlContainer)) {
        return ImageFormat::JpegXl;
    }
    return ImageFormat::Unknown;
}

const char* ImageFormatName(ImageFormat format) {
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

// Adding a format here opens both EmbedProfile and RemoveProfile to it at once.
bool CanWriteProfile(ImageFormat format) {
    return format == ImageFormat::Jpeg || format == ImageFormat::Png ||
           format == ImageFormat::Tiff || format == ImageFormat::WebP;
}

ImageOutcome ExtractProfile(std::span<const uint8_t> image, std::vector<uint8_t>& profile,
                            const ImageLimits& limits) {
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
            return Outcome(format, kStatusImageUnknownFormat);
    }
    // A format the reader left unset is filled in before the checks, because they take the format
    // of their own outcomes from this one.
    if (outcome.format == ImageFormat::Unknown) outcome.format = format;
    return image_formats::CheckExtractedProfile(outcome, profile, limits);
}

namespace image_formats {

ImageOutcome CheckExtractedProfile(ImageOutcome outcome, std::vector<uint8_t>& profile,
                                   const ImageLimits& limits) {
    const ImageFormat format = outcome.format;
    if (outcome.ok() && profile.size() > limits.maxProfileBytes) {
        outcome =
            Outcome(format, kStatusImageProfileTooLarge, std::to_string(profile.size()) + " bytes");
    }
    // A reader that reports ok but delivers no bytes ends here as damaged, 0 being fewer than the
    // 128 of a header.
    if (outcome.ok()) outcome = CheckExtracted(format, profile);
    if (!outcome.ok()) profile.clear();
    return outcome;
}

}  // namespace image_formats

ImageOutcome EmbedProfile(std::span<const uint8_t> image, std::span<const uint8_t> profile,
                          std::vector<uint8_t>& out, const ImageLimits& limits) {
    // WriteCheckedCopy takes an empty profile as a request for removal, so it has to be stopped
    // here; otherwise the caller could get a copy without a profile and an ok.
    if (profile.empty()) {
        out.clear();
        return Outcome(DetectImageFormat(image), kStatusInvalidData, "the profile is empty");
    }
    return WriteCheckedCopy(image, profile, out, limits);
}

ImageOutcome RemoveProfile(std::span<const uint8_t> image, std::vector<uint8_t>& out,
                           const ImageLimits& limits) {
    // The empty span skips CheckProfileToEmbed, and CheckCopy then demands that the copy reads as
    // having no profile.
    return WriteCheckedCopy(image, {}, out, limits);
}

std::string ImageWithArticle(ImageFormat format) {
    if (format == ImageFormat::Unknown) return "an image";
    const std::string name = ImageFormatName(format);
    // Of the names, only AVIF is said with a vowel first ("a HEIF", "a JPEG").
    const bool vowel = format == ImageFormat::Avif;
    return std::string(vowel ? "an " : "a ") + name + " image";
}

namespace {

// Why this build reads no such image: the format left out, or its module not loaded (a
// detail is then the loader's words: the build has the format).
std::string FormatNotBuiltSentence(const ImageOutcome& outcome) {
    const std::string name = ImageFormatName(outcome.format);
    if (outcome.format == ImageFormat::Unknown) {
        return "This build of Prisolt reads no images of that format.";
    }
    // The loader's words are left out of the sentence because ImageOutcomeText appends the detail.
    if (!outcome.detail.empty()) return "Prisolt cannot load its reader of " + name + " images.";
    return "This build of Prisolt reads no " + name + " images: it was made without " +
           ImageFormatLibrary(outcome.format) + ".";
}

// What an outcome says, in one sentence about the image (its format's name when known).
std::string OutcomeSentence(const ImageOutcome& outcome) {
    const std::string name = ImageFormatName(outcome.format);
    const std::string image = outcome.format == ImageFormat::Unknown ? "image" : name + " image";
    switch (outcome.status) {
        case kStatusOk:
            return "The " + image + " was read.";
        case kStatusImageUnknownFormat:
            return "The file is neither an ICC profile nor an image of a known format.";
        case kStatusImageNoProfile:
            return "The " + image + " carries no embedded ICC profile.";
        case kStatusImageDamaged:
            return "The " + image + " is damaged.";
        case kStatusImageProfileTooLarge:
            return "The profile is too large for the " + image + ".";
        case kStatusImageReadOnlyFormat:
            return "A profile cannot be written into " + ImageWithArticle(outcome.format) +
                   " without re-encoding its pixels; only JPEG, PNG, TIFF and WebP images can "
                   "be written.";
        case kStatusNotSupported:
            return "Writing a profile into this " + image + " is not offered.";
        case kStatusImageProfileRejected:
            return "The profile does not fit the " + image + ".";
        case kStatusImageTooLarge:
            return "The " + image + " is too large to be processed.";
        case kStatusImageFormatNotBuilt:
            return FormatNotBuiltSentence(outcome);
        case kStatusImageCancelled:
            return "The decoding of the " + image + " was cancelled.";
        case kStatusImagePixelsNotShown:
            return "The pixels of the " + image + " are of a kind that cannot be shown.";
        // EmbedProfile and CheckProfileToEmbed give this status for the profile handed in, hence a
        // sentence about the profile and not the image.
        case kStatusInvalidData:
            return "The profile is not a complete ICC profile.";
        case kStatusNoMemory:
            return "Not enough memory for the " + image + ".";
        case kStatusFileError:
            return outcome.writing ? "The file cannot be written." : "The file cannot be read.";
        default:
            return "The " + image + " could not be processed.";
    }
}

}  // namespace

std::string ImageOutcomeText(const ImageOutcome& outcome) {
    // The detail follows the full stop in brackets. A PNG whose profile has 100 bytes gives "The
    // PNG image is damaged. (its embedded profile has 100 bytes, fewer than a profile's header)".
    std::string text = OutcomeSentence(outcome);
    if (!outcome.detail.empty()) text += " (" + outcome.detail + ")";
    return text;
}

const char* ImageFilePatterns() {
    // These help to find files by name and do not decide what a file is: DetectImageFormat looks
    // at content alone, so a JPEG named .png is still read as a JPEG.
    return "*.jpg;*.jpeg;*.jpe;*.png;*.tif;*.tiff;*.webp;*.heic;*.heif;*.avif;*.jxl";
}
