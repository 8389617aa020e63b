// The file types the packager refuses to secure (programs, archives,
// databases and packages of its own), by extension.
#pragma once

#include "engine/foundation/SString.h"

// True when the text after the last "." of |name| is one of the refused
// extensions (case ignored).  A name without "." is accepted.
bool hasRefusedExtension(const SString& name);
