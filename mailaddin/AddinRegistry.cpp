// The add-in's registry values (see AddinRegistry.h).
#include "mailaddin/AddinRegistry.h"

#include "common/Components/CvShared/CvGlobal.h"
#include "platform/registry/RegKey.h"

namespace hxlolpi {
namespace {

// Answers |fallback| when the key cannot be opened or the value cannot be read, so callers cannot
// tell a missing value from a stored one that equals the fallback.
plat::DWORD readDword(plat::HKEY root, const std::string& key, const char* name, plat::DWORD fallback) {
  plat::RegKey k;
  plat::DWORD value = fallback;
  if (k.open(root, key) != plat::ERROR_SUCCESS || k.queryDword(name, &value) != plat::ERROR_SUCCESS)
    return fallback;
  return value;
}

// Both steps must succeed. A failure is logged with the value and key names, and the caller gets
// false.
bool writeDword(plat::HKEY root, const std::string& key, const char* name, plat::DWORD value) {
  plat::RegKey k;
  const bool ok = k.create(root, key) == plat::ERROR_SUCCESS &&
                  k.setDword(name, value) == plat::ERROR_SUCCESS;
  if (!ok) cv::WriteLog(std::string("ERROR: cannot write ") + name + " under " + key);
  return ok;
}

}  // namespace

std::string editorKey(const std::string& officeVersion) {
  // The version string is spliced between the fixed parts, so "11.0" lands as the fourth path
  // element.
  return "Software\\Microsoft\\Office\\" + officeVersion + "\\Outlook\\Options\\Mail";
}

// Any failure to open the key or read the value gives "".
std::string installDir() {
  plat::RegKey k;
  std::string dir;
  if (k.open(plat::HKEY_LOCAL_MACHINE, kQuillmereKey) != plat::ERROR_SUCCESS ||
      k.queryString("InstallDir", &dir) != plat::ERROR_SUCCESS)
    return std::string();
  return dir;
}

// Unlike writeDword, a failure here is not logged.
bool setFileToPackage(const std::string& path) {
  plat::RegKey k;
  return k.create(plat::HKEY_LOCAL_MACHINE, kQuillmereKey) == plat::ERROR_SUCCESS &&
         k.setString("OutlookFileToPackage", path) == plat::ERROR_SUCCESS;
}

// A missing value counts as off, because the fallback is 0.
bool emailDnd() { return readDword(plat::HKEY_LOCAL_MACHINE, kPluginKey, "Outlook2kEmailDND", 0) != 0; }

bool setEmailDnd(bool on) {
  return writeDword(plat::HKEY_LOCAL_MACHINE, kPluginKey, "Outlook2kEmailDND", on ? 1 : 0);
}

bool secureBodyFeature() {
  // A missing value counts as on, because the fallback is 1.
  return readDword(plat::HKEY_LOCAL_MACHINE, kPluginKey, "SecureBodyFeature", 1) != 0;
}

bool wordIsEditor(const std::string& officeVersion) {
  // Only bit 0 is tested: a stored 3 answers true, 2 answers false.
  return (readDword(plat::HKEY_CURRENT_USER, editorKey(officeVersion), "EditorPreference", 0) &
          kWordEditorBit) != 0;
}

// Replaces the whole value with kEditorWithoutWord, clearing every other bit it had.
bool switchWordOff(const std::string& officeVersion) {
  return writeDword(plat::HKEY_CURRENT_USER, editorKey(officeVersion), "EditorPreference",
                    kEditorWithoutWord);
}

}  // namespace hxlolpi
