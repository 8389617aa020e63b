// Package, through the registered server: what each property and list
// puts into the package, read back with the project's reader (format
// version 2.8.7.3), and the builds that must fail without leaving a file.
#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>
#include <unistd.h>

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/package/tests/FolderWatch.h"
#include "sealCOM/tests/support/SealComTest.h"

using namespace automation;

namespace {

using Documents = std::vector<std::pair<std::string, std::string>>;

// The recipient ID is in upper case. PermissionPropertiesReachThePackage expects the package to
// hold it lower-cased.
constexpr const char* kRecipient = "6F9619FF-8B86-D011-B42D-00CF4FC964FF";

Date date(int year, int month, int day, int hour = 0, int minute = 0, int second = 0) {
  // The result of Date::fromParts is dereferenced without a check, so every caller here must pass
  // a valid calendar time.
  return *Date::fromParts(year, month, day, hour, minute, second);
}

// The file time of a UTC calendar time.
uint64_t utcFileTime(int year, int month, int day, int hour, int minute, int second) {
  // tm counts years from 1900 and months from 0, so March 2006 is stored as 106 and 2. timegm
  // reads the fields as UTC whatever local zone a test has set.
  tm utc{};
  utc.tm_year = year - 1900;
  utc.tm_mon = month - 1;
  utc.tm_mday = day;
  utc.tm_hour = hour;
  utc.tm_min = minute;
  utc.tm_sec = second;
  // timegm gives seconds since 1970. Adding 11644473600 seconds moves that to the 1601 file-time
  // epoch, and multiplying by 10000000 gives 100-nanosecond ticks, the unit the reader's vest and
  // shred instants are compared in.
  return (static_cast<uint64_t>(timegm(&utc)) + 11644473600ull) * 10000000ull;
}

class PackagerBuildTest : public testsupport::SealComTest {
 protected:
  void SetUp() override {
    SealComTest::SetUp();
    writeFile("c:\\docs\\report.txt", "The quarterly report.\n");
    // The summary is 5000 bytes of 's', so multi-file packages carry a document of a different
    // size from the 22-byte report.
    writeFile("c:\\docs\\summary.txt", std::string(5000, 's'));
    std::filesystem::create_directories(native("c:\\out\\"));
  }

  // A Packager with |files| added and the output file c:\out\<name>.
  Ref<Object> packagerFor(const std::vector<std::string>& files, const std::string& name = "p.qlx") {
    Ref<Object> p = newPackager();
    for (const std::string& file : files) p->call("AddFileToPackage", file);
    // OutputFile is put after the files, so a case's set() can still replace or clear it before
    // Package runs.
    p->put("OutputFile", "c:\\out\\" + name);
    return p;
  }

