// An image whose profile is mutated inside its container: the profile is taken out, mutated
// as the profile targets mutate profiles and written back, so that the container stays valid
// and the mutation reaches the profile's readers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "fuzz/image_driver.h"
#include "fuzz/profile_mutator.h"

// The profile's own room to grow within a mutation.
inline constexpr size_t kProfileGrowth = 4096;

// The image with its profile mutated, or nothing when the image offers no profile to mutate
// or takes none back.
inline std::vector<uint8_t> WithMutatedProfile(std::span<const uint8_t> image, unsigned seed,
                                               ByteMutator mutate) {
    const ImageLimits limits = FuzzImageLimits(image.size());
    if (!CanWriteProfile(DetectImageFormat(image))) return {};
    std::vector<uint8_t> profile;
    if (!ExtractProfile(image, profile, limits).ok()) return {};
    const size_t size = profile.size();
    profile.resize(size + kProfileGrowth);
    profile.resize(MutateProfile(profile.data(), size, profile.size(), seed, mutate));
    std::vector<uint8_t> out;
    if (!EmbedProfile(image, profile, out, limits).ok()) return {};
    return out;
}
