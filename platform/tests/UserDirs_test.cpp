// The per-user folders: which variable wins, and private folder creation.
#include "platform/UserDirs.h"

#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "platform/testsupport/ScratchDir.h"

namespace {

// Sets or clears one variable for a scope.
class EnvValue {
 public:
  EnvValue(const char* name, std::optional<std::string> value) : name_(name) {
    // The earlier value is copied now, because a later setenv may invalidate the pointer that
    // getenv returned.
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  // The variable gets its earlier value back, or is unset again if it had none.
  ~EnvValue() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  const char* name_;
  std::optional<std::string> old_;
};

TEST(UserDirs, StateFolderFollowsTheConvention) {
  struct Case {
    std::optional<std::string> state, home;
    std::string expected;
  } cases[] = {
      {"/srv/state/", "/home/ann", "/srv/state"},
      {"relative/state", "/home/ann", "/home/ann/.local/state"},
      {"", "/home/ann/", "/home/ann/.local/state"},
      {std::nullopt, "/home/ann", "/home/ann/.local/state"},
  };
  // XDG_STATE_HOME is used only when it is absolute, and its trailing slash is dropped. A
  // relative, empty or unset value falls back to HOME + "/.local/state", with HOME's own trailing
  // slash removed.
  for (const Case& c : cases) {
    // These objects end with each pass of the loop, so every case starts from the variables as
    // they were before the test.
    EnvValue state("XDG_STATE_HOME", c.state);
    EnvValue home("HOME", c.home);
    EXPECT_EQ(plat::userStateDir(), c.expected) << c.state.value_or("(unset)");
  }
  // Without HOME the password database tells.
  EnvValue state("XDG_STATE_HOME", std::nullopt);
  EnvValue home("HOME", std::nullopt);
  const passwd* entry = getpwuid(geteuid());
  ASSERT_NE(entry, nullptr);
  // With HOME unset, homeDir must match the home folder in the effective user's password entry.
  EXPECT_EQ(plat::homeDir(), std::string(entry->pw_dir));
}

TEST(UserDirs, MissingFoldersAreMadeForTheirOwnerAlone) {
  const std::string root = testsupport::makeScratchFolder("userdirs");
  ASSERT_FALSE(root.empty());
  std::string error;
  // A trailing slash is accepted, and both missing levels, a and a/b, are created with mode 0700.
  ASSERT_TRUE(plat::makePrivateDirs(root + "/a/b/", &error)) << error;
  for (const char* folder : {"/a", "/a/b"}) {
    struct stat st;
    ASSERT_EQ(stat((root + folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  EXPECT_TRUE(plat::makePrivateDirs(root + "/a/b", &error)) << error;  // already there

  std::ofstream(root + "/file") << "x";
  // A regular file in the middle of the path makes the call fail, and the error names that file.
  EXPECT_FALSE(plat::makePrivateDirs(root + "/file/sub", &error));
  EXPECT_NE(error.find(root + "/file"), std::string::npos) << error;
  testsupport::removeTree(root);
}

}  // namespace
