// Writing a whole file in place of another: the bytes go to a temporary file in the same
// folder, which is renamed over the destination only when every byte reached the disk.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "model/status.h"

// Temporary files of a save are named this prefix, the saving process's id, '-' and six
// characters: short enough for a destination name of any legal length, and recognisable as
// our own when a killed save left one behind.
inline constexpr const char* kSaveTemporaryPrefix = ".prisolt-save-";

// Writes bytes to path. A symbolic link is written through to its target and kept. A full
// disk, the file-size limit (its signal is ignored for the duration of the write) and every
// other failure leave the destination as it was, remove the temporary file and give
// kStatusFileError with the cause. Temporaries that earlier saves of processes no longer
// running left in the folder are removed first.
iccStatus ReplaceFile(const std::string& path, const std::vector<uint8_t>& bytes);

// kStatusFileError with the cause the system's error number gives, in the words a save's
// message uses ("no space left on the disk"); no cause for numbers without such words.
iccStatus FileErrorFor(int error);
// The same for a file being read or written in place: a missing file is no missing folder, and
// a folder is named as one.
iccStatus FileOpenErrorFor(int error);

// The file a path names after following its symbolic links (at most 40, as the system does);
// the path itself when it is no link.
std::string FollowLinks(const std::string& path);

// Removes the save temporaries in folder whose process is no longer running.
void RemoveStaleSaveTemporaries(const std::string& folder);
