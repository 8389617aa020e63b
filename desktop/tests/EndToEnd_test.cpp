// End to end: the real CorvanePackager process, offscreen, with a registry
// store, drive C, temporary, config and state folders of its own, secures a
// file through its window (driven by a UI script) and exits; the package is
// then read back with the package reader. The program's first start
// registers the build's components in the empty store on the way.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "desktop/tests/support/DesktopTestSupport.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"
#include "tools/packreader/PackageReader.h"

namespace {

namespace fs = std::filesystem;

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::string shellQuoted(const std::string& text) { return "'" + text + "'"; }

class EndToEndTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::qtTestApp();
    {
      // Whether this build has the packager control at all.
      testsupport::TempRegistry probe;
      ASSERT_TRUE(testsupport::registerBuildComponents());
      bool available = testsupport::packagerControlAvailable();
      automation::FreeUnusedLibraries();
      if (!available) {
        GTEST_SKIP() << desktop::kPackagerControlProgId << " cannot be created in this build";
      }
    }
    // An application folder of the test's own (so the settings file lands
    // here), with the build's components, help file and branding.
    app = work.path() + "/app";
    fs::create_directories(app);
    for (const char* part : {"lib", "docs", "branding"}) {
      fs::create_directory_symlink(std::string(CORVANE_DESKTOP_APP_DIR) + "/" + part,
                                   app + "/" + part);
    }
    fs::create_symlink(std::string(CORVANE_DESKTOP_APP_DIR) + "/supported-types.conf",
                       app + "/supported-types.conf");
    for (const char* dir : {"drive", "tmp", "home", "config", "state", "out"}) {
      fs::create_directories(work.path() + "/" + dir);
    }
  }

  // Runs the program with |script|; answers its exit status, its output in
  // |output|.
  int run(const std::string& script, std::string* output) {
    std::string scriptFile = testsupport::writeIn(work, "script.txt", script);
    std::string log = work.path() + "/output.txt";
    const std::string& w = work.path();
    std::string command =
        "env QT_QPA_PLATFORM=offscreen CORVANE_DEBUG=1 CORVANE_REGISTRY=" +
        shellQuoted(w + "/registry.db") + " CORVANE_APP_DIR=" + shellQuoted(app) +
        " CORVANE_UI_SCRIPT=" + shellQuoted(scriptFile) + " CORVANE_DRIVE_C=" + shellQuoted(w + "/drive") +
        " TMPDIR=" + shellQuoted(w + "/tmp") + " HOME=" + shellQuoted(w + "/home") +
        " XDG_CONFIG_HOME=" + shellQuoted(w + "/config") + " XDG_RUNTIME_DIR=" + shellQuoted(w + "/state") + " XDG_STATE_HOME=" + shellQuoted(w + "/state") +
        " XDG_DATA_HOME=" + shellQuoted(w + "/home") + " CORVANE_SHM_PREFIX=e2e" +
        std::to_string(getpid()) + " " + shellQuoted(CORVANE_PACKAGER_PROGRAM) + " >" + shellQuoted(log) +
        " 2>&1";
    int status = std::system(command.c_str());
    *output = readFile(log);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  testsupport::ScratchDir work;
  std::string app;
};

TEST_F(EndToEndTest, SecuresAFileThroughTheWindowAndThePackageReadsBack) {
  const std::string content = "Quarterly figures: 4,211 units.\n";
  const std::string input = testsupport::writeIn(work, "drive/docs/quarterly.txt", content);
  const std::string package = work.path() + "/out/quarterly.txt.qlx";
  std::string output;
  int status = run("answer-message No\n"  // View packaged files now?
                   "set TextFile " + input + "\n"
                   "set TextSaveIn " + package + "\n"
                   "click CommandSecureFiles\n"
                   "wait OnSecureFiles 60\n"
                   "close\n",
                   &output);
  ASSERT_EQ(status, 0) << output;
  EXPECT_NE(output.find("CorvanePackager: registered the component"), std::string::npos)
      << "the first start registers the components\n" << output;
  EXPECT_NE(output.find("ui-script: message: Corvane: View packaged files now?"),
            std::string::npos) << output;
  EXPECT_EQ(output.find("was not written"), std::string::npos) << output;
  ASSERT_TRUE(fs::exists(package)) << output;

  PackageReader reader = PackageReader::open(package);
  reader.verify();
  auto contents = reader.contentEntries();
  ASSERT_EQ(contents.size(), 1u);
  std::ostringstream extracted;
  reader.extractContent(*contents[0], extracted);
  EXPECT_EQ(extracted.str(), content);
  EXPECT_EQ(reader.entryName(*contents[0]), "quarterly.txt");

  // A second start finds everything registered.
  ASSERT_EQ(run("close\n", &output), 0) << output;
  EXPECT_EQ(output.find("CorvanePackager: registered the component"), std::string::npos) << output;
}

TEST_F(EndToEndTest, AFailedPackagingIsToldAndNoFileIsLeft) {
  const std::string input = testsupport::writeIn(work, "drive/docs/quarterly.txt", "figures\n");
  const std::string package = work.path() + "/missing-folder/quarterly.txt.qlx";
  std::string output;
  ASSERT_EQ(run("set TextFile " + input + "\n"
                "set TextSaveIn " + package + "\n"
                "click mnuSecureFiles\n"
                "wait OnSecureFiles 60\n"
                "close\n",
                &output),
            0)
      << output;
  EXPECT_NE(output.find("ui-script: message: Corvane Desktop: The package was not written: " +
                        package),
            std::string::npos)
      << output;
  EXPECT_FALSE(fs::exists(package));
}

}  // namespace
