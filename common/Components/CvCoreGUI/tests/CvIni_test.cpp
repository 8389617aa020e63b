// Tests of the settings file: values read from a table of INI texts (case,
// blanks, quotes, comments, the 254-byte cut, numbers and their overflow),
// writes that keep the rest of the file, names and values refused, files
// that cannot be read, the atomic replacement, and where "Packager.ini"
// lives.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "common/Components/CvCoreGUI/CvIni.h"
#include "common/Components/CvCoreGUI/CvSettings.h"
#include "platform/automation/AutomationError.h"
#include "platform/testsupport/ScratchDir.h"

namespace {

namespace fs = std::filesystem;
using cv::CvIni;

// Each test gets its own scratch folder with ini pointed at Packager.ini inside it, and the
// destructor removes the folder.
class CvIniTest : public ::testing::Test {
 protected:
  CvIniTest() {
    dir_ = testsupport::makeScratchFolder("ini");
    ini.Create(path());
  }
  ~CvIniTest() override { testsupport::removeTree(dir_); }

  std::string path() const { return dir_ + "/Packager.ini"; }
  // Binary mode keeps "\r\n" and NUL bytes exactly as the case gives them.
  void store(const std::string& text) const { std::ofstream(path(), std::ios::binary) << text; }
  std::string stored() const { return testsupport::readFile(path()); }
  // Returns the thrown AutomationError's number, or 0 when nothing is thrown, and keeps its
  // description in lastError.
  int errorOf(const std::function<void()>& f) {
    try {
      f();
    } catch (const automation::AutomationError& e) {
      lastError = e.description();
      return e.number();
    }
    return 0;
  }

