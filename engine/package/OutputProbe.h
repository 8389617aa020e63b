// The write test of a package's destination.
//
// The package writer stages the package in the destination's folder and puts
// it in place when it is complete, so the test must not create or truncate
// the destination itself: it stages a file the same way (StagedFile, without
// a name where the file system allows) and drops it, and checks what the
// writer will check (a link at the path is followed; an existing destination
// must be a regular file that the user may write).
#pragma once

#include "engine/foundation/SString.h"

// True when the package |packageFile| can be written; otherwise false with
// the file error's text in |errorText|.  Leaves nothing behind.
bool probeOutputFolder(const SString& packageFile, SString& errorText);
