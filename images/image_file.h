// Image files: which format a file is, the profile of an image file, and a copy of an image
// file with another profile written to a path of the caller's choosing.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "images/image_profile.h"

// The format a file starts like; Unknown for a profile, an unreadable file or anything else.
ImageFormat ImageFileFormat(const std::string& path);

// The embedded profile of the image file at path.
ImageOutcome ExtractProfileFromFile(const std::string& path, std::vector<uint8_t>& profile,
                                    const ImageLimits& limits = {});

// Writes the image at imagePath with profile embedded to outPath, which is replaced only once
// the whole copy is written (outPath may be imagePath itself). A failure names in its file the
// one it concerns, and a file error the system's cause in its detail.
ImageOutcome EmbedProfileIntoFile(const std::string& imagePath, std::span<const uint8_t> profile,
                                  const std::string& outPath, const ImageLimits& limits = {});

// Writes the image at imagePath without its profile to outPath, as EmbedProfileIntoFile does.
ImageOutcome RemoveProfileFromFile(const std::string& imagePath, const std::string& outPath,
                                   const ImageLimits& limits = {});

// Writes bytes to path in place of what it held; the outcome of a failed write names path and
// the system's cause.
ImageOutcome WriteImageOutput(const std::string& path, const std::vector<uint8_t>& bytes,
                              ImageFormat format);

// Image files are read whole; none larger than this.
inline constexpr uint64_t kMaxImageFileBytes = uint64_t(2) << 30;
