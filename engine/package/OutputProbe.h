// The write test of a package's destination.
//
// The package writer writes beside the target and renames the finished
// package into place, so the test must not create or truncate the target
// itself: it creates and removes a uniquely named file in the target's
// folder instead.
#pragma once

#include "engine/foundation/SString.h"

// True when a file can be created in the folder of |packageFile| and the
// path does not name a directory; otherwise false with the file error's
// text in |errorText|.  Leaves nothing behind.
bool probeOutputFolder(const SString& packageFile, SString& errorText);
