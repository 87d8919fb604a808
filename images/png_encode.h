// A new PNG of 8-bit RGB pixels with an ICC profile in its iCCP chunk, made by libpng: what
// render writes. libpng reads the result back before it is handed out.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "images/image_profile.h"

// rgb holds width * height * 3 samples; profileName names the profile in the iCCP chunk.
ImageOutcome EncodeRgbPng(uint32_t width, uint32_t height, std::span<const uint8_t> rgb,
                          std::span<const uint8_t> profile, const std::string& profileName,
                          std::vector<uint8_t>& out);
