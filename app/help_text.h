// The short text the Help button shows.
#pragma once

inline constexpr const char* kHelpCaption = "Prisolt Help";
extern const char* const kHelpText;
