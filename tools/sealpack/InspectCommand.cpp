// InspectCommand: the inspect subcommand over PackageReader.
#include "InspectCommand.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "PasswordSource.h"
#include "platform/RetryOnInterrupt.h"
#include "tools/packreader/PackageReader.h"
#include "tools/packreader/PackageSummary.h"
#include "tools/packreader/TextEscape.h"

namespace {

// The process exit status of runInspect. kUnreadable covers any PackageReaderException and any
// extraction failure. kUsage covers both a bad command line and a password that could not be read.
enum ExitCode { kOk = 0, kUnreadable = 1, kUsage = 2 };

// The generated component list that a writer stores under the full path
// of its temporary file.
constexpr const char* kComponentListName = "Cfg.dgc";
// Non-secured files travel beside the documents and may share their names,
// so they are extracted into a folder of their own.
constexpr const char* kNonSecuredFolder = "non-secured";

// Filled by parseOptions. passwordSources counts every password option seen, repeats of one option
// included, so giving more than one is refused after the loop.
struct InspectOptions {
  std::string package;
  std::optional<std::string> password;
  // -1 means no descriptor was given; parseOptions only stores values from 0 to 2147483647.
  int passwordFd = -1;
  std::string passwordFile;
  bool askPassword = false;
  int passwordSources = 0;
  bool json = false;
  std::string extractDir;
  bool help = false;
};

void printUsage(std::ostream& out) {
  out << "Usage: sealpack inspect [OPTIONS] PACKAGE\n"
         "Checks a package and prints its files, permissions, dates and recipients.\n"
         "\n"
         "      --password TEXT       opening password (visible to other users: prefer\n"
         "                            --password-fd, --password-file or --ask-password)\n"
         "      --password-fd N       read the password from descriptor N (first line)\n"
         "      --password-file FILE  read the password from FILE (first line)\n"
         "      --ask-password        prompt for the password on the terminal\n"
         "      --json                print the summary as JSON\n"
         "      --extract DIR         decrypt every file of the package into DIR (non-secured\n"
         "                            files into DIR/non-secured); existing files are kept\n"
         "  -h, --help                show this help\n"
         "\n"
         "The password is needed only for packages whose permissions are protected by one.\n"
         "\n"
         "JSON texts are UTF-8.  Stored names are 8-bit and need not be UTF-8: a byte\n"
         "that is not part of valid UTF-8 is written as the escape \\udcHH (HH its value,\n"
         "80 to ff), as Python's 'surrogateescape' does, so no name is lost; in Python,\n"
         "name.encode('utf-8', 'surrogateescape') gives back the stored bytes.\n"
         "Exit status: 0 the package is sound, 1 it is damaged, foreign or unreadable,\n"
         "2 the command line is wrong.\n";
}

// Reads argv[first..argc). A long option takes its value after "=" or from the next argument.
// Returns false with the message in |error| at the first bad argument, so later arguments are not
// looked at.
bool parseOptions(int argc, char** argv, int first, InspectOptions* o, std::string* error) {
  bool optionsEnd = false;
  for (int i = first; i < argc; ++i) {
    std::string arg = argv[i];
    std::optional<std::string> inlineValue;
    // Only words that begin with "--" and are longer than "--" are split at their first "=".
    // "--extract=out" gives arg "--extract" and value "out", while "--extract=" gives an empty
    // value that is refused below.
    if (!optionsEnd && arg.rfind("--", 0) == 0 && arg.size() > 2) {
      const size_t eq = arg.find('=');
      if (eq != std::string::npos) {
        inlineValue = arg.substr(eq + 1);
        arg.resize(eq);
      }
    }
    // Takes the inline value if there is one, otherwise consumes the next argument by advancing i.
    // With neither, the option lacks its value.
    const auto value = [&](std::string* out) {
      if (inlineValue) {
        *out = *inlineValue;
        return true;
      }
      if (i + 1 >= argc) {
        *error = "option '" + textesc::excerpt(arg) + "' needs a value";
        return false;
      }
      *out = argv[++i];
      return true;
    };
    const auto noValue = [&]() {
      if (!inlineValue) return true;
      *error = "option '" + textesc::excerpt(arg) + "' takes no value";
      return false;
    };
    // Empty words, a lone "-", words not starting with '-', and every word after "--" are taken as
    // the package name.
    if (optionsEnd || arg.empty() || arg[0] != '-' || arg == "-") {
      if (!o->package.empty()) {
        *error = "only one package can be inspected at a time";
        return false;
      }
      o->package = arg;
    } else if (arg == "--") {
      optionsEnd = true;
    } else if (arg == "-h" || arg == "--help") {
      if (!noValue()) return false;
      o->help = true;
    } else if (arg == "--json") {
      if (!noValue()) return false;
      o->json = true;
    } else if (arg == "--extract") {
      if (!value(&o->extractDir)) return false;
      if (o->extractDir.empty()) {
        *error = "--extract needs a directory";
        return false;
      }
    } else if (arg == "--password") {
      std::string text;
      if (!value(&text)) return false;
      o->password = text;
      ++o->passwordSources;
    } else if (arg == "--password-file") {
      if (!value(&o->passwordFile)) return false;
      ++o->passwordSources;
    } else if (arg == "--password-fd") {
      std::string text;
      if (!value(&text)) return false;
      char* end = nullptr;
      const long fd = std::strtol(text.c_str(), &end, 10);
      // strtol stops at the first non-digit, so "3x" leaves end at 'x' and is refused. "-1" and
      // values above 2147483647 fail the range test before the narrowing cast.
      if (text.empty() || *end != '\0' || fd < 0 || fd > 0x7fffffff) {
        *error = "--password-fd needs a descriptor number from 0 to 2147483647, not '" +
                 textesc::excerpt(text) + "'";
        return false;
      }
      o->passwordFd = static_cast<int>(fd);
      ++o->passwordSources;
    } else if (arg == "--ask-password") {
      if (!noValue()) return false;
      o->askPassword = true;
      ++o->passwordSources;
    } else {
      *error = "unknown option '" + textesc::excerpt(arg) + "'";
      return false;
    }
  }
  // With --help, neither the package nor the one-password rule is required, so "sealpack inspect
  // --help" succeeds alone.
  if (o->help) return true;
  if (o->passwordSources > 1) {
    *error = "give the password in one way only";
    return false;
  }
  if (o->package.empty()) {
    *error = "no package given";
    return false;
  }
  return true;
}

// Reads the password from the descriptor, file or prompt chosen in |o| into o->password. When none
// of these was chosen, the value of --password, if any, is left as it is.
bool readPassword(InspectOptions* o, std::string* error) {
  std::string text;
  bool ok = true;
  if (o->passwordFd >= 0) {
    ok = readPasswordFromFd(o->passwordFd, &text, error);
  } else if (!o->passwordFile.empty()) {
    ok = readPasswordFromFile(o->passwordFile, &text, error);
  } else if (o->askPassword) {
    ok = promptPassword("Password for the package: ", &text, error);
  } else {
    return true;
  }
  if (ok) o->password = text;
  // The local copy is overwritten with zero bytes whether or not the read succeeded; runInspect
  // clears o->password after opening the package.
  std::fill(text.begin(), text.end(), '\0');
  return ok;
}

// The relative path an entry is extracted to, as segments; empty with
// |error| set when the stored name may not be used.
std::vector<std::string> extractPath(const PackageReader& reader, const PackageEntry& entry,
                                     bool componentList, std::string* error) {
  // Backslashes become '/' so a name stored with either separator splits into the same segments.
  // |shown| below still quotes the stored bytes.
  std::string name = reader.entryName(entry);
  for (char& c : name)
    if (c == '\\') c = '/';
  // Only the last component entry takes this branch. If its base name is kComponentListName, it
  // goes to the top of the directory whatever folder it was stored under, even an absolute one:
  // "/tmp/x1/Cfg.dgc" gives {"Cfg.dgc"}.
  if (componentList) {
    const size_t cut = name.find_last_of('/');
    if (name.substr(cut == std::string::npos ? 0 : cut + 1) == kComponentListName)
      return {kComponentListName};
  }
  const std::string shown = textesc::forDisplay(reader.entryName(entry));
  // A letter followed by ':', as in "C:docs", is treated as a drive name and refused like an
  // absolute path.
  const bool drive = name.size() >= 2 && name[1] == ':' && std::isalpha(static_cast<unsigned char>(name[0]));
  if (name.empty()) {
    *error = std::string("the ") + entry.tagName() + " entry has no name";
    return {};
  }
  if (name[0] == '/' || drive) {
    *error = "refusing the absolute name '" + shown + "'";
    return {};
  }
  std::vector<std::string> segments;
  size_t start = 0;
  // The test is <= so a name ending in '/' yields a final empty segment, which is dropped.
  // "a/./b//c" gives {"a","b","c"}. Any ".." segment is refused, even one that would stay inside,
  // as in "a/../b".
  while (start <= name.size()) {
    size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    const std::string segment = name.substr(start, end - start);
    if (segment == "..") {
      *error = "refusing the name '" + shown + "': it leads out of the directory";
      return {};
    }
    if (!segment.empty() && segment != ".") segments.push_back(segment);
    start = end + 1;
  }
  // Names made only of '/' and '.', such as "./", reach here.
  if (segments.empty()) {
    *error = "the name '" + shown + "' names no file";
    return segments;
  }
  // Non-secured files get their own folder, so "a.pdf" with that tag becomes
  // {"non-secured","a.pdf"} and cannot meet a document of the same name.
  if (entry.tag == pkg::kTagNonSecured) segments.insert(segments.begin(), kNonSecuredFolder);
  return segments;
}

// Owns one descriptor (-1 for none) and closes it when it is replaced or destroyed. Copying is
// deleted so no descriptor is closed twice.
class Fd {
 public:
  explicit Fd(int fd = -1) : fd_(fd) {}
  ~Fd() {
    if (fd_ >= 0) ::close(fd_);
  }
  Fd(const Fd&) = delete;
  Fd& operator=(const Fd&) = delete;
  void reset(int fd) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }
  int get() const { return fd_; }

