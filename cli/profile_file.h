// Reading a profile file for prisolt-cli, and the error line of a file it cannot read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "images/image_profile.h"
#include "model/profile.h"
#include "model/status.h"

struct ProfileFile {
    std::string path;
    iccStatus status = kStatusOk;
    // The length of the file in bytes, 0 when it cannot be read.
    uint64_t fileLength = 0;
    std::unique_ptr<iccProfileRW> profile;
    // The image the profile was embedded in; Unknown for a profile file.
    ImageFormat imageFormat = ImageFormat::Unknown;
    // Why the image gave no profile, empty when it did.
    std::string imageFailure;
};

// A profile file, or the profile embedded in an image file.
ProfileFile ReadProfileFile(const std::string& path);

// "PATH: cannot read the profile: " and the status's text; for an image without a usable
// profile, "PATH: " and why.
std::string ReadFailureText(const ProfileFile& file);

// Reads each path in turn and calls use with the ones that read; the failure line of each
// that does not goes to stderr, and to failed when given. False when any did not read.
bool ForEachProfileFile(const std::vector<std::string>& paths,
                        const std::function<void(const std::string&, ProfileFile&)>& use,
                        const std::function<void(const ProfileFile&)>& failed = {});
