// InputNames: sealpack's checks of the names of the files to secure.
#include "InputNames.h"

#include <strings.h>
#include <sys/stat.h>

#include <map>

#include "JobOptions.h"
#include "engine/foundation/ListFile.h"
#include "tools/packreader/TextEscape.h"

namespace {

// The types the engine refuses to secure with usage controls (every other
// type is accepted).
const char* const kRefusedTypes[] = {"exe", "bat", "com", "snp", "dll", "class", "asp", "dbf",
                                     "db",  "mdb", "mda", "mde", "mdw", "aps",   "pab", "pat",
                                     "qlx", "zip", "rar", "lha", "gz",  "tar",   "lhz"};

// The longest input name the engine takes without a base folder.
constexpr size_t kMaxNameLength = 255;

std::string refusedTypesText() {
  std::string text;
  for (const char* type : kRefusedTypes) text += std::string(text.empty() ? "" : ", ") + type;
  return text;
}

// The refused type of |name| (the text after its last "." as the engine
// takes it), or "".
std::string refusedType(const std::string& name) {
  const size_t dot = name.rfind('.');
  if (dot == std::string::npos) return "";
  const std::string type = name.substr(dot + 1);
  for (const char* refused : kRefusedTypes) {
    if (strcasecmp(type.c_str(), refused) == 0) return type;
  }
  return "";
}

// Blanks and tabs at the start, white space at the end, as the engine trims
// names under a base folder.
std::string trimmed(const std::string& name) {
  const size_t first = name.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  const size_t last = name.find_last_not_of(" \t\r\n");
  return name.substr(first, last - first + 1);
}

// The folders and file of |name| as a reader extracts it: "\" and "/" both
// separate, empty and "." parts are dropped.
std::vector<std::string> segments(const std::string& name) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= name.size()) {
    size_t end = name.find_first_of("/\\", start);
    if (end == std::string::npos) end = name.size();
    const std::string part = name.substr(start, end - start);
    if (!part.empty() && part != ".") parts.push_back(part);
    start = end + 1;
  }
  return parts;
}

bool existsAsWritten(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool isAbsolute(const std::string& name) {
  const bool drive = name.size() >= 2 && name[1] == ':' &&
                     ((name[0] >= 'a' && name[0] <= 'z') || (name[0] >= 'A' && name[0] <= 'Z'));
  return drive || (!name.empty() && (name[0] == '/' || name[0] == '\\'));
}

struct Input {
  std::string name;  // as the engine takes it
  bool fromList;
};

// The first refusal for one name, or "".
std::string checkName(const Input& input, const JobOptions& job) {
  const std::string& name = input.name;
  const std::string shown = textesc::quoted(name);
  if (name.find_first_of("\n\r") != std::string::npos) {
    return "input name " + shown +
           " holds a line break, which a package cannot store: rename the file";
  }
  if (!input.fromList && name.find(';') != std::string::npos) {
    return "input name " + shown +
           " holds a ';', which separates the files of a job: rename the file, or name it in an "
           "--input-list file, where a ';' is allowed";
  }
  if (job.baseDir.empty() && name.size() > kMaxNameLength) {
    return "input name " + shown + " is " + std::to_string(name.size()) +
           " characters long; a package takes names of at most 255 characters: rename the file, "
           "or give a --base-dir and the name relative to it";
  }
  const std::string written = job.baseDir.empty() ? name : job.baseDir + "/" + name;
  if (name.find('\\') != std::string::npos && existsAsWritten(written)) {
    return "input name " + shown +
           " holds a backslash, which the packager reads as a folder separator: rename the file";
  }
  if (!job.baseDir.empty() && isAbsolute(name)) {
    return "input name " + shown +
           " is absolute, but with --base-dir input names are taken inside " +
           textesc::quoted(job.baseDir) +
           ": give the name relative to that folder, or leave out --base-dir to secure one file "
           "by its own path";
  }
  if (!job.baseDir.empty()) {
    for (const std::string& part : segments(name)) {
      if (part == "..") {
        return "input name " + shown + " leads out of --base-dir " + textesc::quoted(job.baseDir) +
               " with '..', and a package may only hold names inside its base folder: choose a "
               "base folder that holds every file";
      }
    }
  }
  const bool typeChecked = input.fromList || (!job.encryptOnly && job.options.empty());
  if (const std::string type = typeChecked ? refusedType(name) : ""; !type.empty()) {
    std::string message = "cannot secure " + shown + ": files of type ." + textesc::excerpt(type) +
                          " are refused (refused types: " + refusedTypesText() +
                          "; every other type is accepted)";
    if (!input.fromList) message += "; --encrypt-only secures it without usage controls";
    return message;
  }
  return "";
}

}  // namespace

bool readInputListNames(const std::string& listPath, std::vector<std::string>* names) {
  ListFile list;
  if (!list.open(listPath.c_str())) return false;
  std::string line;
  while (list.next(&line, ListFile::kInputListLine)) {
    line = trimListLine(line, " \t");
    if (!line.empty()) names->push_back(line);
  }
  return !list.failed();
}

bool checkInputNames(const JobOptions& job, std::string* error) {
  std::vector<Input> inputs;
  for (const std::string& name : job.inputs) {
    inputs.push_back({job.baseDir.empty() ? name : trimmed(name), false});
  }
  std::vector<std::string> listed;
  if (!job.inputList.empty() && readInputListNames(job.inputList, &listed)) {
    for (const std::string& name : listed) inputs.push_back({name, true});
  }
  for (const Input& input : inputs) {
    *error = checkName(input, job);
    if (!error->empty()) return false;
  }
  // Two files of one name: the package holds both, but no reader can put
  // the second beside the first.
  std::map<std::vector<std::string>, const std::string*> seen;
  for (const Input& input : inputs) {
    const auto [first, added] = seen.emplace(segments(input.name), &input.name);
    if (added) continue;
    const std::string& earlier = *first->second;
    *error = "input name " + textesc::quoted(input.name) + " is given twice" +
             (earlier == input.name ? "" : " (also as " + textesc::quoted(earlier) + ")") +
             ": a package holds each name once";
    return false;
  }
  return true;
}
