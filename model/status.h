// Status codes returned by every model operation and passed up to the windows.
#pragma once

#include <cstdint>

using iccStatus = int32_t;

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
