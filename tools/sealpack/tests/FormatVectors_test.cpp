// The reader against the package format's test vectors: `sealpack inspect
// --json` on every package under vectors/ must print exactly the JSON
// beside it (features), or fail with exactly the one-line error and exit
// status 1 that it holds (failures).  A package whose reader needs a
// password has it in NAME.password, given with --password-file.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/testsupport/ScratchDir.h"
#include "tools/packreader/TextEscape.h"

namespace {

namespace fs = std::filesystem;

const std::string kSealpack = std::string(CORVANE_BINARY_DIR) + "/tools/sealpack/sealpack";
const std::string kVectors = CORVANE_VECTORS_DIR;

struct VectorCase {
  std::string kind;  // "features" or "failures"
  std::string file;  // the package, in the kind's folder

  // The kind's own folder, such as kVectors + "/failures"; the package, its NAME.json and any
  // NAME.password are all looked up inside it.
  std::string folder() const { return kVectors + "/" + kind; }
  // Drops only the last extension, so "a.b.qlx" gives "a.b". A file name without a dot gives npos
  // from rfind, and substr(0, npos) keeps the whole name.
  std::string name() const { return file.substr(0, file.rfind('.')); }
};

// Collects every .qlx and .exe file of the two kind folders as a case. A kind whose folder is
// missing is skipped rather than handed to directory_iterator, which would throw. The .json and
// .password companions never become cases.
std::vector<VectorCase> allVectors() {
  std::vector<VectorCase> cases;
  for (const char* kind : {"features", "failures"}) {
    if (!fs::is_directory(kVectors + "/" + kind)) continue;
    for (const auto& entry : fs::directory_iterator(kVectors + "/" + kind)) {
      const std::string extension = entry.path().extension().string();
      if (extension == ".qlx" || extension == ".exe")
        cases.push_back({kind, entry.path().filename().string()});
    }
  }
  // Directory order is unspecified, so sorting on kind + file fixes the parameter order and with
  // it the order of the tests. "failures" sorts before "features", so every failure vector comes
  // first.
  std::sort(cases.begin(), cases.end(),
            [](const VectorCase& a, const VectorCase& b) { return a.kind + a.file < b.kind + b.file; });
  return cases;
}

struct RunResult {
  // Stays -1 when fork or waitpid fails or the child ends by a signal, so such a run never matches
  // an expected status of 0 or 1.
  int status = -1;
  std::string out;
  std::string err;
};

// Runs sealpack in |dir| with |args|, as a user would from that folder.
RunResult runSealpack(const std::string& dir, const std::vector<std::string>& args) {
  // Output goes to files rather than pipes, and the parent reads them only after waitpid, so a
  // child with a large output cannot block on a full pipe while the parent waits for it.
  const testsupport::ScratchDir scratch("vector-run");
  const std::string outPath = scratch.file("out"), errPath = scratch.file("err");
  const pid_t child = fork();
  // In the child, the two files are opened before chdir, so the scratch paths resolve from the
  // test's own working folder.
  if (child == 0) {
    const int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || chdir(dir.c_str()) != 0) _exit(126);
    dup2(out, STDOUT_FILENO);
    dup2(err, STDERR_FILENO);
    // execv takes an array of non-const char*, hence the const_casts. The strings belong to
    // kSealpack and args, which outlive the call, and execv does not return on success.
    std::vector<char*> argv{const_cast<char*>(kSealpack.c_str())};
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    execv(kSealpack.c_str(), argv.data());
    _exit(127);
  }
  RunResult run;
  int status = 0;
  // The output files are read even when the wait fails, so a failing expectation can still show
  // what sealpack printed.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.status = WEXITSTATUS(status);
  run.out = testsupport::readFile(outPath);
  run.err = testsupport::readFile(errPath);
  return run;
}

class FormatVectorTest : public ::testing::TestWithParam<VectorCase> {};

TEST_P(FormatVectorTest, ReaderReportsWhatTheVectorExpects) {
  const VectorCase& v = GetParam();
  // The expectation has the same stem as the package: features/x.qlx is checked against
  // features/x.json.
  const std::string expected = testsupport::readFile(v.folder() + "/" + v.name() + ".json");
  ASSERT_FALSE(expected.empty()) << v.file << " has no expectation";
  std::vector<std::string> args{"inspect", "--json"};
  // The password file is given by its bare name because runSealpack runs sealpack inside
  // v.folder().
  if (fs::exists(v.folder() + "/" + v.name() + ".password")) {
    args.push_back("--password-file");
    args.push_back(v.name() + ".password");
  }
  args.push_back(v.file);
  const RunResult run = runSealpack(v.folder(), args);

  if (v.kind == "features") {
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, expected);
  } else {
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.out, "");
    ASSERT_FALSE(run.err.empty());
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1) << "not one line: " << run.err;
    const std::string line = run.err.substr(0, run.err.size() - 1);
    // The failure expectation is a fixed two-key JSON object. Its error string is the stderr line
    // without its break, escaped by textesc::jsonString, so the .json file pins both the status
    // and the exact message.
    EXPECT_EQ("{\n  \"exitStatus\": 1,\n  \"error\": " + textesc::jsonString(line) + "\n}\n",
              expected);
  }
}

// Every expectation belongs to a package.
TEST(FormatVectorSetTest, EveryExpectationHasItsPackage) {
  // The vector set must hold at least one features case, and cases.size() > features requires at
  // least one failures case too.
  const std::vector<VectorCase> cases = allVectors();
  size_t features = 0;
  for (const VectorCase& v : cases) features += v.kind == "features";
  EXPECT_GT(features, 0u);
  EXPECT_GT(cases.size(), features);
  for (const char* kind : {"features", "failures"}) {
    for (const auto& entry : fs::directory_iterator(kVectors + "/" + kind)) {
      if (entry.path().extension() != ".json" && entry.path().extension() != ".password") continue;
      // stem() drops only the last extension, as VectorCase::name() does, so "a.b.json" matches
      // the package "a.b.qlx".
      const std::string stem = entry.path().stem().string();
      const bool found = std::any_of(cases.begin(), cases.end(), [&](const VectorCase& v) {
        return v.kind == kind && v.name() == stem;
      });
      EXPECT_TRUE(found) << entry.path() << " belongs to no package";
    }
  }
}

// Only letters and digits survive in the test name; each other byte becomes '_'. For example, kind
// "features" with "v1.2-x.qlx" gives "features_v1_2_x".
std::string caseName(const ::testing::TestParamInfo<VectorCase>& info) {
  std::string name = info.param.kind + "_" + info.param.name();
  for (char& c : name)
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  return name;
}

// allVectors() runs while the suite is instantiated, before any test body, so the cases are fixed
// from the folders as they are at start-up.
INSTANTIATE_TEST_SUITE_P(Vectors, FormatVectorTest, ::testing::ValuesIn(allVectors()), caseName);

}  // namespace
