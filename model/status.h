// Status codes returned by every model operation and passed up to the windows.
//
// A status is a signed 32-bit code that converts to and from int32_t, so it compares, prints
// and switches like the number it is. A failure may also carry a fixed text naming the
// structure and the field that refused the input ("lutAToB: CLUT grid larger than the tag");
// the text travels with the status as long as the status itself is passed up, and the
// windows show it after their own message. The type is [[nodiscard]], so a call whose status
// is ignored is a compiler warning; a caller that turns a status into anything else (a bool, a
// null pointer) loses its code and its text unless it passes them on itself.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

class [[nodiscard]] iccStatus {
public:
    constexpr iccStatus() = default;
    constexpr iccStatus(int32_t code) : code_(code) {}
    constexpr iccStatus(int32_t code, const char* reason) : code_(code), reason_(reason) {}

    constexpr operator int32_t() const { return code_; }
    constexpr int32_t code() const { return code_; }
    // Success, warnings included: a warning (a positive code) says the operation did its work
    // on input that is unusual. Every test for success asks one of these two.
    constexpr bool ok() const { return code_ >= 0; }
    constexpr bool failed() const { return code_ < 0; }
    // What refused the input; null when the status carries no text.
    constexpr const char* reason() const { return reason_; }
    // The same code with the text of what refused the input; reason must be a literal or
    // otherwise outlive every copy of the status.
    constexpr iccStatus Because(const char* reason) const { return {code_, reason}; }

private:
    int32_t code_ = 0;
    const char* reason_ = nullptr;
};

inline constexpr iccStatus kStatusOk = 0;
// Generic failure: nothing to encode, empty holder, no tag table or 'desc' at layout,
// failed output seek or write, a curve tag that is absent or of the wrong kind.
inline constexpr iccStatus kStatusFailed = -1;
inline constexpr iccStatus kStatusNoMemory = -10;
// Argument or content the model does not support (parameter counts, unknown curve
// images, lookup-table signatures, more than 16 grid inputs).
inline constexpr iccStatus kStatusNotSupported = -11;
// A file cannot be opened, created or written, or a text file does not match its format.
inline constexpr iccStatus kStatusFileError = -100;
// A write step found the profile bound to a file instead of its output block.
inline constexpr iccStatus kStatusBoundToFile = -301;
inline constexpr iccStatus kStatusInvalidData = -1001;
// A host-order or copied tag image whose type signature is not the expected one.
inline constexpr iccStatus kStatusWrongImageType = -1002;
// Warning: header size differs from the stream length, or the illuminant is not D50.
inline constexpr iccStatus kStatusWarnHeader = 1000;
// Warning: a tag offset is not a multiple of 4.
inline constexpr iccStatus kStatusWarnMisaligned = 1003;
// Images (images/): the bytes are none of the image formats read.
inline constexpr iccStatus kStatusImageUnknownFormat = -1100;
// The image carries no ICC profile.
inline constexpr iccStatus kStatusImageNoProfile = -1101;
// The container is damaged: truncated, a checksum or marker sequence wrong, a chunk or tag
// running past the end; its library refused it.
inline constexpr iccStatus kStatusImageDamaged = -1102;
// The profile is larger than the container can hold or than the reader accepts (a zlib
// stream inflating past the limit included).
inline constexpr iccStatus kStatusImageProfileTooLarge = -1103;
// The format's profile cannot be written without re-encoding the pixels.
inline constexpr iccStatus kStatusImageReadOnlyFormat = -1104;
// The container does not accept this profile (its colour space does not fit the pixels).
inline constexpr iccStatus kStatusImageProfileRejected = -1105;
// Decoding the image would take more pixels, scans, pages or memory than allowed.
inline constexpr iccStatus kStatusImageTooLarge = -1106;
// The image is of a format this build was made without (its library was left out).
inline constexpr iccStatus kStatusImageFormatNotBuilt = -1107;
// The user cancelled the decoding of an image's pixels.
inline constexpr iccStatus kStatusImageCancelled = -1108;
// The image's pixels are of a kind no view shows (Lab, floating point, a palette of 4 bits).
inline constexpr iccStatus kStatusImagePixelsNotShown = -1109;

// Refusals of corrupt input: kStatusInvalidData with the text of what refused it.
constexpr iccStatus Corrupt(const char* reason) {
    return kStatusInvalidData.Because(reason);
}

// What a status means, in a few words ("the data is not valid"); empty for kStatusOk, and
// "status N" for a code without a meaning.
std::string StatusMeaning(iccStatus status);
// "status -1001 (the data is not valid)", followed by ": " and the text of what refused the
// input when the status carries one.
std::string StatusText(iccStatus status);
// Every status that has a meaning of its own.
std::span<const iccStatus> KnownStatuses();