  std::string dir_;
  CvIni ini;
  std::string lastError;
};

// Section and key match ignoring case and blanks. Paired quotes are stripped, but a lone quote
// stays. The first duplicate wins, and keys before any section are ignored. An unclosed section
// header still opens its section. The value starts after the first "=" and stops at a NUL. The
// value is cut at 254 bytes, dropping a character split by the cut, so 253 a's remain.
TEST_F(CvIniTest, TextsReadFromIniFiles) {
  const std::string long300(300, 'x');
  const std::string umlauts = std::string(253, 'a') + "\xC3\xBC" + "b";  // ü straddles byte 254
  struct Case {
    std::string file;
    const char* section;
    const char* key;
    std::string text;
  } cases[] = {
      {"[Directory]\nBrowseFolder=/home/ann\n", "Directory", "BrowseFolder", "/home/ann"},
      {"[directory]\r\nbrowsefolder = c:\\docs  \r\n", "Directory", "BrowseFolder", "c:\\docs"},
      {"  [ Directory ]  \nBrowseFolder=\"  quoted  \"\n", "Directory", "BrowseFolder", "  quoted  "},
      {"[Directory]\nBrowseFolder='a'\n", "Directory", "BrowseFolder", "a"},
      {"[Directory]\nBrowseFolder=\"a\n", "Directory", "BrowseFolder", "\"a"},
      {"[Directory]\n;BrowseFolder=commented\nBrowseFolder=real\n", "Directory", "BrowseFolder", "real"},
      {"[Directory]\nBrowseFolder=first\nBrowseFolder=second\n", "Directory", "BrowseFolder", "first"},
      {"[Other]\nBrowseFolder=x\n[Directory]\nBrowseSaveInFolder=y\n", "Directory", "BrowseFolder", ""},
      {"BrowseFolder=outside\n[Directory]\n", "Directory", "BrowseFolder", ""},
      {"[Directory\nBrowseFolder=no bracket\n", "Directory", "BrowseFolder", "no bracket"},
      {"[Directory]\nno equals sign\n=no key\nBrowseFolder=a=b\n", "Directory", "BrowseFolder", "a=b"},
      {"[Directory]\nBrowseFolder=" + long300 + "\n", "Directory", "BrowseFolder", long300.substr(0, 254)},
      {"[Directory]\nBrowseFolder=" + umlauts + "\n", "Directory", "BrowseFolder", std::string(253, 'a')},
      {"[Directory]\nBrowseFolder=ab" + std::string(1, '\0') + "cd\n", "Directory", "BrowseFolder", "ab"},
      {std::string("\xFF\xFE[\0]\n\n\n", 8), "Directory", "BrowseFolder", ""},
      {"", "Directory", "BrowseFolder", ""},
  };
  for (const Case& c : cases) {
    store(c.file);
    EXPECT_EQ(ini.Text(c.section, c.key), c.text) << c.file;
  }
}

// Reading stops at the first non-digit, so "42abc" gives 42 and "abc" or "" give 0. Only -32768 to
// 32767 is accepted, a missing key gives -1, and a value out of that range throws error 6.
TEST_F(CvIniTest, NumbersReadAsTheDesignReadsThem) {
  struct Case {
    const char* value;
    int data;
  } cases[] = {{"12", 12}, {" -7 ", -7}, {"+3", 3}, {"42abc", 42}, {"abc", 0}, {"", 0},
               {"32767", 32767}, {"-32768", -32768}};
  for (const Case& c : cases) {
    store(std::string("[S]\nK=") + c.value + "\n");
    EXPECT_EQ(ini.Data("S", "K"), c.data) << c.value;
  }
  store("[S]\n");
  EXPECT_EQ(ini.Data("S", "K"), -1) << "missing key";
  for (const char* big : {"32768", "-32769", "99999999999999999999999"}) {
    store(std::string("[S]\nK=") + big + "\n");
    EXPECT_EQ(errorOf([&] { ini.Data("S", "K"); }), 6) << big;
  }
}

// Writing to a missing file creates it with one section and key. In an existing file, the matching
// key is rewritten in place, keeping its spelling but losing the blanks around "=". A new key goes
// at the end of its section, before the blank line. A new section is appended after a blank line.
// Every "\r\n" becomes "\n", and comments stay.
TEST_F(CvIniTest, WritesChangeOneValueAndKeepTheRest) {
  ini.SetText("Directory", "BrowseFolder", "/home/ann");
  EXPECT_EQ(stored(), "[Directory]\nBrowseFolder=/home/ann\n") << "a missing file is made";

  store("; settings\r\n[directory]\r\nBROWSEFOLDER = old\r\nOther=1\r\n\r\n[Later]\r\nx=y\r\n");
  ini.SetText("Directory", "BrowseFolder", "new");
  ini.SetText("Directory", "BrowseSaveInFolder", "/out");
  ini.SetData("Counts", "Runs", -12);
  EXPECT_EQ(stored(),
            "; settings\n[directory]\nBROWSEFOLDER=new\nOther=1\nBrowseSaveInFolder=/out\n\n"
            "[Later]\nx=y\n\n[Counts]\nRuns=-12\n");
  EXPECT_EQ(ini.Text("Directory", "BrowseFolder"), "new");
  EXPECT_EQ(ini.Data("Counts", "Runs"), -12);
}

// Each case must throw error 5, and the file must stay exactly as stored.
TEST_F(CvIniTest, NamesAndValuesThatCannotBeStoredAreRefused) {
  store("[Directory]\nBrowseFolder=kept\n");
  struct Case {
    std::string section, key, value;
  } cases[] = {
      {"", "k", "v"},           {"Dir]ectory", "k", "v"}, {"Dir\nectory", "k", "v"},
      {"S", "", "v"},           {"S", "a=b", "v"},        {"S", "[k", "v"},
      {"S", ";k", "v"},         {"S", "k\r", "v"},        {"S", "k", "line\nbreak"},
      {"S", "k", std::string("nul\0", 4)},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorOf([&] { ini.SetText(c.section, c.key, c.value); }), 5) << c.section << c.key;
  }
  EXPECT_EQ(stored(), "[Directory]\nBrowseFolder=kept\n");
}

