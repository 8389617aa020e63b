// Tests of the registry calls over a real store file.
#include "platform/registry/Registry.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <string>
#include <vector>

#include "platform/registry/RegKey.h"
#include "platform/registry/tests/support/TempRegistry.h"

using namespace plat;

namespace {

// Fixture for tests that go through the registry calls and RegKey.
class RegistryTest : public ::testing::Test {
 protected:
  // Constructed before each test and destroyed after it; dir() names a folder that tests write
  // store and other files into.
  testsupport::TempRegistry temp;
};

// Uses EXPECT rather than ASSERT because it returns a value; on failure the error is recorded and
// an empty list is returned.
std::vector<std::string> subKeys(HKEY parent, const std::string& path) {
  RegKey key;
  std::vector<std::string> names;
  EXPECT_EQ(key.open(parent, path), ERROR_SUCCESS) << path;
  EXPECT_EQ(key.subKeyNames(&names), ERROR_SUCCESS);
  return names;
}

TEST_F(RegistryTest, CreateSetQueryAndEnumerate) {
  HKEY key;
  DWORD disposition = 0;
  // The trailing backslash is dropped by path splitting, so this creates four nested keys and
  // answers REG_CREATED_NEW_KEY.
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Packager\\Version\\", 0,
                           nullptr, REG_OPTION_NON_VOLATILE, KEY_ALL_ACCESS, nullptr, &key,
                           &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);

