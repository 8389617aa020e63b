// SupportedTypes: the product's one list of supported file extensions, the
// configuration file "supported-types.conf". The local packaging service
// announces it to the engine; the packager control builds its file-dialog
// filter from it and refuses other files.
//
// A plain text file, one extension per line.  Blank lines and lines starting
// with '#' are skipped; surrounding blanks and a leading dot are dropped and
// the extension is lower-cased.  Entries that are not a plain extension
// (blanks, dots or slashes inside, longer than 32 characters) and repeated
// entries are skipped with a warning.
#pragma once

#include <istream>
#include <string>
#include <vector>

namespace supported_types {

constexpr size_t kMaxExtensionLength = 32;
constexpr const char* kFileName = "supported-types.conf";

// Adds one warning per skipped line ("line N: ...").
std::vector<std::string> parse(std::istream& in, std::vector<std::string>* warnings);
// False with |error| set when the file cannot be read.
bool load(const std::string& path, std::vector<std::string>& types, std::vector<std::string>* warnings,
          std::string& error);
// The configuration file to use: |option| when given, else the first that
// exists of |programDir|/supported-types.conf, |prefixDir|/supported-types.conf
// and |systemDir|/supported-types.conf (an empty folder is passed over).
// Empty when there is none.
std::string locate(const std::string& option, const std::string& programDir, const std::string& systemDir,
                   const std::string& prefixDir = std::string());
// The system configuration folder of an installed copy (the install
// prefix's etc/corvane, fixed when the product is built).
const char* systemConfigDir();
// The configuration folder of the copy installed around |installedDir|, a
// folder that sits at |dirInPrefix| below its install prefix ("bin",
// "lib/corvane"): <prefix>/<the prefix's etc>/corvane. So a copy installed
// with another prefix than the one it was built for still finds its list.
// Empty when |installedDir| has fewer folders than |dirInPrefix|.
std::string configDirOfPrefix(const std::string& installedDir, const std::string& dirInPrefix);

}  // namespace supported_types