  static bool package(const Ref<Object>& p) {
    // Every build in this file goes through here, so each one also checks that Status is 0 after a
    // successful build and 1 after a failed one.
    const bool built = p->call("Package").toBool();
    EXPECT_EQ(p->get("Status").toInt32(), built ? 0 : 1) << "Status follows the answer";
    return built;
  }
};

// Package with no files fails before any build record is made. This holds both for an untouched
// Packager and for one that has only an output file, and FolderWatch sees nothing appear in
// c:\out.
TEST_F(PackagerBuildTest, PackageRightAfterCreationFailsWithoutTouchingTheDisk) {
  FolderWatch out(native("c:\\out\\"));
  Ref<Object> bare = newPackager();
  EXPECT_EQ(bare->call("Package"), Variant(false));
  // Status is 1 both here and in a fresh object, so this only shows that a failed Package does not
  // set 0.
  EXPECT_EQ(bare->get("Status"), Variant(1));

  Ref<Object> noFiles = packagerFor({});
  EXPECT_FALSE(package(noFiles));
  EXPECT_TRUE(out.names().empty());
  EXPECT_FALSE(exists("c:\\out\\p.qlx"));
}

TEST_F(PackagerBuildTest, OneFileIsTakenByItsFullPath) {
  // The non-ASCII characters check that the full path is carried unchanged into the document name.
  const std::string name = "c:\\docs\\Grüße 日本.txt";
  writeFile(name, "one file\n");
  Ref<Object> p = packagerFor({name});
  ASSERT_TRUE(package(p));

  PackageReader reader = readPackage("c:\\out\\p.qlx");
  EXPECT_EQ(reader.permissions().documentName, name);
  EXPECT_EQ(documents(reader), (Documents{{"", "one file\n"}})) << "no name block";
  // With no CRencryptOnly put, its initial value 1 shows up as kFlagEncryptOnly beside kFlagSetUp.
  EXPECT_EQ(reader.flagByte(), pkg::kFlagSetUp | pkg::kFlagEncryptOnly) << "encrypt only by default";
  const PermissionBlockView& perms = reader.permissions();
  // The default CRreadFor of -1 and the zero dates give unlimited reading and no vest or shred
  // date.
  EXPECT_TRUE(perms.openCountUnlimited);
  EXPECT_TRUE(perms.readTimeUnlimited);
  EXPECT_TRUE(perms.noVestDate);
  EXPECT_TRUE(perms.noShredDate);
  EXPECT_FALSE(perms.printAllowed);
  EXPECT_FALSE(perms.cutPasteAllowed);
  EXPECT_FALSE(perms.discBurningAllowed);
  EXPECT_EQ(perms.siteUrl, "");
  EXPECT_TRUE(reader.recipients().empty());
  // None of these optional entries is written when no branding or extras are asked for.
  for (uint32_t absent : {pkg::kTagSiteBitmap, pkg::kTagSecondSiteBitmap, pkg::kTagLinkIcon,
                          pkg::kTagMinimumVersion, pkg::kTagComponent, pkg::kTagNonSecured,
                          pkg::kTagRavelin, pkg::kTagAccessId}) {
    EXPECT_TRUE(reader.entriesWithTag(absent).empty()) << pkg::tagName(absent);
  }
}

TEST_F(PackagerBuildTest, SeveralFilesAreTakenByNameFromTheFirstFilesFolder) {
  writeFile("c:\\a\\x.doc", "x from C:\\a");
  writeFile("c:\\a\\y.doc", "y from C:\\a");
  writeFile("d:\\b\\y.doc", "y from D:\\b");
  // Only the first file's folder counts. D:\b\y.doc is added, but its name y.doc is read from
  // C:\a, and the document name becomes "C:\a\" with its trailing backslash.
  Ref<Object> p = packagerFor({"C:\\a\\x.doc", "D:\\b\\y.doc"});
  ASSERT_TRUE(package(p));
  PackageReader reader = readPackage("c:\\out\\p.qlx");
  EXPECT_EQ(reader.permissions().documentName, "C:\\a\\");
  EXPECT_EQ(documents(reader), (Documents{{"x.doc", "x from C:\\a"}, {"y.doc", "y from C:\\a"}}));

  // Without the second name in the first folder there is no package.
  std::filesystem::remove(native("c:\\a\\y.doc"));
  Ref<Object> missing = packagerFor({"C:\\a\\x.doc", "D:\\b\\y.doc"}, "missing.qlx");
  // The build fails although D:\b\y.doc still exists, because only C:\a is searched. package()
  // checks that Status is 1, and no missing.qlx is left.
  EXPECT_FALSE(package(missing));
  EXPECT_FALSE(exists("c:\\out\\missing.qlx"));
}

// With real paths the last '/' marks where the folder ends, just as a backslash does.
TEST_F(PackagerBuildTest, NativePathsWorkAsWell) {
  const std::string report = native("c:\\docs\\report.txt");
  const std::string summary = native("c:\\docs\\summary.txt");
  Ref<Object> p = newPackager();
  p->call("AddFileToPackage", report);
  p->call("AddFileToPackage", summary);
  p->put("OutputFile", native("c:\\out\\native.qlx"));
  ASSERT_TRUE(package(p));
  PackageReader reader = readPackage("c:\\out\\native.qlx");
  std::string folder = report.substr(0, report.rfind('/') + 1);
  // The expected document name is the folder with each '/' replaced by a backslash.
  for (char& c : folder) c = c == '/' ? '\\' : c;
  EXPECT_EQ(reader.permissions().documentName, folder);
  EXPECT_EQ(documents(reader), (Documents{{"report.txt", "The quarterly report.\n"},
                                          {"summary.txt", std::string(5000, 's')}}));
}

// Added files are kept after a build. Adding a second file and packaging again rewrites p.qlx as a
// two-file package whose document name is c:\docs\.
TEST_F(PackagerBuildTest, SecondPackageBuildsEverythingAddedSoFar) {
  Ref<Object> p = packagerFor({"c:\\docs\\report.txt"});
  ASSERT_TRUE(package(p));
  EXPECT_EQ(documents(readPackage("c:\\out\\p.qlx")), (Documents{{"", "The quarterly report.\n"}}));

  p->call("AddFileToPackage", "c:\\docs\\summary.txt");
  ASSERT_TRUE(package(p));
  PackageReader both = readPackage("c:\\out\\p.qlx");
  EXPECT_EQ(both.permissions().documentName, "c:\\docs\\");
  EXPECT_EQ(documents(both), (Documents{{"report.txt", "The quarterly report.\n"},
                                        {"summary.txt", std::string(5000, 's')}}));
}

TEST_F(PackagerBuildTest, PermissionPropertiesReachThePackage) {
  Ref<Object> p = packagerFor({"c:\\docs\\report.txt"});
  p->put("CRpassword", "Qz7!rmKpw");
  // CRcanPrint -1 and CRcanCutPaste 1 both count as set. CRencryptOnly 0 lets the password flag
  // stand alone in the flag byte.
  p->put("CRcanPrint", -1);
  p->put("CRcanCutPaste", 1);
  p->put("CRencryptOnly", 0);
  p->call("AddRecipientIDToPackage", kRecipient);
  p->call("AddRecipientIDToPackage", "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9");
  ASSERT_TRUE(package(p));

  // The package cannot be read without the password, which shows that CRpassword reached the
  // build.
  EXPECT_THROW(readPackage("c:\\out\\p.qlx"), PackageReaderException) << "a password is required";
  PackageReader reader = readPackage("c:\\out\\p.qlx", std::string("Qz7!rmKpw"));
  EXPECT_EQ(reader.flagByte(), pkg::kFlagSetUp | pkg::kFlagPassword);
  EXPECT_TRUE(reader.permissions().printAllowed);
  EXPECT_TRUE(reader.permissions().cutPasteAllowed);
  // No member sets disc burning, so it stays off.
  EXPECT_FALSE(reader.permissions().discBurningAllowed);
  // IDs come back lower-cased and in the order they were added.
  EXPECT_EQ(reader.recipients(), (std::vector<std::string>{"6f9619ff-8b86-d011-b42d-00cf4fc964ff",
                                                           "0a1b2c3d-4e5f-6071-8293-a4b5c6d7e8f9"}));
  EXPECT_EQ(documents(reader), (Documents{{"", "The quarterly report.\n"}}));
}

TEST_F(PackagerBuildTest, ReadForIsTakenInSeconds) {
  struct Case {
    std::int32_t readFor;
    uint32_t seconds;
    bool unlimited;
  } cases[] = {{90, 90, false}, {1, 1, false}, {0, 0, true}, {-1, 0xFFFFFFFFu, true}};
  for (const Case& c : cases) {
    Ref<Object> p = packagerFor({"c:\\docs\\report.txt"});
    p->put("CRreadFor", c.readFor);
    ASSERT_TRUE(package(p)) << c.readFor;
    const PermissionBlockView perms = readPackage("c:\\out\\p.qlx").permissions();
    EXPECT_EQ(perms.readSeconds, c.seconds) << c.readFor;
    EXPECT_EQ(perms.readTimeUnlimited, c.unlimited) << c.readFor;
    // The open count has no member, so it stays unlimited at 0 in every case.
    EXPECT_TRUE(perms.openCountUnlimited);
    EXPECT_EQ(perms.openCount, 0u);
  }
}

TEST_F(PackagerBuildTest, DatesBecomeExactInstantsOfLocalTime) {
  bool built = false, builtNone = false;
  {
    // The zone lasts only for this block, so both builds run inside it and the reads come after.
    // In EST5EDT, 09:30 on 1 March is EST (UTC-5) and becomes 14:30 UTC. 23:59:59 on 4 July is EDT
    // (UTC-4) and becomes 03:59:59 on 5 July.
    testsupport::LocalZone zone("EST5EDT,M3.2.0,M11.1.0");
    Ref<Object> p = packagerFor({"c:\\docs\\report.txt"});
    p->put("CRactivateDate", date(2006, 3, 1, 9, 30));    // standard time, UTC-5
    p->put("CRshredDate", date(2006, 7, 4, 23, 59, 59));  // daylight-saving time, UTC-4
    built = package(p);
    Ref<Object> none = packagerFor({"c:\\docs\\report.txt"}, "none.qlx");
    none->put("CRactivateDate", date(2006, 3, 1));
    // Putting the zero date after a real one clears it, so the package has no vest date and a vest
    // instant of 0.
    none->put("CRactivateDate", Date(0.0));
    builtNone = package(none);
  }

  ASSERT_TRUE(built);
  const PermissionBlockView perms = readPackage("c:\\out\\p.qlx").permissions();
  EXPECT_EQ(perms.vestInstant, utcFileTime(2006, 3, 1, 14, 30, 0))
      << "the activate date itself, not 18:00 of the day before";
  EXPECT_EQ(perms.shredInstant, utcFileTime(2006, 7, 5, 3, 59, 59));
  EXPECT_FALSE(perms.noVestDate);
  EXPECT_FALSE(perms.noShredDate);

  ASSERT_TRUE(builtNone);
  const PermissionBlockView nothing = readPackage("c:\\out\\none.qlx").permissions();
  EXPECT_EQ(nothing.vestInstant, 0u);
  EXPECT_TRUE(nothing.noVestDate);
  EXPECT_TRUE(nothing.noShredDate);
}

// These members are stored but not read by fillBuildRecord. A packager with all of them set must
// match one without them in permission block, flag byte, documents, and every entry's tag and
// trailer words.
TEST_F(PackagerBuildTest, PropertiesThatDoNotReachThePackageChangeNothing) {
  Ref<Object> plain = packagerFor({"c:\\docs\\report.txt", "c:\\docs\\summary.txt"}, "plain.qlx");
  Ref<Object> busy = packagerFor({"c:\\docs\\report.txt", "c:\\docs\\summary.txt"}, "busy.qlx");
  for (const char* text : {"CROriginator", "CRLable", "CRdescription", "CRfilepath"}) {
    busy->put(text, "c:\\elsewhere\\value");
  }
  // Even option text that names a password, print rights and an open count changes nothing.
  busy->put("CRpkgrOptions", "-p secret -print -openCount 3");
  busy->put("CRqlxType", 2);
  for (const char* flag : {"CRworldAccess", "CRenabled"}) busy->put(flag, 1);
  busy->put("CRforeceSyncOnOpen", 0);
  for (const char* when : {"CRdeleteDate", "CRcreatedOn"}) busy->put(when, date(2030, 1, 2, 3, 4, 5));
  ASSERT_TRUE(package(plain));
  ASSERT_TRUE(package(busy));

  PackageReader a = readPackage("c:\\out\\plain.qlx");
  PackageReader b = readPackage("c:\\out\\busy.qlx");
  EXPECT_EQ(a.permissionBlock(), b.permissionBlock());
  EXPECT_EQ(a.flagByte(), b.flagByte());
  EXPECT_EQ(documents(a), documents(b));
  // Entries are compared in order, so an extra, missing or reordered entry also fails.
  ASSERT_EQ(a.entries().size(), b.entries().size());
  for (size_t i = 0; i < a.entries().size(); ++i) {
    EXPECT_EQ(a.entries()[i].tag, b.entries()[i].tag) << i;
    for (int w = 0; w < pkg::kTrailerWords; ++w) EXPECT_EQ(a.entries()[i].words[w], b.entries()[i].words[w]);
  }
}

// Empty branding texts become empty settings just as unset ones do. The package has the same
// permission block and entry count, and no bitmap entries.
TEST_F(PackagerBuildTest, EmptyCustomBrandingIsNoBranding) {
  Ref<Object> never = packagerFor({"c:\\docs\\report.txt"}, "never.qlx");
  Ref<Object> empty = packagerFor({"c:\\docs\\report.txt"}, "empty.qlx");
  for (const char* item : {"CustomBitmapOpen", "CustomBitmapAbsorb", "CustomBitmapSiteURL"}) {
    empty->put(item, "");
  }
  ASSERT_TRUE(package(never));
  ASSERT_TRUE(package(empty));
  PackageReader a = readPackage("c:\\out\\never.qlx");
  PackageReader b = readPackage("c:\\out\\empty.qlx");
  EXPECT_EQ(a.permissionBlock(), b.permissionBlock());
  EXPECT_EQ(a.entries().size(), b.entries().size());
  EXPECT_TRUE(b.entriesWithTag(pkg::kTagSiteBitmap).empty());
  EXPECT_TRUE(b.entriesWithTag(pkg::kTagSecondSiteBitmap).empty());
}

TEST_F(PackagerBuildTest, CustomBrandingIsCopiedIn) {
  const std::string open = "BM open bitmap \x01\x02\x03";
  const std::string absorb(4100, '\x7f');  // more than one copy chunk
  writeFile("c:\\brand\\open.bmp", open);
  writeFile("c:\\brand\\absorb.bmp", absorb);
  Ref<Object> p = packagerFor({"c:\\docs\\report.txt"});
  p->put("CustomBitmapOpen", "c:\\brand\\open.bmp");
  p->put("CustomBitmapAbsorb", "c:\\brand\\absorb.bmp");
  // The URL is stored exactly as given, scheme and path included.
  p->put("CustomBitmapSiteURL", "http://www.example.com/brand");
  ASSERT_TRUE(package(p));

  PackageReader reader = readPackage("c:\\out\\p.qlx");
  EXPECT_EQ(reader.permissions().siteUrl, "http://www.example.com/brand") << "kept as given";
  // The raw file is read so that each bitmap entry's payload can be cut out by its offset and size
  // and compared byte for byte with its source.
  const std::string bytes = testsupport::readNative(native("c:\\out\\p.qlx"));
  for (auto [tag, expected] : {std::pair(pkg::kTagSiteBitmap, open),
                               std::pair(pkg::kTagSecondSiteBitmap, absorb)}) {
    const std::vector<const PackageEntry*> found = reader.entriesWithTag(tag);
    ASSERT_EQ(found.size(), 1u) << pkg::tagName(tag);
    EXPECT_EQ(bytes.substr(found[0]->payloadOffset, found[0]->payloadSize), expected);
  }
}

TEST_F(PackagerBuildTest, BuildsWithNoPackagingServiceAnywhere) {
  // A channel prefix of its own: no service listens there, and the build
  // must not even open a channel.
  const std::string prefix = "sealcom-test-" + std::to_string(getpid()) + "-";
  // No service listens on this prefix, so a build that needed one would fail here.
  setenv("CORVANE_SHM_PREFIX", prefix.c_str(), 1);
  Ref<Object> p = packagerFor({"c:\\docs\\report.txt"});
  const bool built = package(p);
  // The prefix is unset before the ASSERT, so a failed build cannot leave it set for later tests.
  unsetenv("CORVANE_SHM_PREFIX");
  ASSERT_TRUE(built);
  EXPECT_EQ(documents(readPackage("c:\\out\\p.qlx")), (Documents{{"", "The quarterly report.\n"}}));

  DIR* shm = opendir("/dev/shm");
  ASSERT_NE(shm, nullptr);
  // No /dev/shm name with this prefix may exist afterwards, which shows that the build opened no
  // channel.
  while (dirent* entry = readdir(shm)) {
    EXPECT_EQ(std::string(entry->d_name).find(prefix), std::string::npos) << entry->d_name;
  }
  closedir(shm);
}

// Each case sets one thing that cannot make the package asked for; the build
// must fail and leave no package.
TEST_F(PackagerBuildTest, BuildsThatCannotMakeThePackageFailAndLeaveNoFile) {
  // Paths of exactly 259 and 260 characters, the first fits the package's
  // document-name field, the second does not.
  const std::string folder = "c:\\" + std::string(120, 'd') + "\\";
  // The folder is 3 + 120 + 1 = 124 characters. fits gets 259 - 124 - 4 = 131 'f's before ".txt",
  // and tooLong gets 132, making 260 characters.
  const std::string fits = folder + std::string(259 - folder.size() - 4, 'f') + ".txt";
  const std::string tooLong = folder + std::string(260 - folder.size() - 4, 'f') + ".txt";
  ASSERT_EQ(fits.size(), 259u);
  writeFile(fits, "fits\n");
  writeFile(tooLong, "too long\n");
  // The folder alone is 3 + 200 + 1 + 60 + 1 = 265 characters, longer than the 260-character path
  // already refused. Only several files make it the base folder.
  const std::string longFolder = "c:\\" + std::string(200, 'e') + "\\" + std::string(60, 'e') + "\\";
  writeFile(longFolder + "a.txt", "a");
  writeFile(longFolder + "b.txt", "b");
  // Names the engine would read instead: "semi" and "colon.txt" for the
  // name it splits, "padded.txt" for the name it trims.
  writeFile("c:\\docs\\semi;colon.txt", "one file");
  // These decoy files exist so that a name check that failed to refuse would build a package from
  // them. The case would then fail because a package appeared, not because an input was missing.
  writeFile("c:\\docs\\semi", "another file");
  writeFile("c:\\docs\\colon.txt", "and another");
  writeFile("c:\\docs\\ padded.txt", "one file");
  writeFile("c:\\docs\\padded.txt", "another file");

  // The 259-character path is the control: it must build and be stored whole as the document name.
  Ref<Object> fitting = packagerFor({fits}, "fits.qlx");
  ASSERT_TRUE(package(fitting));
  EXPECT_EQ(readPackage("c:\\out\\fits.qlx").permissions().documentName, fits);

  struct Case {
    const char* what;
    std::vector<std::string> files;
    // set runs after packagerFor, so it can replace or clear the OutputFile already put.
    std::function<void(Object&)> set;
  } cases[] = {
      {"a path longer than the document name", {tooLong}, nullptr},
      {"a base folder longer than the document name", {longFolder + "a.txt", longFolder + "b.txt"},
       nullptr},
      {"no output file", {"c:\\docs\\report.txt"},
       [](Object& p) { p.put("OutputFile", Variant::nullString()); }},
      {"an empty output file", {"c:\\docs\\report.txt"}, [](Object& p) { p.put("OutputFile", ""); }},
      {"a missing input", {"c:\\docs\\missing.txt"}, nullptr},
      {"a name with ';'", {"c:\\docs\\semi;colon.txt"}, nullptr},
      {"a name with ';' among several", {"c:\\docs\\report.txt", "c:\\docs\\semi;colon.txt"}, nullptr},
      {"a name with a leading blank among several", {"c:\\docs\\report.txt", "c:\\docs\\ padded.txt"},
       nullptr},
      {"a name with a zero byte", {std::string("c:\\docs\\report.txt") + '\0' + ".exe"}, nullptr},
      {"a password with a zero byte", {"c:\\docs\\report.txt"},
       [](Object& p) { p.put("CRpassword", std::string("abc\0def", 7)); }},
      {"a site URL longer than its field", {"c:\\docs\\report.txt"},
       [](Object& p) { p.put("CustomBitmapSiteURL", "http://example.com/" + std::string(241, 'u')); }},
      {"a missing bitmap", {"c:\\docs\\report.txt"},
       [](Object& p) { p.put("CustomBitmapAbsorb", "c:\\brand\\missing.bmp"); }},
      {"a recipient ID that is none", {"c:\\docs\\report.txt"},
       [](Object& p) { p.call("AddRecipientIDToPackage", "not-a-recipient-id-at-all-not-at-all"); }},
  };
  // Every case uses refused.qlx, and after each build the file must not exist. The zero-byte name
  // is stopped by fillBuildRecord, because c_str would otherwise cut it back to report.txt. The
  // URL case is 19 + 241 = 260 characters. The bad recipient text is as long as kRecipient.
  for (const Case& c : cases) {
    Ref<Object> p = packagerFor(c.files, "refused.qlx");
    if (c.set) c.set(*p);
    EXPECT_FALSE(package(p)) << c.what;
    EXPECT_FALSE(exists("c:\\out\\refused.qlx")) << c.what;
  }
  std::vector<std::string> left;
  // A final listing of c:\out catches any other file a refused build might leave. Only the control
  // fits.qlx may remain.
  for (const auto& entry : std::filesystem::directory_iterator(native("c:\\out\\"))) {
    left.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(left, std::vector<std::string>{"fits.qlx"}) << "nothing else, staged files included";
}

}  // namespace