  // sizeof counts the literal's NUL, so the value is 8 bytes.
  const BYTE text[] = "3.2.4.4";
  const DWORD number = 0x01020304;
  const BYTE blob[] = {0, 1, 2, 0xFF};
  // sizeof is 6: a, NUL, b, c, NUL and the literal's own NUL, which ends the list.
  const BYTE multi[] = "a\0bc\0";
  ASSERT_EQ(RegSetValueEx(key, "Version", 0, REG_SZ, text, sizeof text), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Count", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4),
            ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Blob", 0, REG_BINARY, blob, sizeof blob), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Paths", 0, REG_MULTI_SZ, multi, sizeof multi), ERROR_SUCCESS);
  ASSERT_EQ(RegSetValueEx(key, "Home", 0, REG_EXPAND_SZ, text, sizeof text), ERROR_SUCCESS);
  // A null name sets the unnamed value; a size of 4 stores "3.2." with no NUL.
  ASSERT_EQ(RegSetValueEx(key, nullptr, 0, REG_SZ, text, 4), ERROR_SUCCESS);
  ASSERT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  // The handle is no longer valid once closed, so a second close is refused.
  EXPECT_EQ(RegCloseKey(key), ERROR_INVALID_HANDLE);

  // Every name is written in a different case and the path has no trailing backslash, yet it
  // reaches the same key.
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "software\\CORVANE\\corvane packager\\version", 0,
                         KEY_READ, &key),
            ERROR_SUCCESS);
  BYTE buffer[64];
  DWORD type = 0, size = sizeof buffer;
  ASSERT_EQ(RegQueryValueEx(key, "version", nullptr, &type, buffer, &size), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_SZ);
  // The size written back is 8, the NUL included.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), std::string("3.2.4.4", 8));
  size = sizeof buffer;
  // An empty name reaches the value set with a null name.
  ASSERT_EQ(RegQueryValueEx(key, "", nullptr, &type, buffer, &size), ERROR_SUCCESS);
  // The 4 stored bytes come back as they are, without a terminator added.
  EXPECT_EQ(std::string(reinterpret_cast<char*>(buffer), size), "3.2.");

  // Values come in the order of their names, without regard to case.
  std::vector<std::pair<std::string, DWORD>> seen;
  // cch and size are reset on every pass because each call overwrites them with the lengths it
  // used.
  for (DWORD i = 0;; ++i) {
    char name[32];
    DWORD cch = sizeof name;
    size = sizeof buffer;
    LONG rc = RegEnumValue(key, i, name, &cch, nullptr, &type, buffer, &size);
    if (rc == ERROR_NO_MORE_ITEMS) break;
    ASSERT_EQ(rc, ERROR_SUCCESS);
    // cch reports the name's length without its NUL.
    EXPECT_EQ(cch, strlen(name));
    seen.emplace_back(name, type);
  }
  // The unnamed value sorts first, and the other names sort without regard to case.
  std::vector<std::pair<std::string, DWORD>> expected = {
      {"", REG_SZ},           {"Blob", REG_BINARY}, {"Count", REG_DWORD},
      {"Home", REG_EXPAND_SZ}, {"Paths", REG_MULTI_SZ}, {"Version", REG_SZ}};
  EXPECT_EQ(seen, expected);

  // subKeys starts at 9 so the check shows that the call overwrote it.
  DWORD subKeys = 9, values = 0, maxName = 0, maxData = 0;
  ASSERT_EQ(RegQueryInfoKey(key, nullptr, nullptr, nullptr, &subKeys, nullptr, nullptr, &values,
                            &maxName, &maxData, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(subKeys, 0u);
  EXPECT_EQ(values, 6u);
  EXPECT_EQ(maxName, 7u);
  EXPECT_EQ(maxData, 8u);
  RegCloseKey(key);

  RegKey typed;
  ASSERT_EQ(typed.open(HKEY_CURRENT_USER, "Software\\Corvane\\Corvane Packager\\Version"),
            ERROR_SUCCESS);
  std::string s;
  DWORD d = 0;
  std::vector<std::string> list;
  EXPECT_EQ(typed.queryString("VERSION", &s), ERROR_SUCCESS);
  EXPECT_EQ(s, "3.2.4.4");
  EXPECT_EQ(typed.queryDword("count", &d), ERROR_SUCCESS);
  EXPECT_EQ(d, number);
  EXPECT_EQ(typed.queryMultiString("paths", &list), ERROR_SUCCESS);
  EXPECT_EQ(list, (std::vector<std::string>{"a", "bc"}));
  // Reading string data as a DWORD is refused rather than converted.
  EXPECT_EQ(typed.queryDword("Version", &d), ERROR_INVALID_PARAMETER);
  EXPECT_EQ(typed.queryString("Missing", &s), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, KeyNamesMatchWithoutCaseAndKeepTheirFirstSpelling) {
  RegKey key;
  DWORD disposition = 0;
  ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, "SOFTWARE\\MixedCase\\Child", KEY_ALL_ACCESS, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_CREATED_NEW_KEY);
  // The same path in another case opens the key that exists, so no second key is made.
  ASSERT_EQ(key.create(HKEY_LOCAL_MACHINE, "software\\MIXEDCASE\\child", KEY_ALL_ACCESS, &disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(disposition, REG_OPENED_EXISTING_KEY);
  // Listing gives the spelling used when the key was first created, not the later one.
  EXPECT_EQ(subKeys(HKEY_LOCAL_MACHINE, "Software"), std::vector<std::string>{"MixedCase"});
  EXPECT_EQ(subKeys(HKEY_LOCAL_MACHINE, "SOFTWARE\\mixedcase"), std::vector<std::string>{"Child"});

  ASSERT_EQ(key.setString("ValueName", "one"), ERROR_SUCCESS);
  // Writing a name in a different case replaces the data but keeps the name as first written.
  ASSERT_EQ(key.setString("VALUENAME", "two"), ERROR_SUCCESS);
  std::vector<std::string> names;
  ASSERT_EQ(key.valueNames(&names), ERROR_SUCCESS);
  EXPECT_EQ(names, std::vector<std::string>{"ValueName"});
  std::string s;
  EXPECT_EQ(key.queryString("valuename", &s), ERROR_SUCCESS);
  EXPECT_EQ(s, "two");

  // The roots are separate trees.
  RegKey other;
  // The same path under another root is not found.
  EXPECT_EQ(other.open(HKEY_CURRENT_USER, "Software\\MixedCase"), ERROR_FILE_NOT_FOUND);
}

TEST_F(RegistryTest, QueryAnswersMoreDataWithTheNeededSize) {
  RegKey key;
  ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Sizes"), ERROR_SUCCESS);
  std::string long_text(1500, 'x');
  ASSERT_EQ(key.setString("Long", long_text), ERROR_SUCCESS);

  // Filled with 0xEE so the check below can see whether anything was written.
  std::vector<BYTE> buffer(1024, 0xEE);
  DWORD type = 0, size = 1024;
  EXPECT_EQ(RegQueryValueEx(key.handle(), "Long", nullptr, &type, buffer.data(), &size),
            ERROR_MORE_DATA);
  // 1500 characters plus the terminating NUL.
  EXPECT_EQ(size, 1501u);
  EXPECT_EQ(type, REG_SZ);
  EXPECT_EQ(buffer[0], 0xEE) << "nothing is copied into a buffer that is too small";

  size = 0;
  // With no data buffer the call succeeds and answers only the size.
  EXPECT_EQ(RegQueryValueEx(key.handle(), "Long", nullptr, nullptr, nullptr, &size), ERROR_SUCCESS);
  EXPECT_EQ(size, 1501u);

  buffer.resize(size);
  EXPECT_EQ(RegQueryValueEx(key.handle(), "Long", nullptr, &type, buffer.data(), &size),
            ERROR_SUCCESS);
  // The final NUL is left out of the comparison.
  EXPECT_EQ(std::string(buffer.begin(), buffer.end() - 1), long_text);

  // Names in enumeration answer the same way.
  ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Software\\Sizes\\A rather long subkey name"), ERROR_SUCCESS);
  RegKey parent;
  ASSERT_EQ(parent.open(HKEY_CURRENT_USER, "Software\\Sizes"), ERROR_SUCCESS);
  char small[8];
  DWORD cch = sizeof small;
  EXPECT_EQ(RegEnumKeyEx(parent.handle(), 0, small, &cch, nullptr, nullptr, nullptr, nullptr),
            ERROR_MORE_DATA);
  // 25 is the length of "A rather long subkey name", which does not fit in 8.
  EXPECT_EQ(cch, 25u);
}

TEST_F(RegistryTest, LargeValuesAndOddNamesAreStoredExactly) {
  // A 1 MiB pattern that never settles into a short repeat, so any misplaced chunk would show.
  std::vector<BYTE> big(1 << 20);
  for (std::size_t i = 0; i < big.size(); ++i) big[i] = static_cast<BYTE>(i * 7 + (i >> 11));
  // Names with quotes, separators, percent signs, query-like text, control bytes and bytes that
  // are not UTF-8 must all round-trip byte for byte.
  const std::vector<std::string> oddNames = {
      "with space",  "quote's \"double\"", "percent %PATH% and semicolon;", "slash/and\\backslash",
      "ümlaut ß 日本語 🙂", "\x01\x02\x7f control", "' OR 1=1; DROP TABLE keys; --", "\xff\xfe invalid utf-8",
  };
  RegKey key;
  ASSERT_EQ(key.create(HKEY_CURRENT_USER, "Odd \"keys\"\\ümlaut 日本\\'quoted';%x%"), ERROR_SUCCESS);
  ASSERT_EQ(key.setBinary("Big", big), ERROR_SUCCESS);
  for (const std::string& name : oddNames) ASSERT_EQ(key.setString(name, name), ERROR_SUCCESS) << name;
  // Closed before the store is closed so that no handle is open across the reconnect.
  key.close();

  closeRegistryStore();  // read back through a new connection
  // Only A-Z are folded, so the non-ASCII parts must match exactly while the ASCII parts may
  // change case.
  ASSERT_EQ(key.open(HKEY_CURRENT_USER, "odd \"KEYS\"\\ümlaut 日本\\'QUOTED';%X%"), ERROR_SUCCESS);
  DWORD type = 0;
  RegBytes data;
  ASSERT_EQ(key.queryValue("big", &type, &data), ERROR_SUCCESS);
  EXPECT_EQ(type, REG_BINARY);
  EXPECT_TRUE(data == big);
  for (const std::string& name : oddNames) {
    std::string s;
    EXPECT_EQ(key.queryString(name, &s), ERROR_SUCCESS) << name;
    EXPECT_EQ(s, name);
  }
  std::vector<std::string> names;
  ASSERT_EQ(key.valueNames(&names), ERROR_SUCCESS);
  // One more than the odd names, for the Big value.
  EXPECT_EQ(names.size(), oddNames.size() + 1);
  // Only the first level below the key is listed, with its spelling as written.
  EXPECT_EQ(subKeys(HKEY_CURRENT_USER, "ODD \"KEYS\""), std::vector<std::string>{"ümlaut 日本"});
}

TEST_F(RegistryTest, DeleteKeyRefusesSubkeysAndDeleteTreeRemovesEverything) {
  RegKey leaf, other;
  ASSERT_EQ(leaf.create(HKEY_CLASSES_ROOT, "Top\\Middle\\Leaf"), ERROR_SUCCESS);
  ASSERT_EQ(leaf.setString("v", "1"), ERROR_SUCCESS);
  ASSERT_EQ(other.create(HKEY_CLASSES_ROOT, "Top\\Middle\\Other\\Deep\\Deeper"), ERROR_SUCCESS);
  ASSERT_EQ(other.setDword("n", 5), ERROR_SUCCESS);
  // Reuses other for a sibling whose name starts with Top, to show that deletion matches whole
  // names.
  ASSERT_EQ(other.create(HKEY_CLASSES_ROOT, "Topping"), ERROR_SUCCESS);

  // Middle still has Leaf and Other below it, so a plain delete is refused.
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Top\\Middle"), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "top\\middle\\LEAF"), ERROR_SUCCESS);
  std::string s;
  EXPECT_EQ(leaf.queryString("v", &s), ERROR_KEY_DELETED) << "an open handle sees the deletion";
  EXPECT_EQ(leaf.setString("v", "2"), ERROR_KEY_DELETED);
  // Once deleted, the path is simply not found.
  EXPECT_EQ(RegDeleteKey(HKEY_CLASSES_ROOT, "Top\\Middle\\Leaf"), ERROR_FILE_NOT_FOUND);

  // A new key with the old name is a different key for the old handle.
  RegKey again;
  ASSERT_EQ(again.create(HKEY_CLASSES_ROOT, "Top\\Middle\\Leaf"), ERROR_SUCCESS);
  // The old handle still holds the deleted key's id, which is not given to the new key, so it
  // keeps answering ERROR_KEY_DELETED.
  EXPECT_EQ(leaf.queryString("v", &s), ERROR_KEY_DELETED);

  // Matched without case; removes Top with every key and value below it, down to Deeper.
  EXPECT_EQ(RegDeleteTree(HKEY_CLASSES_ROOT, "TOP"), ERROR_SUCCESS);
  RegKey gone;
  EXPECT_EQ(gone.open(HKEY_CLASSES_ROOT, "Top"), ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(gone.open(HKEY_CLASSES_ROOT, "Top\\Middle\\Other\\Deep\\Deeper"), ERROR_FILE_NOT_FOUND);
  // An empty path opens the root itself; Topping survives because TOP matched only the whole name
  // Top.
  EXPECT_EQ(subKeys(HKEY_CLASSES_ROOT, ""), std::vector<std::string>{"Topping"});

  // Without a subkey name the tree call empties the key and keeps it.
  RegKey keep;
  ASSERT_EQ(keep.create(HKEY_CLASSES_ROOT, "Topping\\A\\B"), ERROR_SUCCESS);
  // Replaces the handle to B with one to Topping that allows writing and deleting.
  ASSERT_EQ(keep.open(HKEY_CLASSES_ROOT, "Topping", KEY_ALL_ACCESS), ERROR_SUCCESS);
  ASSERT_EQ(keep.setString("x", "y"), ERROR_SUCCESS);
  // Removes A, A\B and the value x while Topping itself stays.
  EXPECT_EQ(keep.deleteTree(""), ERROR_SUCCESS);
  std::vector<std::string> names;
  EXPECT_EQ(keep.subKeyNames(&names), ERROR_SUCCESS);
  EXPECT_TRUE(names.empty());
  EXPECT_EQ(keep.valueNames(&names), ERROR_SUCCESS);
  EXPECT_TRUE(names.empty());
}

TEST_F(RegistryTest, ErrorsAnswerThePlatformCodes) {
  HKEY key;
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "No\\Such\\Key", 0, KEY_READ, &key), ERROR_FILE_NOT_FOUND);
  // A leading backslash makes an empty first name, which path splitting refuses.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "\\Leading", 0, KEY_READ, &key), ERROR_BAD_PATHNAME);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Double\\\\Separator", 0, KEY_READ, &key),
            ERROR_BAD_PATHNAME);
  // 0x1234 is neither a predefined root nor a key opened in this process.
  EXPECT_EQ(RegOpenKeyEx(HKEY{0x1234}, "x", 0, KEY_READ, &key), ERROR_INVALID_HANDLE);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "x", 0, KEY_READ, nullptr), ERROR_INVALID_PARAMETER);

  ASSERT_EQ(RegCreateKey(HKEY_CURRENT_USER, "Software\\Errors", &key), ERROR_SUCCESS);
  RegCloseKey(key);
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Errors", 0, KEY_READ, &key), ERROR_SUCCESS);
  const BYTE one[] = "1";
  // KEY_READ (0x20019) lacks the KEY_SET_VALUE bit, so writes are refused before the store is
  // touched.
  EXPECT_EQ(RegSetValueEx(key, "v", 0, REG_SZ, one, 2), ERROR_ACCESS_DENIED);
  EXPECT_EQ(RegDeleteValue(key, "v"), ERROR_ACCESS_DENIED);
  HKEY child;
  // KEY_READ also lacks KEY_CREATE_SUB_KEY.
  EXPECT_EQ(RegCreateKey(key, "Child", &child), ERROR_ACCESS_DENIED);
  char name[16];
  DWORD cch = sizeof name;
  // KEY_READ has KEY_ENUMERATE_SUB_KEYS, and the key has no subkeys, so even index 0 is past the
  // end.
  EXPECT_EQ(RegEnumKeyEx(key, 0, name, &cch, nullptr, nullptr, nullptr, nullptr), ERROR_NO_MORE_ITEMS);
  DWORD size = 0;
  EXPECT_EQ(RegQueryValueEx(key, "v", nullptr, nullptr, nullptr, &size), ERROR_FILE_NOT_FOUND);
  RegCloseKey(key);

  RegKey write;
  // KEY_WRITE (0x20006) grants setting values and creating subkeys.
  ASSERT_EQ(write.open(HKEY_CURRENT_USER, "Software\\Errors", KEY_WRITE), ERROR_SUCCESS);
  // With write access the missing value answers not found rather than access denied.
  EXPECT_EQ(write.deleteValue("v"), ERROR_FILE_NOT_FOUND);
  // An empty subkey path would name the root itself, which a plain delete refuses.
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, ""), ERROR_BAD_PATHNAME);
}

