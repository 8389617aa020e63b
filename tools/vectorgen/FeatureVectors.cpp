// The feature vectors: one package per feature of the format, written by the
// engine from fixed inputs in a scratch folder that stands for drive C.
#include <stdlib.h>
#include <time.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/foundation/SString.h"
#include "engine/foundation/ServText.h"
#include "engine/package/BuildRequest.h"
#include "engine/package/CSealEngine.h"
#include "engine/package/Cooker.h"
#include "engine/package/PackagerSettings.h"
#include "engine/package/PermissionBlock.h"
#include "engine/package/PrivatePool.h"
#include "engine/package/SupportedTypeQuery.h"
#include "platform/LastError.h"
#include "platform/PlatformPath.h"
#include "platform/automation/Automation.h"
#include "sealCOM/Packager.h"
#include "tools/vectorgen/FormatVectors.h"

namespace vectors {
namespace {

namespace fs = std::filesystem;

// A scratch folder mapped to drive C for the life of the object, holding
// the inputs every vector is made from.  Packages go to c:\out.
class Workspace {
 public:
  Workspace() {
    std::string pattern = plat::tempDir() + "corvane-vectors-XXXXXX";
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("cannot make a scratch folder");
    root_ = pattern;
    const char* drive = std::getenv("CORVANE_DRIVE_C");
    if (drive != nullptr) previousDrive_ = drive;
    setenv("CORVANE_DRIVE_C", root_.c_str(), 1);
    for (const char* dir : {"docs/notes", "docs/images", "out", "temp"})
      fs::create_directories(root_ + "/" + dir);
    writeInputs();
  }
  ~Workspace() {
    if (previousDrive_)
      setenv("CORVANE_DRIVE_C", previousDrive_->c_str(), 1);
    else
      unsetenv("CORVANE_DRIVE_C");
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }
  Workspace(const Workspace&) = delete;
  Workspace& operator=(const Workspace&) = delete;

