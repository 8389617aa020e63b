// The inspect command: exit codes, summary and JSON, passwords, extraction
// and the names it refuses to extract.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "InspectCommand.h"
#include "platform/testsupport/ScratchDir.h"
#include "tools/packreader/PackageFormat.h"
#include "tools/packreader/tests/support/JsonCheck.h"
#include "tools/packreader/tests/support/TestPackageBuilder.h"

using testpkg::Bytes;
namespace fs = std::filesystem;

namespace {

// The exit code runInspect returned and everything it wrote to its two streams.
struct InspectRun {
  int code;
  std::string out;
  std::string err;
};

// Runs the command in this process rather than as a program. args is taken by value so that the
// char pointers in argv point into this function's own strings.
InspectRun inspect(std::vector<std::string> args) {
  args.insert(args.begin(), {"sealpack", "inspect"});
  std::vector<char*> argv;
  // data() on a non-const std::string gives a writable char*. The pointers stay valid only while
  // args is not resized, which holds until runInspect returns.
  for (std::string& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  std::ostringstream out, err;
  const int code = runInspect(static_cast<int>(args.size()), argv.data(), 2, out, err);
  return {code, out.str(), err.str()};
}

class InspectCommand : public ::testing::Test {
 protected:
  // Each test gets its own scratch folder, which TearDown removes with everything extracted into
  // it.
  void SetUp() override {
    dir_ = testsupport::makeScratchFolder("inspect");
    ASSERT_FALSE(dir_.empty());
  }
  void TearDown() override { testsupport::removeTree(dir_.string()); }

  std::string write(const Bytes& bytes, const std::string& name) {
    const fs::path path = dir_ / name;
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    return path.string();
  }
  // A missing file gives an empty string, because a stream that failed to open yields no
  // characters.
  static std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

testpkg::TestPackage multiFile() {
  testpkg::TestPackage p;
  // Six entries in three tags. "a.txt" is both a non-secured file and a main document, one
  // component has a Windows absolute path, another has a backslash path, and "sub/b.txt" is empty.
  // The extraction test depends on every one of these.
  p.files = {{pkg::kTagComponent, "lib\\part.dat", true, Bytes(5000, 'c')},
             {pkg::kTagComponent, "C:\\out\\Cfg.dgc", true, Bytes(4 + 256, 0)},
             {pkg::kTagNonSecured, "readme.txt", true, Bytes(10, 'r')},
             {pkg::kTagNonSecured, "a.txt", true, Bytes(2, 'n')},
             {pkg::kTagMainDocument, "a.txt", true, Bytes(4081, 'a')},
             {pkg::kTagMainDocument, "sub/b.txt", true, Bytes(0, 0)}};
  return p;
}

}  // namespace

TEST_F(InspectCommand, UsageErrorsExitTwo) {
  const struct {
    std::vector<std::string> args;
    const char* message;
  } cases[] = {
      {{}, "sealpack: no package given\n"},
      {{"a.qlx", "b.qlx"}, "sealpack: only one package can be inspected at a time\n"},
      {{"--frobnicate", "a.qlx"}, "sealpack: unknown option '--frobnicate'\n"},
      {{"a.qlx", "--extract"}, "sealpack: option '--extract' needs a value\n"},
      {{"a.qlx", "--json=yes"}, "sealpack: option '--json' takes no value\n"},
      {{"a.qlx", "--password-fd", "x"},
       "sealpack: --password-fd needs a descriptor number from 0 to 2147483647, not 'x'\n"},
      {{"a.qlx", "--password", "p", "--password-file", "f"}, "sealpack: give the password in one way only\n"},
  };
  // Every usage error must exit with 2, print its message as the first line of stderr, and point
  // to --help.
  for (const auto& c : cases) {
    const InspectRun run = inspect(c.args);
    EXPECT_EQ(run.code, 2);
    // The +1 keeps the line break in the compared text. With no break at all, npos + 1 wraps to 0,
    // the substring is empty, and the comparison fails.
    EXPECT_EQ(run.err.substr(0, run.err.find('\n') + 1), c.message);
    EXPECT_NE(run.err.find("Try 'sealpack inspect --help'"), std::string::npos);
  }
  // A password file that cannot be read counts as a usage error (2), not as a package error (1).
  const InspectRun missingFile = inspect({"a.qlx", "--password-file", (dir_ / "nope").string()});
  EXPECT_EQ(missingFile.code, 2);
  const InspectRun help = inspect({"--help"});
  EXPECT_EQ(help.code, 0);
  // rfind(prefix, 0) == 0 is a starts-with check: the help text must begin with the usage line.
  EXPECT_EQ(help.out.rfind("Usage: sealpack inspect [OPTIONS] PACKAGE\n", 0), 0u);
}

TEST_F(InspectCommand, SoundPackagePrintsSummaryOrJson) {
  const std::string path = write(testpkg::build(multiFile()), "p.qlx");
  const InspectRun text = inspect({path});
  EXPECT_EQ(text.code, 0) << text.err;
  EXPECT_EQ(text.err, "");
  // The count includes the non-secured files and the empty document, all six entries of multiFile.
  EXPECT_NE(text.out.find("Files (6)\n"), std::string::npos);
  EXPECT_NE(text.out.find("  main document             4081 bytes  a.txt\n"), std::string::npos);

  const InspectRun json = inspect({"--json", path});
  EXPECT_EQ(json.code, 0);
  // Only the JSON form is checked here, not its fields.
  EXPECT_TRUE(isValidJson(json.out)) << json.out;
}

TEST_F(InspectCommand, DamagedForeignAndUnreadableExitOneWithOneLine) {
  Bytes damaged = testpkg::build(multiFile());
  damaged[damaged.size() - 20] ^= 0x40;  // size word of the plain key-index trailer
  const std::string paths[] = {write(damaged, "damaged.qlx"), write(Bytes{'M', 'Z', 0, 0}, "foreign.exe"),
                               (dir_ / "missing.qlx").string()};
  const char* messages[] = {"damaged package: the key index trailer at offset",
                            "not a package: no end marker",
                            "cannot open the file: No such file or directory"};
  for (int i = 0; i < 3; ++i) {
    const InspectRun run = inspect({paths[i]});
    EXPECT_EQ(run.code, 1);
    EXPECT_EQ(run.out, "");
    // Each message must follow "sealpack: PATH: " at the very start of stderr, with nothing on
    // stdout.
    EXPECT_EQ(run.err.rfind("sealpack: " + paths[i] + ": " + messages[i], 0), 0u) << run.err;
    EXPECT_EQ(run.err.find('\n'), run.err.size() - 1);
  }
}

TEST_F(InspectCommand, PasswordFromEachSource) {
  testpkg::TestPackage p = testpkg::minimalPackage();
  p.password = "s3cret";
  const std::string path = write(testpkg::build(p), "pw.qlx");
  // The password file ends in a line break, yet it opens the package, so a trailing break is not
  // taken as part of the password.
  const std::string passwordFile = write(Bytes{'s', '3', 'c', 'r', 'e', 't', '\n'}, "pw.txt");

  const InspectRun none = inspect({path});
  EXPECT_EQ(none.code, 1);
  // Without any password option, a protected package fails with status 1 and says a password is
  // needed, rather than trying an empty one.
  EXPECT_NE(none.err.find("password required"), std::string::npos);
  const InspectRun wrong = inspect({path, "--password", "nope"});
  EXPECT_EQ(wrong.code, 1);
  EXPECT_NE(wrong.err.find("wrong password"), std::string::npos);

  EXPECT_EQ(inspect({path, "--password=s3cret"}).code, 0);
  const InspectRun fromFile = inspect({path, "--password-file", passwordFile});
  EXPECT_EQ(fromFile.code, 0) << fromFile.err;
  EXPECT_NE(fromFile.out.find("  Password:           yes\n"), std::string::npos);
  // runInspect runs in this process, so the descriptor number is passed as text and used as it is.
  // The test closes it afterwards.
  const int fd = ::open(passwordFile.c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(inspect({path, "--password-fd", std::to_string(fd)}).code, 0);
  ::close(fd);
}

TEST_F(InspectCommand, ExtractWritesEveryFileUnderItsName) {
  const testpkg::TestPackage p = multiFile();
  const std::string path = write(testpkg::build(p), "p.qlx");
  const fs::path out = dir_ / "out";
  const InspectRun run = inspect({path, "--extract", out.string()});
  ASSERT_EQ(run.code, 0) << run.err;
  // The backslash in "lib\\part.dat" becomes a folder separator on extraction.
  EXPECT_EQ(slurp(out / "lib" / "part.dat"), std::string(5000, 'c'));
  // The generated component list is stored under its temporary full path.
  EXPECT_EQ(slurp(out / "Cfg.dgc").size(), 260u);
  // Non-secured files may share a document's name: they get a folder.
  EXPECT_EQ(slurp(out / "non-secured" / "readme.txt"), std::string(10, 'r'));
  // The main document "a.txt" takes the top-level name, while the non-secured "a.txt" goes under
  // non-secured/.
  EXPECT_EQ(slurp(out / "a.txt"), std::string(4081, 'a'));
  EXPECT_EQ(slurp(out / "non-secured" / "a.txt"), "nn");
  // A zero-byte entry is still created as an empty regular file.
  EXPECT_TRUE(fs::is_regular_file(out / "sub" / "b.txt"));
  EXPECT_EQ(fs::file_size(out / "sub" / "b.txt"), 0u);
  EXPECT_NE(run.out.find("extracted lib/part.dat (5000 bytes)\n"), std::string::npos);
  // Extracted files get no read permission for others.
  EXPECT_EQ((fs::status(out / "a.txt").permissions() & fs::perms::others_read), fs::perms::none);

  // A second run does not overwrite what is there.
  const InspectRun again = inspect({path, "--extract", out.string()});
  // The second run fails with 1, and the error text ends with the system message for an existing
  // file.
  EXPECT_EQ(again.code, 1);
  EXPECT_NE(again.err.find("cannot create lib/part.dat: File exists"), std::string::npos) << again.err;

  // A single-file package names its document in the permission block.
  const std::string single = write(testpkg::build(testpkg::minimalPackage()), "single.qlx");
  ASSERT_EQ(inspect({single, "--json", "--extract", (dir_ / "one").string()}).code, 0);
  // The name and the 100-byte size come from testpkg::minimalPackage().
  EXPECT_EQ(fs::file_size(dir_ / "one" / "report.txt"), 100u);
}

// Each bad name is the second entry, after a valid "fine.txt". Finding fine.txt absent therefore
// shows that all names were checked before any file was written.
TEST_F(InspectCommand, ExtractRefusesNamesLeavingTheDirectory) {
  const struct {
    const char* name;
    const char* message;
  } cases[] = {
      {"..\\outside.txt", "refusing the name '..\\outside.txt': it leads out of the directory"},
      {"a/../../b", "it leads out of the directory"},
      {"/etc/passwd", "refusing the absolute name '/etc/passwd'"},
      {"c:\\windows\\x", "refusing the absolute name"},
      {"\\\\server\\share", "refusing the absolute name"},
      {"./", "names no file"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testpkg::TestPackage p = testpkg::minimalPackage();
    p.files = {{pkg::kTagMainDocument, "fine.txt", true, Bytes(3, 1)},
               {pkg::kTagMainDocument, c.name, true, Bytes(3, 1)}};
    // The same bad.qlx path is rewritten for each case, and the output folder is removed at the
    // end of each pass, so no case sees another's files.
    const std::string path = write(testpkg::build(p), "bad.qlx");
    const fs::path out = dir_ / "bad";
    const InspectRun run = inspect({path, "--extract", out.string()});
    EXPECT_EQ(run.code, 1);
    EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
    // Names are checked before anything is written.
    EXPECT_FALSE(fs::exists(out / "fine.txt"));
    fs::remove_all(out);
  }
  // "./x.txt" comes to the same name as "x.txt" after "./" is dropped, so the package names one
  // file twice and extraction fails with 1.
  testpkg::TestPackage twice = testpkg::minimalPackage();
  twice.files = {{pkg::kTagMainDocument, "x.txt", true, Bytes(1, 1)},
                 {pkg::kTagMainDocument, "./x.txt", true, Bytes(1, 1)}};
  const InspectRun run = inspect({write(testpkg::build(twice), "twice.qlx"), "--extract", (dir_ / "t").string()});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("two entries are named 'x.txt'"), std::string::npos) << run.err;
}

TEST_F(InspectCommand, ExtractDoesNotFollowLinks) {
  // out/sub is a symbolic link to a folder outside the output. Extracting "sub/b.txt" must fail at
  // the link rather than write through it into elsewhere/.
  const fs::path out = dir_ / "out";
  const fs::path elsewhere = dir_ / "elsewhere";
  fs::create_directories(out);
  fs::create_directories(elsewhere);
  fs::create_symlink(elsewhere, out / "sub");
  testpkg::TestPackage p = testpkg::minimalPackage();
  p.files = {{pkg::kTagMainDocument, "sub/b.txt", true, Bytes(3, 1)}};
  const InspectRun run = inspect({write(testpkg::build(p), "l.qlx"), "--extract", out.string()});
  EXPECT_EQ(run.code, 1);
  EXPECT_NE(run.err.find("cannot enter sub/"), std::string::npos) << run.err;
  EXPECT_FALSE(fs::exists(elsewhere / "b.txt"));
}
