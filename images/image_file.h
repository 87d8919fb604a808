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
// the whole copy is written (outPath may be imagePath itself).
ImageOutcome EmbedProfileIntoFile(const std::string& imagePath, std::span<const uint8_t> profile,
                                  const std::string& outPath, const ImageLimits& limits = {});

// Image files are read whole; none larger than this.
inline constexpr uint64_t kMaxImageFileBytes = uint64_t(2) << 30;
