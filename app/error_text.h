// What the main window's error boxes say under their message: why a profile did not open or
// a new one was not written, in words instead of a bare status code.
#pragma once

#include <string>

#include "model/profile.h"
#include "model/status.h"

// Why the profile at path did not open: a file that cannot be read (it does not exist, is a
// folder, may not be read: systemError is the errno of the failed read, 0 when unknown) or a
// file that is not a profile (with what refused it, when the status names it).
std::string OpenFailureCause(const std::string& path, iccStatus status, int systemError);

// Why a new profile was not written: what refused it or the status's meaning, followed by
// the system's error text when the system refused (systemError is an errno, 0: none).
std::string SaveFailureCause(iccStatus status, int systemError);

// What a user is told on opening a damaged profile of tagCount kept entries: it is shown as far
// as it reads, how many tags have no bytes, and that it can be checked but not saved.
std::string DamagedProfileText(const iccSalvage& salvage, int32_t tagCount);
// What the tag table adds to the signature of an entry without bytes ("" for an intact one).
std::string EntryStateMark(iccEntryState state);
// What opening such an entry says.
std::string MissingTagText(iccEntryState state);
