// Fuzz target: the list files of a job (the input list, the supplemental
// configuration and the non-secured list), read by the foundation's
// SFile::ReadLine, by the foundation's ListFile and by the engine itself.
//
// The first input byte chooses how the rest, written to a scratch file, is
// used: bits 0-1 the engine setting that names it (0 and 3 the input list,
// 1 the supplemental configuration, 2 the non-secured list), bit 2 whether
// the package is then built, bits 3-5 the line limit for ReadLine.  The
// names point into a scratch folder of a few files; inputs whose text holds
// ".." are not handed to the engine, so that no name leaves that folder.
// The supported file types come from the harness, not from a service.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/foundation/SFile.h"
#include "engine/package/CSealEngine.h"
#include "engine/foundation/ListFile.h"
#include "engine/package/SupportedTypeQuery.h"
#include "platform/fuzz/FuzzScratch.h"

namespace {

constexpr int kLimits[] = {2, 3, 16, 80, 256, 1024, 4096, -1};

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "list_file: %s\n", what);
  std::abort();
}

std::string filesDir() { return fuzz::scratchDir() + "/files"; }

// Every call that answers a line must have moved on in the file, and no
// line may be longer than the limit allows.
void readWithSFile(const std::string& path, int limit) {
  const size_t most = limit < 0 ? SIZE_MAX : static_cast<size_t>(limit - 1);
  for (const char* terminator : {static_cast<const char*>(nullptr), "\n", "\r\n", "|;"}) {
    SFile file;
    file.Open(path.c_str(), SFile::kRead);
    int64_t at = 0;
    SString line;
    while (file.ReadLine(line, terminator, limit) >= 0) {
      const int64_t now = file.Seek(0, 1);
      require(now > at, "SFile::ReadLine answered a line without moving on");
      require(static_cast<size_t>(line.GetLength()) <= most, "SFile::ReadLine gave a line over the limit");
      at = now;
    }
  }
  SFile file;
  file.Open(path.c_str(), SFile::kRead);
  SString found;
  (void)file.FindStringInFile(".txt", found);
}

void readWithListFile(const std::string& path) {
  for (const size_t limit : {ListFile::kListLine, ListFile::kInputListLine}) {
    ListFile list;
    require(list.open(path.c_str()), "ListFile cannot open the scratch file");
    std::string line;
    while (list.next(&line, limit)) {
      require(line.size() <= limit, "ListFile gave a line over the limit");
      require(line.find_first_of("\r\n") == std::string::npos,
              "ListFile gave a line holding a line end");
      (void)trimListLine(line, " \t");
      (void)trimListLine(line, " \t\\/");
    }
  }
}

// The engine's own reading: validation, then (when asked) the build.
void readWithEngine(const std::string& path, int setting, bool build) {
  CSealEngine engine;
  engine.setLogLevel(0);
  const std::string document = filesDir() + "/doc.txt";
  switch (setting) {
    case 1:
      engine.setInputFile(document.c_str());
      engine.setCpdConfigFile(path.c_str());
      break;
    case 2:
      engine.setInputFile(document.c_str());
      engine.setNonSecuredFileConf(path.c_str());
      break;
    default:
      engine.setInputFileBaseDir(filesDir().c_str());
      engine.setInputFileList(path.c_str());
      break;
  }
  engine.setPackageFile((fuzz::scratchDir() + "/out.qlx").c_str());
  try {
    engine.Validate();
    if (build) engine.createHexaloomFile(false);
  } catch (const PackagerException&) {
  }
}

void makeFile(const std::string& name, const std::string& content) {
  fuzz::writeScratchFile("files/" + name, content.data(), content.size());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::mapDriveCToScratch();
  std::filesystem::create_directories(filesDir() + "/sub");
  makeFile("doc.txt", "the main document\n");
  makeFile("a.txt", "alpha\n");
  makeFile("b.pdf", "%PDF-1.4 beta\n");
  makeFile("empty.txt", "");
  makeFile("refused.exe", "MZ\n");
  makeFile("sub/c.txt", "gamma\n");
  setSupportedTypeQuery([] { return std::vector<SString>{SString("pdf"), SString("txt")}; });
  static CSealEngine* const keeper = new CSealEngine();  // keeps the engine log open
  keeper->setLogLevel(0);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1 || size > 16384) return -1;
  const uint8_t control = data[0];
  const std::string path = fuzz::writeScratchFile("list", data + 1, size - 1);

  readWithSFile(path, kLimits[(control >> 3) & 7]);
  readWithListFile(path);

  const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (text.find("..") == std::string::npos) readWithEngine(path, control & 3, (control & 4) != 0);
  return 0;
}
