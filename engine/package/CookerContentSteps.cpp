// The cooker's content steps: components of a supplemental configuration
// with their generated component list, non-secured files and the main
// documents.  Each file becomes one entry of encrypted content, usually
// followed by an encrypted name block.
#include <sys/stat.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/ServVector.h"
#include "engine/package/CookerContext.h"
#include "engine/package/CookerSteps.h"
#include "engine/foundation/ListFile.h"
#include "engine/package/PackageOutput.h"
#include "engine/package/PermissionBlock.h"
#include "engine/package/PrivatePool.h"
#include "platform/LastError.h"
#include "platform/PlatformPath.h"

namespace {
// A directory of 248 characters plus the 7 of "Cfg.dgc" makes 255, which fits a 256-byte name
// block with room for the terminator.
constexpr size_t kComponentListDirMax = 248;
const char kComponentListName[] = "Cfg.dgc";

// The directory part of |text| with '\' turned into '/': everything up to
// and including the last '/'; a bare file name has no directory.
std::string directoryOf(const char* text) {
  // For example, "c:\docs\a.pdf" gives "c:/docs/", and "a.pdf" gives "".
  std::string path = text != nullptr ? text : "";
  for (char& ch : path) {
    if (ch == '\\') ch = '/';
  }
  size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

bool usableComponent(const std::string& path) {
  struct stat st;
  // Missing, non-regular and empty files fail this test. They are dropped from both the content
  // entries and the component list without any error.
  return ::stat(plat::nativePath(path).c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_size > 0;
}

// Writes one content entry: encrypted content, optional name block, trailer.
bool writeContentEntry(Cooker& c, uint32_t tag, const std::string& path, const char* name,
                       bool fixedNameBlock, int nameCode) {
  // nameSize stays 0 when no name is written, and the trailer records that.
  uint32_t written = 0, pad = 0, nameSize = 0;
  if (!cookerWriteEncryptedFile(c, path.c_str(), &written, &pad)) return false;
  if (name != nullptr) {
    // Components and non-secured files use the fixed 256-byte block; main documents use the sized
    // block, whose size the trailer receives.
    if (fixedNameBlock) {
      if (!cookerWriteNameBlock256(c, name, nameCode)) return false;
      nameSize = pkg::kNameBlockSize;
    } else if (!cookerWriteNameBlock(c, name, &nameSize, nameCode)) {
      return false;
    }
  }
  return cookerWriteTrailer(c, tag, pad, 1, nameSize, written);
}

// The generated component list, built in memory: the count, then one
// 256-byte record per component with its relative name.
bool writeComponentList(Cooker& c, const std::vector<std::string>& names) {
  // For example, 3 names need 4 + 3 × 256 = 772 bytes.
  size_t size = 4 + names.size() * pkg::kNameBlockSize;
  uint8_t* list = static_cast<uint8_t*>(pool_alloc(size));
  if (list == nullptr) return cookerFail(812, "heap error");
  le::storeU32(list, static_cast<uint32_t>(names.size()));
  for (size_t i = 0; i < names.size(); ++i) {
    // A name of 256 bytes or more is cut to its first 255.
    std::strncpy(reinterpret_cast<char*>(list + 4 + i * pkg::kNameBlockSize), names[i].c_str(),
                 pkg::kNameBlockSize - 1);
  }
  // Encrypted in chunks of 4,080 bytes like any content.
  uint32_t written = 0, pad = 0;
  bool ok = true;
  // For example, 20 names give 4 + 5,120 = 5,124 bytes, written as chunks of 4,080 and 1,044.
  // written sums the padded chunk sizes, and pad is overwritten on each pass, so only the last
  // chunk's padding reaches the trailer.
  for (size_t at = 0; ok && at < size; at += pkg::kChunkSize) {
    size_t chunk = size - at < static_cast<size_t>(pkg::kChunkSize) ? size - at : pkg::kChunkSize;
    uint32_t padded = 0;
    ok = cookerWriteEncrypted(c, list + at, chunk, &padded, 829);
    written += padded;
    pad = static_cast<uint32_t>(padded - chunk);
  }
  pool_free(list);
  if (!ok) return false;

  // Its name block holds the path the list file would have had: the
  // package's directory (at most 248 characters) and "Cfg.dgc".
  std::string packageDir = c.request.packageFile;
  for (char& ch : packageDir) {
    if (ch == '/') ch = '\\';
  }
  size_t backslash = packageDir.find_last_of('\\');
  packageDir = backslash == std::string::npos ? std::string() : packageDir.substr(0, backslash + 1);
  if (packageDir.size() > kComponentListDirMax) packageDir.resize(kComponentListDirMax);
  std::string listPath = packageDir + kComponentListName;
  if (!cookerWriteNameBlock256(c, listPath.c_str(), 853)) return false;
  return cookerWriteTrailer(c, pkg::kTagComponent, pad, 1, pkg::kNameBlockSize, written);
}
}  // namespace

bool stepComponents(Cooker& c) {
  // Without a supplemental configuration, the step succeeds and writes nothing.
  if (c.request.supplementalConfig == nullptr) return true;
  cookerReport(7, "entering components");
  // Component names are resolved against the directory of the input text.
  std::string directory = directoryOf(c.request.inputText);
  ListFile config;
  if (!config.open(c.request.supplementalConfig)) return cookerFail(628, nullptr);
  std::vector<std::string> components;
  std::string line;
  while (config.next(&line, ListFile::kListLine)) {
    std::string name = trimListLine(line, " \t\\/");
    if (name.empty()) continue;
    if (usableComponent(directory + name)) components.push_back(name);
  }
  // A read error is detected only after the loop, so nothing has been written for the
  // configuration when it fails.
  if (config.failed()) return cookerFail(655, nullptr);
  // Every usable component is written before the list. The list is written even when no component
  // is usable; it then holds only a count of 0.
  for (const std::string& name : components) {
    if (!writeContentEntry(c, pkg::kTagComponent, directory + name, name.c_str(), true, 745)) {
      return false;
    }
  }
  if (!writeComponentList(c, components)) return false;
  cookerReport(7, "exiting components");
  return true;
}

bool stepNonSecured(Cooker& c) {
  if (c.request.nonSecuredList == nullptr) return true;
  cookerReport(7, "entering non-secured files");
  const char* from = c.request.baseDir;
  // With no base directory, a single input file supplies its own directory. With several files the
  // empty base directory is kept, so names are used as they stand in the list.
  if (from == nullptr || *from == '\0') {
    bool several = c.request.inputText != nullptr && std::strchr(c.request.inputText, ';') != nullptr;
    from = several ? c.request.baseDir : c.request.inputText;
  }
  std::string directory = directoryOf(from);
  ListFile list;
  if (!list.open(c.request.nonSecuredList)) return cookerFail(920, nullptr);
  std::string line;
  while (list.next(&line, ListFile::kListLine)) {
    std::string name = trimListLine(line, " \t");
    if (name.empty()) continue;
    if (!writeContentEntry(c, pkg::kTagNonSecured, directory + name, name.c_str(), true, 992)) {
      return false;
    }
  }
  if (list.failed()) return cookerFail(954, nullptr);
  cookerReport(7, "exiting non-secured files");
  return true;
}

bool stepMainDocuments(Cooker& c) {
  cookerReport(7, "entering main doc (2)");
  bool listMode = c.request.inputListFile != nullptr;
  std::vector<std::string> files;
  if (listMode) {
    // List mode cannot work without a base directory, because the list's names are joined to it.
    if (c.request.baseDir == nullptr || *c.request.baseDir == '\0') {
      cookerReport(5, "kpackager_create::no base directory specified");
      return cookerFail(1240, "kpackager_create::no base directory specified");
    }
    ListFile list;
    if (!list.open(c.request.inputListFile)) return cookerFail(1255, nullptr);
    std::string line;
    while (list.next(&line, ListFile::kInputListLine)) {
      std::string name = trimListLine(line, " \t");
      if (!name.empty()) files.push_back(name);
    }
    if (list.failed()) return cookerFail(1262, nullptr);
  } else {
    ServVector* items = nullptr;
    if (serv_vectorInit(&items, 2, 0, 10, 10) != 0 || c.request.inputText == nullptr ||
        serv_tokenize(items, c.request.inputText, ';') != 1) {
      serv_vectorFree(items);
      cookerReport(5, "kpackager_create::error tokenizing input files");
      return cookerFail(1229, "kpackager_create::error tokenizing input files");
    }
    for (int i = 0; i < serv_vectorCount(items); ++i) {
      files.push_back(static_cast<const char*>(serv_vectorGet(items, i)));
    }
    serv_vectorFree(items);
  }

  std::string directory;
  if (listMode) {
    directory = c.request.baseDir;
  } else {
    // In text mode, the directory comes from the document-name field of the permission block, not
    // from the input text.
    directory = reinterpret_cast<const char*>(c.request.permissionBlock->bytes +
                                              pkg::perm::kDocumentName);
  }
  // A single file named directly is opened by the path as given and gets no name block.
  bool single = !listMode && files.size() == 1;
  // A separator is added only when one is missing, so "c:\docs" becomes "c:\docs\" while
  // "c:\docs\" stays as it is.
  if (!single && !directory.empty() && directory.back() != '\\' && directory.back() != '/') {
    directory += '\\';
  }
  for (const std::string& name : files) {
    if (single) {
      if (!writeContentEntry(c, pkg::kTagMainDocument, name, nullptr, false, 1336)) return false;
    } else {
      cookerReport(7, "add file %s", name.c_str());
      if (!writeContentEntry(c, pkg::kTagMainDocument, directory + name, name.c_str(), false,
                             1336)) {
        return false;
      }
    }
  }
  cookerReport(7, "exiting main doc");
  return true;
}
