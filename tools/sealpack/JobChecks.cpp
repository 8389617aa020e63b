// JobChecks: sealpack's own checks of a job before the engine sees it.
#include "JobChecks.h"

#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

#include "InputNames.h"
#include "JobOptions.h"
#include "tools/packreader/TextEscape.h"

namespace {

// Only quoted in the refusal message, as a sample of the accepted form.
const char kExampleId[] = "6f9619ff-8b86-d011-b42d-00cf4fc964ff";

// Splits at every ';' and keeps empty items. "a;;b" gives {"a","","b"}, "a;" gives {"a",""} and ""
// gives {""}, so a stray ';' yields an empty ID that checkRecipients refuses.
std::vector<std::string> splitAtSemicolons(const std::string& text) {
  std::vector<std::string> items;
  size_t start = 0;
  while (true) {
    const size_t end = text.find(';', start);
    items.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return items;
    start = end + 1;
  }
}

// Each --recipient value may hold several IDs joined by ';'. The first ID that fails isRecipientId
// ends the check with a message.
bool checkRecipients(const JobOptions& job, std::string* error) {
  // "none" alone stands for no recipient ID, as the engine reads it.
  if (job.recipients.size() == 1 && strcasecmp(job.recipients[0].c_str(), "none") == 0) return true;
  for (const std::string& value : job.recipients) {
    for (const std::string& id : splitAtSemicolons(value)) {
      if (isRecipientId(id)) continue;
      // A 38-character "{...}" wrapping a valid ID gets its own hint, which shows the 36-character
      // form.
      if (id.size() == 38 && id.front() == '{' && id.back() == '}' &&
          isRecipientId(id.substr(1, 36))) {
        *error = "recipient ID " + textesc::quoted(id) +
                 " is written in braces: give it without them, as " + id.substr(1, 36);
      } else {
        *error = "recipient ID " + textesc::quoted(id) +
                 " is not a recipient ID: one is 36 characters, hexadecimal digits in groups of "
                 "8-4-4-4-12 joined by '-', as " +
                 kExampleId;
      }
      return false;
    }
  }
  return true;
}

// The folder the package goes to must be there and writable.  Names in the
// engine's own forms (a drive, "\" separators, placeholders) are left to
// the engine.
bool checkOutputFolder(const JobOptions& job, std::string* error) {
  // Returns true without looking at the disk for empty or over-long names and for the forms left
  // to the engine.
  const std::string& output = job.output;
  constexpr size_t kMaxPackageName = 255;  // the engine says so itself
  if (output.empty() || output.size() > kMaxPackageName ||
      output.find_first_of("\\$") != std::string::npos ||
      (output.size() >= 2 && output[1] == ':')) {
    return true;
  }
  const size_t slash = output.find_last_of('/');
  // "a.qlx" gives ".", "/a.qlx" gives "/", and "out/x/a.qlx" gives "out/x".
  const std::string folder = slash == std::string::npos ? "."
                             : slash == 0               ? "/"
                                                        : output.substr(0, slash);
  struct stat st;
  if (stat(folder.c_str(), &st) != 0) {
    *error = "the folder " + textesc::quoted(folder) + " for the package " +
             textesc::quoted(output) +
             (errno == ENOENT ? " does not exist: create it first, or choose another --output"
                              : " cannot be reached: " + std::string(std::strerror(errno)));
    return false;
  }
  if (!S_ISDIR(st.st_mode)) {
    *error = textesc::quoted(folder) + " is not a folder, so the package " +
             textesc::quoted(output) + " cannot be written there: choose another --output";
    return false;
  }
  // Creating a file in the folder needs both W_OK and X_OK; access tests them against the real
  // user and group IDs.
  if (access(folder.c_str(), W_OK | X_OK) != 0) {
    *error = "cannot write the package into the folder " + textesc::quoted(folder) + ": " +
             std::strerror(errno) + "; choose another --output";
    return false;
  }
  return true;
}

}  // namespace

// Positions 8, 13, 18 and 23 must be '-'. The other 32 characters must be hexadecimal digits of
// either case.
bool isRecipientId(const std::string& id) {
  if (id.size() != 36) return false;
  for (size_t i = 0; i < id.size(); ++i) {
    const bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    const char c = id[i];
    const bool hex = (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
    if (dash ? c != '-' : !hex) return false;
  }
  return true;
}

// An option string counts even though it may name no input.
bool namesSomethingToPack(const JobOptions& job) {
  return !job.inputs.empty() || !job.inputList.empty() || !job.options.empty();
}

// The checks run in this order and stop at the first failure, so |error| holds one message.
bool checkJob(const JobOptions& job, std::string* error) {
  return checkInputNames(job, error) && checkRecipients(job, error) &&
         checkOutputFolder(job, error);
}