 private:
  int fd_;
};

// Creates |segments| under |dir| without following links and without
// replacing an existing file, then writes the entry's content there.
bool extractOne(const PackageReader& reader, const PackageEntry& entry, int dirFd,
                const std::vector<std::string>& segments, std::string* error) {
  // A duplicate is walked down and replaced at each level, so the caller's dirFd stays open.
  Fd parent(::dup(dirFd));
  std::string shown;
  for (size_t i = 0; i + 1 < segments.size(); ++i) {
    shown += segments[i] + "/";
    // An existing directory is reused. The openat below, with O_NOFOLLOW and O_DIRECTORY, then
    // fails if that name is a symbolic link or not a directory.
    if (::mkdirat(parent.get(), segments[i].c_str(), 0700) != 0 && errno != EEXIST) {
      *error = "cannot create " + textesc::forDisplay(shown) + ": " + std::strerror(errno);
      return false;
    }
    const int next =
        ::openat(parent.get(), segments[i].c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (next < 0) {
      *error = "cannot enter " + textesc::forDisplay(shown) + ": " + std::strerror(errno);
      return false;
    }
    parent.reset(next);
  }
  const std::string& leaf = segments.back();
  shown += leaf;
  // O_EXCL makes an existing file or link at the leaf an error instead of overwriting it; this is
  // how existing files are kept.
  Fd file(::openat(parent.get(), leaf.c_str(),
                   O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (file.get() < 0) {
    *error = "cannot create " + textesc::forDisplay(shown) + ": " + std::strerror(errno);
    return false;
  }
  // On a PackageReaderException from reading or writing, the half-written leaf is unlinked, so a
  // failed entry leaves no file. Directories already made stay.
  try {
    // The reader hands the content over in pieces. Each piece is written in full, looping over
    // short writes. A failed or zero-byte write throws so the catch below handles it like a read
    // error.
    reader.extractContent(entry, [&](const uint8_t* data, size_t length) {
      while (length > 0) {
        const ssize_t n = plat::retryOnInterrupt([&] { return ::write(file.get(), data, length); });
        if (n <= 0)
          throw PackageReaderException("cannot write %s: %s", textesc::forDisplay(shown).c_str(),
                                       std::strerror(errno));
        data += n;
        length -= static_cast<size_t>(n);
      }
    });
  } catch (const PackageReaderException& e) {
    ::unlinkat(parent.get(), leaf.c_str(), 0);
    *error = e.getMessage();
    return false;
  }
  return true;
}

// Joins segments with '/' for messages: {"non-secured","a.pdf"} gives "non-secured/a.pdf".
std::string joinPath(const std::vector<std::string>& segments) {
  std::string joined;
  for (const std::string& s : segments) joined += (joined.empty() ? "" : "/") + s;
  return joined;
}

// Extracts every content entry into |dir|, printing one line per file when |report| is set. Stops
// at the first failure with |error| set; files written before it remain.
bool extractAll(const PackageReader& reader, const std::string& dir, bool report,
                std::ostream& out, std::string* error) {
  const std::vector<const PackageEntry*> files = reader.contentEntries();
  // The last entry tagged as a component is the only one whose name may be taken as the component
  // list.
  const PackageEntry* lastComponent = nullptr;
  for (const PackageEntry* e : files)
    if (e->tag == pkg::kTagComponent) lastComponent = e;

  // Every name is checked before anything is written.
  std::vector<std::vector<std::string>> paths;
  // Duplicates are compared after normalisation, so "a\b" and "a/./b" collide and the second is
  // refused before anything is written.
  std::set<std::vector<std::string>> seen;
  for (const PackageEntry* e : files) {
    paths.push_back(extractPath(reader, *e, e == lastComponent, error));
    if (paths.back().empty()) return false;
    if (!seen.insert(paths.back()).second) {
      *error = "two entries are named '" + textesc::forDisplay(joinPath(paths.back())) + "'";
      return false;
    }
  }
  // The directory itself may already exist; only the files inside it are created exclusively.
  if (::mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST) {
    *error = "cannot create " + textesc::excerpt(dir) + ": " + std::strerror(errno);
    return false;
  }
  Fd dirFd(::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (dirFd.get() < 0) {
    *error = "cannot open " + textesc::excerpt(dir) + ": " + std::strerror(errno);
    return false;
  }
  for (size_t i = 0; i < files.size(); ++i) {
    if (!extractOne(reader, *files[i], dirFd.get(), paths[i], error)) return false;
    // report is false in JSON mode, so out holds only the JSON text.
    if (report)
      out << "extracted " << textesc::forDisplay(joinPath(paths[i])) << " ("
          << files[i]->contentSize() << " bytes)\n";
  }
  return true;
}

}  // namespace

// Runs in this order: parse, help, password, open, verify, print, extract. The password is zeroed
// once PackageReader::open returns. verify runs before any summary is written, so a package it
// rejects produces only the error line.
int runInspect(int argc, char** argv, int first, std::ostream& out, std::ostream& err) {
  InspectOptions options;
  std::string error;
  if (!parseOptions(argc, argv, first, &options, &error)) {
    err << "sealpack: " << error << "\nTry 'sealpack inspect --help' for more information.\n";
    return kUsage;
  }
  if (options.help) {
    printUsage(out);
    return kOk;
  }
  // A password that cannot be read counts as a usage error (2), not as an unreadable package.
  if (!readPassword(&options, &error)) {
    err << "sealpack: " << error << '\n';
    return kUsage;
  }
  try {
    const PackageReader reader = PackageReader::open(options.package, options.password);
    if (options.password) std::fill(options.password->begin(), options.password->end(), '\0');
    reader.verify();
    if (options.json)
      writePackageJson(reader, out);
    else
      writePackageSummary(reader, out);
    // Extraction follows the summary, so the summary is already printed when extraction fails with
    // status 1.
    if (!options.extractDir.empty() &&
        !extractAll(reader, options.extractDir, !options.json, out, &error)) {
      err << "sealpack: " << error << '\n';
      return kUnreadable;
    }
    out.flush();
    return kOk;
  } catch (const PackageReaderException& e) {
    // Reader failures are prefixed with the package name; extraction errors above carry their own
    // paths instead.
    err << "sealpack: " << textesc::excerpt(options.package) << ": " << e.getMessage() << '\n';
    return kUnreadable;
  }
}

// Writes to std::cout and std::cerr.
int runInspect(int argc, char** argv, int first) {
  return runInspect(argc, argv, first, std::cout, std::cerr);
}
