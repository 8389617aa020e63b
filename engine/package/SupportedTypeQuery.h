// The supported-type query of a build: the file extensions (without the
// dot) the local packaging service supports, in the service's order.
//
// By default the query asks the local packaging service over the shared-
// memory channels.  A host or a test may install its own query.  A query
// fails by throwing BuildPackageException with the text the caller sees.
#pragma once

#include <functional>
#include <vector>

#include "engine/foundation/SString.h"

using SupportedTypeQuery = std::function<std::vector<SString>()>;

// Installs |query| (an empty function restores the service query) and
// returns the previous one.
SupportedTypeQuery setSupportedTypeQuery(SupportedTypeQuery query);

// Runs the installed query.
std::vector<SString> querySupportedTypes();
