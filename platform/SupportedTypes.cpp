// SupportedTypes: reading the extension list (see the header).
#include "platform/SupportedTypes.h"

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <cerrno>
#include <cstring>
#include <fstream>

#ifndef CORVANE_SYSCONFDIR
// The fallback when the build does not define the folder.
#define CORVANE_SYSCONFDIR "/etc/corvane"
#endif

namespace supported_types {
namespace {

// '\n' is not needed here because getline has already removed it.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v'; }

bool fileExists(const std::string& path) {
  struct stat st;
  // Only a regular file counts, so a folder that happens to carry the file's name is passed over.
  return !path.empty() && ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::vector<std::string> parse(std::istream& in, std::vector<std::string>* warnings) {
  std::vector<std::string> types;
  std::string line;
  // Every line is counted, blank and comment lines included, so warnings give the line number as
  // it is in the file.
  for (int number = 1; std::getline(in, line); ++number) {
    size_t begin = 0;
    size_t end = line.size();
    while (begin < end && isBlank(line[begin])) ++begin;
    while (end > begin && isBlank(line[end - 1])) --end;
    std::string entry = line.substr(begin, end - begin);
    if (entry.empty() || entry[0] == '#') continue;
    // Only one leading dot is dropped: "..zip" becomes ".zip" and is then refused as not a plain
    // extension.
    if (entry[0] == '.') entry.erase(0, 1);

    const char* problem = nullptr;
    if (entry.empty()) {
      problem = "no extension after the dot";
    } else if (entry.size() > kMaxExtensionLength) {
      problem = "longer than 32 characters";
    } else {
      for (char c : entry) {
        unsigned char u = static_cast<unsigned char>(c);
        // Bytes up to the space cover control characters and inner blanks. Bytes from 0x80 upward
        // pass, so non-ASCII extensions are kept.
        if (u <= ' ' || u == 0x7F || c == '.' || c == '/' || c == '\\' || c == '*' || c == '?') {
          problem = "not a plain extension";
          break;
        }
      }
    }
    if (problem == nullptr) {
      // Only ASCII letters are lower-cased. This happens before the duplicate check, so "ZIP"
      // after "zip" is reported as listed twice.
      for (char& c : entry) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      }
      if (std::find(types.begin(), types.end(), entry) != types.end()) problem = "listed twice";
    }
    if (problem != nullptr) {
      // The warning quotes the entry after trimming and dot removal, and lower-cased when the
      // problem is "listed twice".
      if (warnings != nullptr) warnings->push_back("line " + std::to_string(number) + ": \"" + entry + "\" " + problem);
      continue;
    }
    types.push_back(entry);
  }
  return types;
}

bool load(const std::string& path, std::vector<std::string>& types, std::vector<std::string>* warnings,
          std::string& error) {
  std::ifstream in(path);
  if (!in) {
    error = "cannot read " + path + ": " + std::strerror(errno);
    return false;
  }
  types = parse(in, warnings);
  // bad() rather than fail(): getline sets failbit on reaching the end, which is the normal way
  // the loop stops.
  if (in.bad()) {
    error = "error while reading " + path;
    return false;
  }
  return true;
}

std::string locate(const std::string& option, const std::string& programDir, const std::string& systemDir,
                   const std::string& prefixDir) {
  // The option is returned without checking that it exists; load() reports it when it cannot be
  // read.
  if (!option.empty()) return option;
  // The search order is program, prefix, system, which differs from the order of the parameters.
  for (const std::string& dir : {programDir, prefixDir, systemDir}) {
    if (dir.empty()) continue;
    std::string candidate = dir + "/" + kFileName;
    if (fileExists(candidate)) return candidate;
  }
  return std::string();
}

const char* systemConfigDir() { return CORVANE_SYSCONFDIR; }

std::string configDirOfPrefix(const std::string& installedDir, const std::string& dirInPrefix) {
  std::filesystem::path prefix(installedDir);
  while (prefix.has_relative_path() && prefix.filename().empty()) prefix = prefix.parent_path();
  // Each real component of |dirInPrefix| climbs one level. "/opt/x/lib/corvane" with "lib/corvane"
  // gives "/opt/x", and the configuration subpath is then appended to that.
  for (const auto& part : std::filesystem::path(dirInPrefix)) {
    if (part.empty() || part == ".") continue;
    // The root was reached with parts left over, so there is no prefix.
    if (!prefix.has_relative_path()) return std::string();
    prefix = prefix.parent_path();
  }
  return (prefix / CORVANE_SYSCONFDIR_IN_PREFIX).string();
}

}  // namespace supported_types