TEST_F(RegistryTest, StoreFileIsPrivateAndAForeignFileIsRefused) {
  // The default location under XDG_DATA_HOME, with its folders made 0700.
  std::string dataHome = temp.dir() + "/data";
  // Clears the store-path override so that the default location is used.
  unsetenv("CORVANE_REGISTRY");
  setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
  EXPECT_EQ(registryStorePath(), dataHome + "/corvane/registry.db");
  // Drops the open connection so the next call opens the store at the new path.
  closeRegistryStore();
  RegKey key;
  EXPECT_EQ(key.create(HKEY_CURRENT_USER, "Software\\X"), ERROR_SUCCESS);
  struct stat st {};
  ASSERT_EQ(stat((dataHome + "/corvane").c_str(), &st), 0);
  // The folder is private to its owner (0700), and the store file below it is too (0600).
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  ASSERT_EQ(stat((dataHome + "/corvane/registry.db").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  unsetenv("XDG_DATA_HOME");

  std::string foreign = temp.dir() + "/foreign.db";
  std::ofstream(foreign) << "this is not a database, it is a long enough text file to be read";
  setenv("CORVANE_REGISTRY", foreign.c_str(), 1);
  closeRegistryStore();
  // An existing file that is not a database is refused with ERROR_BADDB.
  EXPECT_EQ(key.create(HKEY_CURRENT_USER, "Software\\X"), ERROR_BADDB);
  setenv("CORVANE_REGISTRY", (temp.dir() + "/no-folder-here/sub/x.db").c_str(), 1);
  closeRegistryStore();
  // The missing folders on the path are created before the store is opened.
  EXPECT_EQ(key.create(HKEY_CURRENT_USER, "Software\\X"), ERROR_SUCCESS) << "folders are made";
  setenv("CORVANE_REGISTRY", (foreign + "/under-a-file.db").c_str(), 1);
  closeRegistryStore();
  // A regular file stands where a folder is needed, so the store cannot be opened.
  EXPECT_EQ(key.create(HKEY_CURRENT_USER, "Software\\X"), ERROR_CANTOPEN);
}

}  // namespace
