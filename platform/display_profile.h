// The profile of the display a window shows on, as the desktop publishes it: the X server's
// _ICC_PROFILE property of the root window (_ICC_PROFILE_n for the n-th screen), which colour
// managers such as colord set. Empty where none is published or the platform has no X server.
#pragma once

#include <cstdint>
#include <vector>

class CWnd;

// A published profile larger than this is not taken: display profiles hold a few kilobytes.
inline constexpr uint64_t kMaxDisplayProfileBytes = 64ull << 20;

std::vector<uint8_t> DisplayProfileBytes(CWnd* window);
