// The install directory that an installation recorded for a host program:
// the text value "InstallDir" of a key under HKEY_LOCAL_MACHINE in the
// registry store.
#pragma once

#include "engine/foundation/SString.h"

// Reads "InstallDir" of |key| (at most 260 bytes with its terminator) into
// |dir|. False, and |dir| untouched, when the store has no such non-empty
// text value or no store exists yet (reading never creates the store).
bool readInstallDir(const char* key, SString* dir);
