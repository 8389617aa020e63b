// The file types the packager control accepts: the product's one list,
// "supported-types.conf" (platform/SupportedTypes.h), found in the
// application folder, else in the system configuration folder that the
// local packaging service reads too.
#pragma once

#include <string>
#include <vector>

namespace cv {

// Lowercase extensions without the point, in the file's order; empty (and
// an error logged) when no list is found or it cannot be read.
std::vector<std::string> SupportedExtensions();

}  // namespace cv
