// corvane-regsvr run as a program: registration into a real store, and a
// distinct exit status with a message for each failure.
#include <gtest/gtest.h>
#include <stdio.h>
#include <sys/wait.h>

#include <fstream>
#include <string>

#include "platform/registry/RegKey.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "tools/regsvr/InstallValues.h"

using namespace plat;

namespace {

// Runs the built corvane-regsvr through the shell, with its output sent to files in the test
// store's folder. Each test then checks the exit status, the messages, and what the tool left in
// the store. Every test makes a TempRegistry whose folder and store file the runs and checks use.
// Before each read, the test closes its own store handle, so the open that follows reads the store
// anew.
struct ToolRun {
  int status;
  std::string out, err;
};

// Runs the tool with |args|, the store of the test in its environment.
ToolRun regsvr(const std::string& args, const std::string& dir) {
  std::string out = dir + "/out.txt", err = dir + "/err.txt";
  // The arguments are pasted into the command unquoted, so callers quote paths that may hold
  // spaces, as the first test does.
  std::string command = std::string(CORVANE_REGSVR) + " " + args + " >" + out + " 2>" + err;
  int raw = system(command.c_str());
  auto slurp = [](const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
  };
  // A run that did not end by exiting, such as one ended by a signal, gives status -1.
  return ToolRun{WIFEXITED(raw) ? WEXITSTATUS(raw) : -1, slurp(out), slurp(err)};
}

bool registered() {
  closeRegistryStore();
  RegKey key;
  return key.open(HKEY_CLASSES_ROOT, "CorvaneSample.Counter\\CurVer") == ERROR_SUCCESS;
}

TEST(RegsvrTest, RegistersAndUnregistersAComponent) {
  testsupport::TempRegistry temp;
  ToolRun run = regsvr(std::string("'") + CORVANE_SAMPLE_COMPONENT + "'", temp.dir());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("DllRegisterServer in "), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(temp.file()), std::string::npos) << "names the store";
  EXPECT_TRUE(registered());

  run = regsvr(std::string("-u -s ") + CORVANE_SAMPLE_COMPONENT, temp.dir());
  EXPECT_EQ(run.status, 0) << run.err;
  // With -s, standard output stays empty on success.
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(registered());
}

TEST(RegsvrTest, EachFailureHasItsOwnStatusAndMessage) {
  testsupport::TempRegistry temp;
  std::string text = temp.dir() + "/not-a-library.so";
  // This text file is used twice: as a file that dlopen rejects (code 4), and below as a store
  // that is not a database.
  std::ofstream(text) << "plain text";
  struct Case {
    std::string args;
    int status;
    std::string message;
  } cases[] = {
      {"", 2, "no library given"},
      {"--frobnicate x.so", 2, "unknown option --frobnicate"},
      {"a.so b.so", 2, "give one library"},
      {temp.dir() + "/missing.so", 3, "missing.so: no such file"},
      {temp.dir(), 3, "no such file"},
      {text, 4, "cannot load " + text},
      {CORVANE_NOENTRY_LIBRARY, 5, "the entry point DllRegisterServer was not found"},
      {std::string("-u ") + CORVANE_NOENTRY_LIBRARY, 5, "DllUnregisterServer was not found"},
  };
  for (const Case& c : cases) {
    ToolRun run = regsvr(c.args, temp.dir());
    EXPECT_EQ(run.status, c.status) << c.args;
    EXPECT_NE(run.err.find(c.message), std::string::npos) << c.args << ": " << run.err;
  }

  // A store that is no database makes the registration itself fail.
  setenv("CORVANE_REGISTRY", text.c_str(), 1);
  ToolRun run = regsvr(CORVANE_SAMPLE_COMPONENT, temp.dir());
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("DllRegisterServer in "), std::string::npos) << run.err;
  // The failure comes from the entry point itself, so the status is 1 and the message names
  // DllRegisterServer along with its HRESULT.
  EXPECT_NE(run.err.find("failed with error 0x80040201"), std::string::npos) << run.err;
}

// The text value |name| of |key| under HKEY_LOCAL_MACHINE; "<none>" when absent.
std::string machineValue(const char* key, const char* name) {
  closeRegistryStore();
  RegKey k;
  std::string value;
  if (k.open(HKEY_LOCAL_MACHINE, key) != ERROR_SUCCESS || k.queryString(name, &value) != ERROR_SUCCESS) {
    return "<none>";
  }
  return value;
}

TEST(RegsvrTest, InstallValuesAreRecordedAndRemoved) {
  testsupport::TempRegistry temp;
  // realpath drops the "/./" and the trailing slash, so the value is the plain folder in backslash
  // form with one trailing backslash.
  ToolRun run = regsvr("--install-values '" + temp.dir() + "/./'", temp.dir());
  ASSERT_EQ(run.status, 0) << run.err;
  std::string engineForm = temp.dir();
  for (char& c : engineForm) c = c == '/' ? '\\' : c;
  EXPECT_EQ(machineValue("Software\\Dalvento\\Hexaloom Quillmere", "InstallDir"), engineForm + "\\");
  EXPECT_EQ(machineValue("SOFTWARE\\Corvane\\Corvane Packager\\Version", "Version"), VERSION_TEXT);
  EXPECT_NE(run.out.find(VERSION_TEXT), std::string::npos) << run.out;

  run = regsvr("-u -s --install-values", temp.dir());
  EXPECT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(machineValue("Software\\Dalvento\\Hexaloom Quillmere", "InstallDir"), "<none>");
  EXPECT_EQ(machineValue("SOFTWARE\\Corvane\\Corvane Packager\\Version", "Version"), "<none>");
  // Removing values that are already gone still succeeds.
  EXPECT_EQ(regsvr("-u --install-values", temp.dir()).status, 0) << "nothing left to remove";

  struct Case {
    std::string args;
    int status;
  } cases[] = {{"--install-values", 2},
               {"-u --install-values " + temp.dir(), 2},
               {"--install-values " + temp.dir() + "/missing", 3},
               {"--install-values " + temp.file(), 3}};
  // The first two cases are usage errors: a folder given with -u, and no folder given without it.
  // The last two reach realpath and stat and fail with 3, one because the path is missing and one
  // because the store file is not a folder.
  for (const Case& c : cases) EXPECT_EQ(regsvr(c.args, temp.dir()).status, c.status) << c.args;
}

TEST(RegsvrTest, EngineFormOfTheInstallFolder) {
  EXPECT_EQ(regsvr::engineDirectoryForm("/opt/corvane"), "\\opt\\corvane\\");
  // Doubled and trailing slashes collapse into single backslashes.
  EXPECT_EQ(regsvr::engineDirectoryForm("/opt//corvane/"), "\\opt\\corvane\\");
  EXPECT_EQ(regsvr::engineDirectoryForm("/"), "\\");
}

TEST(RegsvrTest, HelpDescribesTheTool) {
  testsupport::TempRegistry temp;
  ToolRun run = regsvr("--help", temp.dir());
  EXPECT_EQ(run.status, 0);
  EXPECT_NE(run.out.find("Usage: corvane-regsvr [-u] [-s] LIBRARY"), std::string::npos);
  EXPECT_NE(run.out.find("Exit status"), std::string::npos);
}

}  // namespace