// A folder at the file's path, or a file longer than kMaxFileSize, throws 75. A file in a missing
// folder reads as empty, but a write to it throws 75 with the path in the description.
TEST_F(CvIniTest, FilesThatCannotBeReadOrWrittenAreNamedInTheError) {
  fs::create_directory(path());
  EXPECT_EQ(errorOf([&] { ini.Text("Directory", "BrowseFolder"); }), 75);
  EXPECT_NE(lastError.find("Packager.ini: not a regular file"), std::string::npos) << lastError;
  fs::remove(path());

  store(std::string(CvIni::kMaxFileSize + 1, '\n'));
  EXPECT_EQ(errorOf([&] { ini.Text("Directory", "BrowseFolder"); }), 75);

  CvIni nowhere;
  nowhere.Create(dir_ + "/missing/Packager.ini");
  EXPECT_EQ(nowhere.Text("Directory", "BrowseFolder"), "");
  EXPECT_EQ(errorOf([&] { nowhere.SetText("Directory", "BrowseFolder", "x"); }), 75);
  EXPECT_NE(lastError.find("missing/Packager.ini"), std::string::npos) << lastError;
}

// Writing through the symlink replaces the target's content, and the link stays a link. The target
// keeps mode 0640. Counting by symlink_status leaves the link out, so exactly one regular file may
// remain.
TEST_F(CvIniTest, TheFileIsReplacedWholeKeepingItsModeAndLink) {
  store("[Directory]\nBrowseFolder=old\n");
  ASSERT_EQ(chmod(path().c_str(), 0640), 0);
  const std::string link = dir_ + "/link.ini";
  fs::create_symlink(path(), link);
  CvIni viaLink;
  viaLink.Create(link);
  viaLink.SetText("Directory", "BrowseFolder", "new");
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(ini.Text("Directory", "BrowseFolder"), "new");
  EXPECT_EQ(fs::status(path()).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  int files = 0;
  for (auto& entry : fs::directory_iterator(dir_)) files += fs::is_regular_file(entry.symlink_status()) ? 1 : 0;
  EXPECT_EQ(files, 1) << "no temporary file stays behind";
}

// A writable CORVANE_APP_DIR holds the file. Once that folder is read-only, the path moves to
// XDG_CONFIG_HOME/corvane, where the file starts empty.
TEST_F(CvIniTest, SettingsFileLivesInTheApplicationFolderOrTheUsersConfigFolder) {
  const std::string app = dir_ + "/app", config = dir_ + "/config";
  fs::create_directory(app);
  setenv("CORVANE_APP_DIR", app.c_str(), 1);
  setenv("XDG_CONFIG_HOME", config.c_str(), 1);
  EXPECT_EQ(cv::SettingsFilePath(), app + "/Packager.ini");
  cv::SetStickyBrowseDir("/home/ann/docs");
  cv::SetStickySaveInDir("/home/ann/out");
  EXPECT_EQ(cv::GetStickyBrowseDir(), "/home/ann/docs");
  EXPECT_EQ(cv::GetStickySaveInDir(), "/home/ann/out");

  // The check is skipped for root, which ignores the folder's mode.
  if (geteuid() != 0) {  // root may write anywhere
    ASSERT_EQ(chmod(app.c_str(), 0555), 0);
    EXPECT_EQ(cv::SettingsFilePath(), config + "/corvane/Packager.ini");
    EXPECT_EQ(cv::GetStickyBrowseDir(), "");
    cv::SetStickyBrowseDir("/srv");
    EXPECT_EQ(cv::GetStickyBrowseDir(), "/srv");
    // The mode is restored so the fixture can remove the folder.
    chmod(app.c_str(), 0755);
  }
  unsetenv("CORVANE_APP_DIR");
  unsetenv("XDG_CONFIG_HOME");
}

}  // namespace
