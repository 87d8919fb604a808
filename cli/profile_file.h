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
    // The system's reason when the file could not be opened or read ("Permission denied").
    std::string systemError;
};

// A profile file, or the profile embedded in an image file. "-" is standard input; standard
// input, pipes and FIFOs are read once, to their end.
ProfileFile ReadProfileFile(const std::string& path);

// The profile of bytes already read from path: a profile, or an image carrying one. When
// profileBytes is given it receives the profile's own bytes (the input, or the embedded ones).
ProfileFile ProfileFromBytes(const std::string& path, const std::vector<uint8_t>& bytes,
                             std::vector<uint8_t>* profileBytes = nullptr);

// "PATH: cannot read the profile: " and the status's text, and ": " and the system's reason
// when there is one; for an image without a usable profile, "PATH: " and why.
std::string ReadFailureText(const ProfileFile& file);

// Reads each path in turn and calls use with the ones that read; the failure line of each
// that does not goes to stderr, and to failed when given. False when any did not read.
// Standard input is read once.
bool ForEachProfileFile(const std::vector<std::string>& paths,
                        const std::function<void(const std::string&, ProfileFile&)>& use,
                        const std::function<void(const ProfileFile&)>& failed = {});
