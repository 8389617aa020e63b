// Tests of SDir: listing a directory by extension.
#include "engine/foundation/SDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <string>

#include "platform/testsupport/ScratchDir.h"

namespace {

using testsupport::ScratchDir;

// name -> is directory
std::map<std::string, bool> listAll(SDir& d, const char* extension) {
  // Next is called until it returns false. IsDirectory is read right after each Next, so it
  // describes the entry just returned. The map drops listing order, so results do not depend on
  // how the system orders the directory.
  std::map<std::string, bool> names;
  SString name;
  while (d.Next(name, extension)) names[name.GetData()] = d.IsDirectory();
  return names;
}

class SDirTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Six plain files cover an extension in both cases, no extension, a dot-file and a double
    // extension; "sub" adds one empty subdirectory.
    for (const char* name : {"a.txt", "b.TXT", "c.doc", "noext", ".hidden", "a.txt.bak"}) dir.write(name, "x");
    mkdir(dir.file("sub").c_str(), 0755);
  }
  ScratchDir dir;
};

TEST_F(SDirTest, ListsEntriesByExtension) {
  SDir d;
  d.Open(dir.path().c_str());
  // The extension matches without regard to case (b.TXT) and only as the last extension, so
  // a.txt.bak is left out.
  EXPECT_EQ(listAll(d, "txt"), (std::map<std::string, bool>{{"a.txt", false}, {"b.TXT", false}}));
  d.Close();

  d.Open(dir.path().c_str());
  // "*" lists every entry, dot-files and the subdirectory included, but never "." or "..".
  EXPECT_EQ(listAll(d, "*"), (std::map<std::string, bool>{{"a.txt", false},
                                                            {"b.TXT", false},
                                                            {"c.doc", false},
                                                            {"noext", false},
                                                            {".hidden", false},
                                                            {"a.txt.bak", false},
                                                            {"sub", true}}));
  // Open is called without Close, and the listing starts again from the first entry.
  d.Open(dir.path().c_str());  // reopening restarts the listing
  // An empty extension keeps only names without a dot: noext and sub. .hidden is left out.
  EXPECT_EQ(listAll(d, ""), (std::map<std::string, bool>{{"noext", false}, {"sub", true}}));
}

TEST_F(SDirTest, TrailingBackslashAndWindowsFormAreAccepted) {
  // The drive letter r is resolved through this environment variable, which names the drive's root
  // directory.
  setenv("CORVANE_DRIVE_R", dir.path().c_str(), 1);
  SDir d;
  d.Open("r:\\sub\\");
  // GetPath keeps the Windows form given to Open but drops the trailing backslash.
  EXPECT_STREQ(d.GetPath().GetData(), "r:\\sub");
  EXPECT_TRUE(listAll(d, "*").empty());  // an empty directory ends at once
  d.Open((dir.path() + "/").c_str());
  EXPECT_EQ(listAll(d, "doc").size(), 1u);
  unsetenv("CORVANE_DRIVE_R");
}

TEST_F(SDirTest, OpenRefusesWhatIsNotADirectory) {
  SDir d;
  const std::string file = dir.file("a.txt");
  // A regular file, a missing path and an empty path all give the same message. It quotes the path
  // in DOS form and ends with a newline.
  for (const std::string& path : {file, dir.file("missing"), std::string()}) {
    try {
      d.Open(path.c_str());
      ADD_FAILURE() << path;
    } catch (const SDirException& e) {
      SString dos(path.c_str());
      dos.ToDosPath();
      EXPECT_EQ(std::string(e.getMessage()),
                std::string("SDir::Open() - the following is not a directory: ") + dos.GetData() + "\n");
    }
  }
  SString name;
  EXPECT_FALSE(SDir().Next(name, "*"));  // never opened
}

TEST_F(SDirTest, OpenRefusesAnUnreadableDirectory) {
  // root bypasses permission checks, so the refusal cannot be observed there.
  if (geteuid() == 0) GTEST_SKIP() << "root reads every directory";
  const std::string locked = dir.file("locked");
  // Mode 0300 grants write and search but not read, so the directory cannot be listed and Open
  // throws.
  mkdir(locked.c_str(), 0300);
  SDir d;
  EXPECT_THROW(d.Open(locked.c_str()), SDirException);
  chmod(locked.c_str(), 0700);
}

TEST(SDirWildcard, MatchesLikeTheWindowsSearch) {
  struct Case {
    const char* pattern;
    const char* name;
    bool expected;
  } cases[] = {
      {"*.*", "noext", true},   {"*.*", "a.b", true},      {"*", "x", true},
      {"*.txt", "a.txt", true}, {"*.txt", "A.TXT", true},  {"*.txt", "a.txt.bak", false},
      {"*.txt", "txt", false},  {"*.", "noext", true},     {"*.", "a.b", false},
      {"a?c.*", "abc.d", true}, {"a?c.*", "ac.d", false},  {"*.t*t", "x.tabct", true},
      {"*a*a*a*a*b", "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  // "*.*" also matches a name with no dot, "*." matches only such names, and '?' stands for
  // exactly one character. Letter case is ignored. The last pattern has many stars against 44 'a's
  // and must still report no match.
  for (const Case& c : cases) EXPECT_EQ(SDir::WildcardMatch(c.pattern, c.name), c.expected) << c.pattern << " " << c.name;
}

}  // namespace