  // The bytes of the file at |path| below the scratch folder ("out/x.qlx").
  Bytes read(const std::string& path) const {
    std::ifstream in(root_ + "/" + path, std::ios::binary);
    if (!in) throw std::runtime_error("no file " + path);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

 private:
  void write(const std::string& path, const std::string& bytes) {
    std::ofstream(root_ + "/" + path, std::ios::binary | std::ios::trunc) << bytes;
  }

  // Readable text of exactly |size| bytes.
  static std::string text(const std::string& name, size_t size) {
    std::string out;
    for (int line = 1; out.size() < size; ++line) {
      out += name + ", line " + std::to_string(line) +
             ": the quick brown fox jumps over the lazy dog.\n";
    }
    out.resize(size);
    return out;
  }

  // Bytes of every value, as a binary file has them.
  static std::string binary(uint32_t seed, size_t size) {
    std::string out(size, '\0');
    for (char& c : out) {
      seed = seed * 1103515245u + 12345u;
      c = static_cast<char>(seed >> 23);
    }
    return out;
  }

  void writeInputs() {
    write("docs/report.txt", text("report.txt", 190));
    write("docs/summary.txt", text("summary.txt", 300));
    write("docs/notes/minutes.txt", text("minutes.txt", 70));
    write("docs/style.css", text("style.css", 120));
    write("docs/images/logo.png", binary(7, 257));
    write("docs/readme.txt", text("readme.txt", 50));
    write("docs/licence.txt", text("licence.txt", 33));
    write("docs/open.bmp", binary(11, 90));
    write("docs/absorb.bmp", binary(13, 61));
    write("docs/edge-4080.txt", text("edge-4080.txt", 4080));
    write("docs/edge-4081.txt", text("edge-4081.txt", 4081));
    // List mode: names relative to the base folder, trimmed, blank lines
    // skipped.
    write("docs/inputs.lst", "report.txt\n  summary.txt  \n\nnotes\\minutes.txt\n");
    // Components: names relative to the input's folder; leading "\" and "/"
    // are dropped.
    write("docs/components.cfg", "style.css\n\\images\\logo.png\n");
    write("docs/nonsecured.lst", "readme.txt\nlicence.txt\n");
  }

  std::string root_;
  std::optional<std::string> previousDrive_;
};

struct Recipe {
  const char* file;  // the package's name in c:\out (and under vectors/)
  int keyIndex;
  std::function<void(CSealEngine&)> settings;
  const char* password = nullptr;
};

const char kReport[] = "c:\\docs\\report.txt";

std::string repeated(char c, size_t count) { return std::string(count, c); }

const std::vector<Recipe>& recipes() {
  static const std::vector<Recipe> list = {
      {"single-file.qlx", 0, [](CSealEngine& e) { e.setInputFile(kReport); }},
      {"multi-file.qlx", 1023,
       [](CSealEngine& e) {
         e.setInputFileBaseDir("c:\\docs");
         e.setInputFile("report.txt; notes\\minutes.txt ;summary.txt");
       }},
      {"list-mode.qlx", 321,
       [](CSealEngine& e) {
         e.setInputFileBaseDir("c:\\docs");
         e.setInputFileList("c:\\docs\\inputs.lst");
       }},
      {"components.qlx", 42,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setCpdConfigFile("c:\\docs\\components.cfg");
       }},
      {"non-secured-files.qlx", 555,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setNonSecuredFileConf("c:\\docs\\nonsecured.lst");
       }},
      {"password.qlx", 808,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setPassword("Vector#2030");
       },
       "Vector#2030"},
      {"every-permission.qlx", 137,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setOpenCount(5);
         e.setReadTime("1:30:15");
         e.setVestDate("3/1/2030");
         e.setShredAfterDate("12/31/2037");
         e.setEnablePrint(1);
         e.setSiteURL("http://www.example.com/docs");
         e.setVerifyCD(1);
         e.setMultiAbsorb(1);
         e.setKeepAfterAbsorb(1);
         e.setNoInstantOpen(1);
         e.SetEncryptOnly(1);
       }},
      {"site-bitmaps.qlx", 600,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setBitmap("c:\\docs\\open.bmp");
         e.setBitmap2("c:\\docs\\absorb.bmp");
         e.setSiteURL("www.example.com");
       }},
      {"minimum-version.qlx", 901,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setMinimumVer("3100");
       }},
      {"format-version-2600.qlx", 260,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setVersion("2.6.0.0");
       }},
      {"recipients.qlx", 256,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setRecipientId(
             "6f9619ff-8b86-d011-b42d-00cf4fc964ff;0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9;"
             "ffffffff-0000-1111-2222-333344445555");
       }},
      {"link-icon-15.qlx", 15,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setLinkIconTo("icons\\brand.ico");
       }},
      {"link-icon-16.qlx", 16,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setLinkIconTo("icons\\brand2.ico");
       }},
      {"link-icon-127.qlx", 127,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setLinkIconTo(("icons\\" + repeated('a', 117) + ".ico").c_str());
       }},
      {"access-id.qlx", 700,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setAccessIdPassPhrase("open sesame");
         e.setAccessIdActivateDate("3/5/2030 9:30:00");
         e.setAccessIdShredDate("12/31/2037 23:59:59");
         e.setAccessIdReadFor(30);
         e.setAccessIdSecurePrintable(1);
         e.setAccessIdAuthor("Ann Author");
         e.setAccessIdContactInfo("ann@example.com");
       }},
      {"access-id-minimal.qlx", 701,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setAccessIdPassPhrase("open sesame");
       }},
      {"disc-record.qlx", 444,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setRavelinShowOpenDialog(1);
         e.setRavelinAddToSPMDialog(1);
       }},
      // A self-running package differs only in its name: the engine
      // writes "exe-name.exe" for the "exe-name.qlx" it is asked for.
      {"exe-name.exe", 999,
       [](CSealEngine& e) {
         e.setInputFile(kReport);
         e.setPackageFile("c:\\out\\exe-name.qlx");
         e.setCreateExe(1);
       }},
      {"content-4080.qlx", 1008, [](CSealEngine& e) { e.setInputFile("c:\\docs\\edge-4080.txt"); }},
      {"content-4081.qlx", 1009, [](CSealEngine& e) { e.setInputFile("c:\\docs\\edge-4081.txt"); }},
  };
  return list;
}

// The fixed sources of the |n|th vector: its key index, a package GUID
// that names the vector's number, and a seed of its own.
CookerFixedSources fixedSources(int n, int keyIndex) {
  CookerFixedSources sources{};
  sources.keyIndex = keyIndex;
  char guid[48];
  std::snprintf(guid, sizeof guid, "6b1e2a9c-3f40-4d5e-9a7b-0000000000%02x", (n + 1) & 0xFF);
  serv_parseGuid(guid, sources.guid);
  sources.verificationSeed = static_cast<unsigned>(1000 + n);
  return sources;
}

Vector buildWithEngine(const Workspace& work, const Recipe& recipe) {
  CSealEngine engine;
  try {
    engine.setPackageFile((std::string("c:\\out\\") + recipe.file).c_str());
    recipe.settings(engine);
    engine.createHexaloomFile(false);
  } catch (const PackagerException& e) {
    throw std::runtime_error(std::string(recipe.file) + ": " + e.getMessage());
  }
  Vector v{Kind::kFeature, recipe.file, work.read(std::string("out/") + recipe.file), std::nullopt};
  if (recipe.password != nullptr) v.password = recipe.password;
  return v;
}

