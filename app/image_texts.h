// The main window's texts for profiles inside images: file dialog filters, the caption, the
// name offered for the copy, and the messages of failed reads and writes.
#pragma once

#include <string>

#include "images/image_profile.h"

inline constexpr const char* kSaveIntoImageTitle = "Save the Profile into a Copy of the Image";
inline constexpr const char* kImageWriteFailedText = "Error in writing the profile into an image.";
inline constexpr const char* kRemoveFromImageTitle = "Save a Copy of the Image without Its Profile";
inline constexpr const char* kImageStripFailedText = "Error in writing a copy of the image.";

// The Browse dialog's filter: ICC files, then images, then every file.
std::string OpenFileFilter();
// The filter of the Save into Image dialog: images of that format, then every file.
std::string ImageSaveFilter(ImageFormat format);
// The extension a copy of that format gets when the user types none.
const char* ImageDefaultExtension(ImageFormat format);

// The window's caption: base and the file's name, "Prisolt - sRGB.icc"; for an image also
// where the profile came from: "Prisolt - photo.jpg (profile embedded in a JPEG image)".
std::string ImageCaption(const std::string& base, const std::string& path, ImageFormat format);

// The name offered for the copy: "photo-profile.jpg" for "/some/where/photo.jpg".
std::string ImageCopyName(const std::string& path);
// The name offered for a copy without the profile: "photo-untagged.jpg".
std::string ImageUntaggedName(const std::string& path);

// The detail of a failed image read or write's box: the outcome's sentence, after the file it
// concerns for a file error.
std::string ImageFailureDetail(const ImageOutcome& outcome);
