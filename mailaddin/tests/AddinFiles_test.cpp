// The add-in's files: the body file named after any subject stays inside
// its folder and never replaces a file; the notice files and the built-in
// notice.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "mailaddin/BodyFile.h"
#include "mailaddin/NoticeText.h"
#include "platform/testsupport/ScratchDir.h"

// The sanitizer's leak checker passes over what the toolkit and mail
// libraries keep for the life of the process.
extern "C" const char* __lsan_default_suppressions() {
  // The suppression list has one "leak:" pattern per line, each matched against library names in a
  // leak's stack.
  return "leak:libfontconfig.so\nleak:libfreetype.so\nleak:libglib-2.0.so\nleak:libgobject-2.0.so\n"
         "leak:libgmime-3.0.so\nleak:libQt6Gui.so\nleak:libQt6Core.so\nleak:libQt6Widgets.so\n";
}

namespace {

namespace fs = std::filesystem;

class AddinFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Each test gets its own scratch folder; TearDown removes it and unsets the drive mapping, so
    // later tests see the normal mapping.
    dir_ = testsupport::makeScratchFolder("addin");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override {
    unsetenv("CORVANE_DRIVE_C");
    fs::remove_all(dir_);
  }
  // Reads the whole file byte for byte, keeping any CR characters.
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string dir_;
};

// Each case checks the sanitized name, then creates the file in the same folder with the exact
// content and removes it before the next case, so no numbered name is needed. Expected: path parts
// become '_', a leading dot is dropped, trailing dot and space go, and ".", "..", empty or blank
// subjects fall back to "Message".
TEST_F(AddinFilesTest, BodyFileNamedAfterAnySubjectStaysInItsFolder) {
  const struct {
    std::string subject;
    const char* name;
  } cases[] = {
      {"Q3 figures", "Q3 figures"},
      {"../../etc/passwd", "_.._etc_passwd"},
      {"/etc/passwd", "_etc_passwd"},
      {"..", "Message"},
      {".", "Message"},
      {"", "Message"},
      {"   ", "Message"},
      {".hidden", "hidden"},
      {"a\\b:c*d?e\"f<g>h|i", "a_b_c_d_e_f_g_h_i"},
      {"line\nbreak\ttab\x7f" "del\x01", "line_break_tab_del_"},
      {"Caf\u00e9 \u20ac report. ", "Caf\u00e9 \u20ac report"},
  };
  const std::string folder = dir_ + "/body";
  fs::create_directory(folder);
  for (const auto& c : cases) {
    EXPECT_EQ(hxlolpi::bodyFileName(c.subject), c.name) << c.subject;
    std::string error;
    const std::string path = hxlolpi::createBodyFile(folder, c.subject, ".txt", "body", &error);
    ASSERT_FALSE(path.empty()) << error;
    EXPECT_EQ(fs::path(path).parent_path(), fs::path(folder)) << path;
    EXPECT_EQ(read(path), "body");
    fs::remove(path);
  }
  // A long subject is cut at a whole character and keeps its extension.
  std::string longSubject;
  // Each euro sign is three UTF-8 bytes, so 150 give 450; the name must fit in 200 bytes and stay
  // a multiple of 3.
  for (int i = 0; i < 150; ++i) longSubject += "\u20ac";  // 450 bytes
  const std::string name = hxlolpi::bodyFileName(longSubject);
  EXPECT_LE(name.size(), 200u);
  EXPECT_EQ(name.size() % 3, 0u) << "no character is cut in two";
  std::string error;
  EXPECT_FALSE(hxlolpi::createBodyFile(folder, longSubject, ".html", "x", &error).empty()) << error;
  // Only "body" may be in the scratch folder, so no case wrote outside it.
  for (const auto& entry : fs::directory_iterator(dir_)) {
    EXPECT_EQ(entry.path().filename(), "body") << "nothing was made beside the folder";
  }
}

TEST_F(AddinFilesTest, BodyFileNeverReplacesAFile) {
  // A plain file takes the first name and a dangling link the second; both count as taken, so the
  // new file gets the third name and mode 0600.
  std::ofstream(dir_ + "/Report.txt") << "keep me";
  fs::create_symlink(dir_ + "/target", dir_ + "/Report (2).txt");
  std::string error;
  const std::string path = hxlolpi::createBodyFile(dir_, "Report", ".txt", "new body", &error);
  EXPECT_EQ(path, dir_ + "/Report (3).txt") << error;
  EXPECT_EQ(read(dir_ + "/Report.txt"), "keep me");
  EXPECT_FALSE(fs::exists(dir_ + "/target")) << "a link is not followed";
  EXPECT_EQ(read(path), "new body");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // A missing folder fails, and the error text names the path.
  EXPECT_TRUE(hxlolpi::createBodyFile(dir_ + "/missing", "Report", ".txt", "x", &error).empty());
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
}

TEST_F(AddinFilesTest, NoticeComesFromTheNoticeFilesOrIsBuiltIn) {
  // CORVANE_DRIVE_C maps drive c onto the scratch folder, while noticeFolder still answers in
  // drive form.
  setenv("CORVANE_DRIVE_C", dir_.c_str(), 1);
  EXPECT_EQ(hxlolpi::noticeFolder(), "c:\\Program Files\\Corvane\\Packager\\");
  const std::string builtIn = hxlolpi::noticeText(false);
  EXPECT_NE(builtIn.find("Corvane Receiver"), std::string::npos);
  EXPECT_NE(builtIn.find(hxlolpi::kReceiverAddress), std::string::npos);
  EXPECT_NE(hxlolpi::noticeText(true).find("<a href=\""), std::string::npos);

  const std::string folder = dir_ + "/Program Files/Corvane/Packager";
  fs::create_directories(folder);
  // The CRLF file comes back with LF breaks and no final break; the HTML file loses its trailing
  // LF.
  std::ofstream(folder + "/QlxText.txt") << "Secured by Example Corp.\r\nAsk IT for help.\r\n";
  std::ofstream(folder + "/QlxHtml.txt") << "<p>Secured by <i>Example</i></p>\n";
  EXPECT_EQ(hxlolpi::noticeText(false), "Secured by Example Corp.\nAsk IT for help.");
  EXPECT_EQ(hxlolpi::noticeText(true), "<p>Secured by <i>Example</i></p>");

  fs::remove(folder + "/QlxText.txt");
  // A FIFO at the notice path would block an open; it is refused and the built-in text returns.
  ASSERT_EQ(mkfifo((folder + "/QlxText.txt").c_str(), 0600), 0);
  EXPECT_EQ(hxlolpi::noticeText(false), builtIn) << "a FIFO is no notice file and never blocks";

  EXPECT_EQ(hxlolpi::withNotice("Hello", "N"), "N\n\nHello");
  EXPECT_EQ(hxlolpi::withHtmlNotice("<html><BODY class=x><p>Hi</p></body></html>", "<p>N</p>"),
            "<html><BODY class=x><p>N</p><br><br>\n<p>Hi</p></body></html>");
  EXPECT_EQ(hxlolpi::withHtmlNotice("<p>Hi</p>", "N"), "N<br><br>\n<p>Hi</p>");
  // "<bodyguard>" is not taken for the body tag; the notice goes after the real "<body>".
  EXPECT_EQ(hxlolpi::withHtmlNotice("<bodyguard><body>x", "N"), "<bodyguard><body>N<br><br>\nx");
}

}  // namespace
