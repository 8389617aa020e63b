// The server's test fixture: a registry store of its own with libsealCOM.so
// registered in it through the library's own DllRegisterServer (real
// dlopen), drives C and D mapped to scratch folders, and helpers that write
// input files and read packages back with the project's package reader.
#pragma once

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "tools/packreader/PackageReader.h"

namespace testsupport {

inline const char* const kSealComLibrary = CORVANE_SEALCOM_COMPONENT;
inline const char* const kPackagerClsid = "{CF509497-C116-430B-B9B5-EFFC67F84469}";
inline const char* const kSealComLibid = "{0F9FFDD1-581E-40E7-ABD6-FECC2288848B}";
inline const char* const kIPackagerIid = "{3940A6D6-F897-41B5-9387-A9864A5ED952}";

// A value under HKEY_CLASSES_ROOT: "<no key>", "<no value>" or the text.
inline std::string classesValue(const std::string& path, const std::string& name = "") {
  plat::RegKey key;
  std::string text;
  if (key.open(plat::HKEY_CLASSES_ROOT, path) != plat::ERROR_SUCCESS) return "<no key>";
  if (key.queryString(name, &text) != plat::ERROR_SUCCESS) return "<no value>";
  return text;
}

inline std::string readNative(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The local time zone (TZ) for the life of the object.  Tests write zones
// out in full ("EST5EDT,M3.2.0,M11.1.0") so that no zone database is needed.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    if (const char* was = getenv("TZ")) previous_ = was;
    setenv("TZ", zone, 1);
    tzset();
  }
  ~LocalZone() {
    if (previous_) setenv("TZ", previous_->c_str(), 1);
    else unsetenv("TZ");
    tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;

 private:
  std::optional<std::string> previous_;
};

class SealComTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(callEntryPoint(kSealComLibrary, "DllRegisterServer"), automation::S_OK);
    for (char drive : {'C', 'D'}) {
      const std::string root = registry_.dir() + "/drive-" + drive;
      std::filesystem::create_directories(root);
      setenv((std::string("CORVANE_DRIVE_") + drive).c_str(), root.c_str(), 1);
    }
  }
  void TearDown() override {
    automation::FreeUnusedLibraries();
    unsetenv("CORVANE_DRIVE_C");
    unsetenv("CORVANE_DRIVE_D");
  }

  static automation::Ref<automation::Object> newPackager() {
    return automation::CreateObject("sealCOM.Packager");
  }

  // The native path of a Windows-form path on drive C or D ("c:\a\x.doc").
  std::string native(const std::string& windowsPath) const {
    std::string rest = windowsPath.substr(2);
    for (char& c : rest) c = c == '\\' ? '/' : c;
    const char drive = static_cast<char>(std::toupper(static_cast<unsigned char>(windowsPath[0])));
    return registry_.dir() + "/drive-" + drive + rest;
  }

  // Writes |bytes| to the file that |windowsPath| names.
  void writeFile(const std::string& windowsPath, const std::string& bytes) const {
    const std::string path = native(windowsPath);
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
  }

  bool exists(const std::string& windowsPath) const {
    return std::filesystem::exists(native(windowsPath));
  }

  // The package that |windowsPath| names, read and checked by the reader.
  PackageReader readPackage(const std::string& windowsPath,
                            const std::optional<std::string>& password = std::nullopt) const {
    PackageReader reader = PackageReader::open(native(windowsPath), password);
    reader.verify();
    EXPECT_EQ(reader.formatVersionText(), "2.8.7.3");
    EXPECT_EQ(reader.formatVersion(), 2873u);
    return reader;
  }

  static std::string content(const PackageReader& reader, const PackageEntry& entry) {
    std::ostringstream out;
    reader.extractContent(entry, out);
    return out.str();
  }

  // Every main document as (name, content), in package order.
  static std::vector<std::pair<std::string, std::string>> documents(const PackageReader& reader) {
    std::vector<std::pair<std::string, std::string>> out;
    for (const PackageEntry* entry : reader.entriesWithTag(pkg::kTagMainDocument)) {
      out.emplace_back(entry->hasName ? entry->name : "", content(reader, *entry));
    }
    return out;
  }

  testsupport::TempRegistry registry_;
};

}  // namespace testsupport
