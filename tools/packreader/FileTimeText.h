// FileTimeText: package instants (100-ns units since 1601-01-01 UTC) as
// text, always in UTC so a summary reads the same on every machine.
#pragma once

#include <string>

#include "engine/foundation/CSTime.h"

namespace filetimetext {

// "2006-02-28 17:00:00 UTC"; the plain number for instants the C library
// cannot break down.
std::string display(FileTime value);
// "2006-02-28T17:00:00Z"; empty for instants that cannot be broken down.
std::string iso8601(FileTime value);

}  // namespace filetimetext