// A writer without a supported-type list (the build driver of the engine
// library refuses to build without one; a writer that asks no service
// passes the cooker an empty list): the cooker accepts the file whatever
// its type, and the list leaves no trace in the package.
Vector buildWithoutSupportedTypes(const Workspace& work, const char* file) {
  const char kInput[] = "c:\\docs\\summary.txt";
  const std::string package = std::string("c:\\out\\") + file;
  PackagerSettings settings;
  settings.inputFile = kInput;
  pool_start();
  auto* block = static_cast<PermissionBlock*>(pool_alloc(sizeof(PermissionBlock)));
  makePermissionBlock(settings, block);
  setPermissionDocumentName(block, kInput);
  const std::vector<SString> none;
  BuildRequest request;
  request.permissionBlock = block;
  request.inputText = kInput;
  request.packageFile = package.c_str();
  request.supportedTypes = &none;
  Cooker* cooker = cooker_create();
  bool cooked = false;
  if (cooker != nullptr) {
    cooker_setRequest(cooker, &request);
    cooked = cooker_cook(cooker);
    cooker_release(cooker);
  }
  pool_stop();
  if (!cooked) throw std::runtime_error(std::string(file) + ": " + plat::lastErrorText());
  return Vector{Kind::kFeature, file, work.read(std::string("out/") + file), std::nullopt};
}

// A package of the COM server: its Packager object, driven by member name
// as a script drives it, with the server's engine copy (in this process,
// so that the fixed sources reach its cooker).  Version 2.8.7.3, the
// limits and dates exactly as given, two files from one folder.
Vector buildWithServer(const Workspace& work, const char* file) {
  using automation::Date;
  automation::Ref<automation::Object> p = automation::make<sealcom::Packager>();
  p->call("AddFileToPackage", "c:\\docs\\report.txt");
  p->call("AddFileToPackage", "c:\\docs\\summary.txt");
  p->put("CRreadFor", 90);
  p->put("CRcanPrint", -1);
  p->put("CRcanCutPaste", 1);
  p->put("CRactivateDate", *Date::fromParts(2030, 3, 1, 9, 30, 0));
  p->put("CRshredDate", *Date::fromParts(2037, 12, 31, 23, 59, 59));
  p->call("AddRecipientIDToPackage", "6F9619FF-8B86-D011-B42D-00CF4FC964FF");
  p->put("CustomBitmapSiteURL", "http://www.example.com/docs");
  p->put("OutputFile", std::string("c:\\out\\") + file);
  if (!p->call("Package").toBool()) throw std::runtime_error(std::string(file) + ": Package failed");
  return Vector{Kind::kFeature, file, work.read(std::string("out/") + file), std::nullopt};
}

// Builds in UTC with a supported-type query of its own, and restores the
// time zone, the engine's own sources and its query however the builds
// end.  Instants in packages are local times made into file times: in UTC
// they depend on nothing but the dates given.
struct FixedBuilds {
  FixedBuilds() {
    if (const char* zone = std::getenv("TZ")) previousZone = zone;
    setenv("TZ", "UTC", 1);
    tzset();
    previous = setSupportedTypeQuery([] {
      return std::vector<SString>{SString("txt"), SString("pdf")};
    });
  }
  ~FixedBuilds() {
    cooker_setFixedSources(nullptr);
    setSupportedTypeQuery(previous);
    if (previousZone)
      setenv("TZ", previousZone->c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }
  std::optional<std::string> previousZone;
  SupportedTypeQuery previous;
};

}  // namespace

std::vector<Vector> makeFeatureVectors() {
  Workspace work;
  FixedBuilds fixed;
  std::vector<Vector> out;
  int n = 0;
  for (const Recipe& recipe : recipes()) {
    const CookerFixedSources sources = fixedSources(n++, recipe.keyIndex);
    cooker_setFixedSources(&sources);
    out.push_back(buildWithEngine(work, recipe));
  }
  const CookerFixedSources sources = fixedSources(n, 77);
  cooker_setFixedSources(&sources);
  out.push_back(buildWithoutSupportedTypes(work, "empty-supported-types.qlx"));
  const CookerFixedSources serverSources = fixedSources(n + 1, 873);
  cooker_setFixedSources(&serverSources);
  out.push_back(buildWithServer(work, "com-server.qlx"));

  // The key-text rule keeps 7 bits of each pair of password characters, so
  // a password that differs only in bits it drops opens the package too.
  for (const Vector& v : std::vector<Vector>(out)) {
    if (v.file == "password.qlx") {
      out.push_back(Vector{Kind::kFeature, "password-equivalent.qlx", v.bytes, "Vector#2031"});
    }
  }
  return out;
}

std::vector<Vector> makeFormatVectors() {
  std::vector<Vector> all = makeFeatureVectors();
  std::vector<Vector> failures = makeFailureVectors(all);
  all.insert(all.end(), failures.begin(), failures.end());
  return all;
}

const char* kindFolder(Kind kind) { return kind == Kind::kFeature ? "features" : "failures"; }

}  // namespace vectors
