// The JSON object prisolt-cli's image commands print with --json.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cli/profile_dump.h"
#include "images/image_profile.h"

// {"image", "format", "output", "profileBytes", "status", "message"}: message is empty on
// success, profileBytes 0 on failure.
Json ImageCommandJson(const std::string& image, const std::string& output,
                      const ImageOutcome& outcome, size_t profileBytes);

// The bytes of an image named on the command line: a file, a stream, or "-" for standard input,
// read once. A failure names the path and the system's cause.
ImageOutcome ReadImageInput(const std::string& path, std::vector<uint8_t>& bytes);

// Writes an image command's result to path, or to standard output for "-".
ImageOutcome WriteImageCommandOutput(const std::string& path, const std::vector<uint8_t>& bytes,
                                     ImageFormat format);

// What an image command prints of its outcome: the JSON object on stdout when json is set, the
// failure line on stderr when it failed, naming the file the failure concerns (outcome.file,
// else image). True when it succeeded.
bool ReportImageOutcome(const std::string& image, const std::string& output,
                        const ImageOutcome& outcome, size_t profileBytes, bool json);
