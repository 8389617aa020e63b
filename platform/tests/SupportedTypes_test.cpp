// SupportedTypes: reading the product's extension list.
#include "platform/SupportedTypes.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

namespace {

TEST(SupportedTypes, ReadsOneExtensionPerLine) {
  std::istringstream in(
      "# comment\n"
      "doc\n"
      "  .PDF \r\n"
      "\n"
      "\t# indented comment\n"
      "Txt\n");
  std::vector<std::string> warnings;
  // Lines starting with '#', even after whitespace, are skipped, as are blank ones. The rest are
  // trimmed of spaces and "\r", lose a leading dot, and are lowercased: "  .PDF \r" gives "pdf".
  EXPECT_EQ(supported_types::parse(in, &warnings), (std::vector<std::string>{"doc", "pdf", "txt"}));
  EXPECT_TRUE(warnings.empty());
}

TEST(SupportedTypes, SkipsWhatIsNoPlainExtension) {
  std::istringstream in(
      "doc\n"
      "DOC\n"
      ".\n"
      "tar.gz\n"
      "my ext\n"
      "a/b\n"
      "*.pdf\n" +
      std::string(33, 'x') + "\n" + std::string(32, 'y') + "\n");
  std::vector<std::string> warnings;
  // Only "doc" and the 32-character name survive. 33 characters is one too many, and "DOC" repeats
  // "doc" once lowercased.
  EXPECT_EQ(supported_types::parse(in, &warnings), (std::vector<std::string>{"doc", std::string(32, 'y')}));
  // Each of the seven skipped lines gives one warning, numbered by its line in the input, counting
  // from 1.
  ASSERT_EQ(warnings.size(), 7u);
  EXPECT_EQ(warnings[0], "line 2: \"doc\" listed twice");
  EXPECT_EQ(warnings[3], "line 5: \"my ext\" not a plain extension");
}

TEST(SupportedTypes, LocatesTheFileToUse) {
  // The process id in the folder name keeps parallel runs apart.
  std::string dir = ::testing::TempDir() + "cvtypes" + std::to_string(::getpid());
  ASSERT_EQ(::mkdir(dir.c_str(), 0700), 0);
  std::string system = dir + "/etc";
  ASSERT_EQ(::mkdir(system.c_str(), 0700), 0);
  std::ofstream(system + "/supported-types.conf") << "doc\n";

  // An explicit path wins over both folders.
  EXPECT_EQ(supported_types::locate("/given.conf", dir, system), "/given.conf");
  // With no path given, the first folder is tried first. Here it has no file, so the system
  // folder's file is answered.
  EXPECT_EQ(supported_types::locate("", dir, system), system + "/supported-types.conf");
  std::ofstream(dir + "/supported-types.conf") << "pdf\n";
  // Once the first folder has the file, it wins over the system folder.
  EXPECT_EQ(supported_types::locate("", dir, system), dir + "/supported-types.conf");
  // When neither folder has the file, the answer is "".
  EXPECT_EQ(supported_types::locate("", dir + "/none", dir + "/none"), "");

  std::vector<std::string> types;
  std::string error;
  // The warnings vector may be null.
  EXPECT_TRUE(supported_types::load(dir + "/supported-types.conf", types, nullptr, error));
  EXPECT_EQ(types, std::vector<std::string>{"pdf"});
  EXPECT_FALSE(supported_types::load(dir + "/missing.conf", types, nullptr, error));
  // A failed load names the file in its error.
  EXPECT_NE(error.find("missing.conf"), std::string::npos);

  ::unlink((dir + "/supported-types.conf").c_str());
  ::unlink((system + "/supported-types.conf").c_str());
  ::rmdir(system.c_str());
  ::rmdir(dir.c_str());
}

TEST(SupportedTypes, ConfigFolderOfTheInstallPrefix) {
  const std::string etc = CORVANE_SYSCONFDIR_IN_PREFIX_FOR_TESTS;
  struct Case {
    const char* installedDir;
    const char* dirInPrefix;
    std::string expected;
  } cases[] = {
      {"/opt/cv/bin", "bin", "/opt/cv/" + etc},
      {"/home/ann/.local/lib/corvane", "lib/corvane", "/home/ann/.local/" + etc},
      {"/home/ann/.local/lib/corvane/", "lib/corvane", "/home/ann/.local/" + etc},
      {"/usr/lib/x86_64-linux-gnu/corvane", "lib/x86_64-linux-gnu/corvane", "/usr/" + etc},
      {"/bin", "bin", "/" + etc},
      {"/corvane", "lib/corvane", ""},
  };
  for (const Case& c : cases) {
    // The trailing dirInPrefix is cut from installedDir, ignoring a trailing slash, and etc is
    // appended: "/opt/cv/bin" minus "bin" gives "/opt/cv/" + etc. When installedDir does not end
    // in dirInPrefix, as "/corvane" does not end in "lib/corvane", the answer is "".
    EXPECT_EQ(supported_types::configDirOfPrefix(c.installedDir, c.dirInPrefix), c.expected) << c.installedDir;
  }
}

TEST(SupportedTypes, TheShippedListIsUsable) {
  std::vector<std::string> warnings;
  std::vector<std::string> types;
  std::string error;
  ASSERT_TRUE(supported_types::load(CORVANE_SUPPORTED_TYPES_CONF, types, &warnings, error));
  EXPECT_TRUE(warnings.empty());
  // The shipped list must load without warnings and name at least 20 types.
  EXPECT_GE(types.size(), 20u);
}

}  // namespace
