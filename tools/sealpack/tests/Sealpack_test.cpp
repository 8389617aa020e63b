// End-to-end tests of the command-line packager: the real sealpack program
// runs on real files against a real packaging service, and every package it
// writes is checked with the package reader.
//
// The tests write only inside their own temporary folder (under $TMPDIR),
// which also serves as the user's home and state folder, so that they run
// the same as any user.  CORVANE_TEST_BINARY_DIR, when set, names a copy of
// the build tree's programs to run instead of the build tree itself (the
// test command uses one to run these tests as an unprivileged user).
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/service/MultiPipe.h"
#include "platform/testsupport/ScratchDir.h"
#include "tools/packreader/PackageReader.h"

namespace {

// An empty CORVANE_TEST_BINARY_DIR counts as unset, so the build tree's own programs are used.
std::string binaryDir() {
  const char* copy = getenv("CORVANE_TEST_BINARY_DIR");
  return copy != nullptr && *copy != '\0' ? copy : CORVANE_BINARY_DIR;
}

// Read once, during static initialisation. Changing the variable after start-up does not change
// which programs run.
const std::string kBin = binaryDir();
const std::string kSealpack = kBin + "/tools/sealpack/sealpack";
const std::string kService = kBin + "/tools/packservice/corvane-service";
// A password long enough to be accepted. It is given on stdin, as an option and in a file across
// the tests.
const char kPassword[] = "Qz7!rmKpw";

struct Result {
  int status = -1;
  std::string out;
  std::string err;
};

class SealpackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = testsupport::makeScratchFolder("sealpack");
    ASSERT_FALSE(dir_.empty());
    // Every test in this process gets the same prefix, because the pid does not change. TearDown
    // ending the services and removing the channels is what keeps one test's state from reaching
    // the next.
    prefix_ = "sptest" + std::to_string(getpid()) + "x";
    // These variables are set in this process, so every forked sealpack and service inherits them.
    // HOME and XDG_STATE_HOME point inside dir_, so the engine log lands in the scratch folder.
    setenv("CORVANE_SHM_PREFIX", prefix_.c_str(), 1);
    setenv("CORVANE_DRIVE_C", dir_.c_str(), 1);
    setenv("HOME", (dir_ + "/home").c_str(), 1);
    setenv("XDG_STATE_HOME", (dir_ + "/state").c_str(), 1);
  }

  void TearDown() override {
    // The fixture's own service is stopped first. Then any service sealpack started by itself is
    // ended, the channels are removed, and only then is the folder deleted.
    stopService();
    // A service that sealpack started on its own serves this test's channels:
    // find it by its environment and end it too.
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
      std::string name = entry.path().filename().string();
      // Only /proc entries made of digits are processes.
      if (name.find_first_not_of("0123456789") != std::string::npos) continue;
      std::string command = testsupport::readFile(entry.path().string() + "/cmdline");
      std::string environ = testsupport::readFile(entry.path().string() + "/environ");
      if (command.find("corvane-service") != std::string::npos &&
          environ.find("CORVANE_SHM_PREFIX=" + prefix_ + '\0') != std::string::npos) {
        // SIGTERM only, with no waitpid: that service is not this process's child, so it cannot be
        // reaped here.
        kill(static_cast<pid_t>(std::stol(name)), SIGTERM);
      }
    }
    // Named locks outlive their users, and so does a channel whose users were
    // killed; this test's are not needed again.
    for (const char* channel : {"rPipe", "wPipe"}) MultiPipe::removeChannel(channel);
    testsupport::removeTree(dir_);
  }

  void startService() {
    // The service runs in the foreground with its stderr sent to /dev/null. Its stdout is shared
    // with the test.
    service_ = fork();
    ASSERT_GE(service_, 0);
    if (service_ == 0) {
      int null = open("/dev/null", O_WRONLY);
      dup2(null, STDERR_FILENO);
      execl(kService.c_str(), kService.c_str(), "--foreground", static_cast<char*>(nullptr));
      _exit(127);
    }
    // Wait until it serves (its process id in both channels' headers): a
    // check of a job needs no service, a build does.
    for (int i = 0; i < 1500 && !(servedBy("rPipe") == service_ && servedBy("wPipe") == service_); ++i) {
      usleep(20000);
    }
    ASSERT_EQ(servedBy("wPipe"), service_);
  }

  // The server id recorded in the channel's header (0 when there is none).
  pid_t servedBy(const std::string& channel) const {
    // The shared-memory object's name is built from the effective uid, the prefix and the channel.
    // For example, uid 1000, prefix "sptest42x" and channel "rPipe" give
    // /dev/shm/corvane-1000-sptest42xrPipe_MMap.
    const std::string object = "/dev/shm/corvane-" + std::to_string(geteuid()) + "-" + prefix_ + channel + "_MMap";
    std::string header = testsupport::readFile(object).substr(0, 4);
    if (header.size() < 4) return 0;
    uint32_t id = 0;
    // The first four bytes are read little-endian, with byte 3 as the most significant: bytes 01
    // 02 00 00 give 0x0201 = 513. Fewer than four bytes gives 0.
    for (int i = 3; i >= 0; --i) id = id << 8 | static_cast<unsigned char>(header[i]);
    return static_cast<pid_t>(id);
  }

  void stopService() {
    // Acts only on a service this fixture forked. waitpid reaps it, and setting -1 makes a second
    // call do nothing.
    if (service_ > 0) {
      kill(service_, SIGTERM);
      waitpid(service_, nullptr, 0);
      service_ = -1;
    }
  }

  // Runs a program with its output captured; |input| goes to its stdin.
  Result run(const std::vector<std::string>& argv, const std::string& input = "") {
    // The three file names are fixed inside dir_, so calls of run must not overlap, and each call
    // overwrites the last one's output. The input is written out first, so the child's stdin ends
    // at end of file after it.
    std::string outPath = dir_ + "/.out", errPath = dir_ + "/.err", inPath = dir_ + "/.in";
    std::ofstream(inPath, std::ios::binary) << input;
    pid_t child = fork();
    if (child == 0) {
      int in = open(inPath.c_str(), O_RDONLY);
      int out = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      dup2(in, STDIN_FILENO);
      dup2(out, STDOUT_FILENO);
      dup2(err, STDERR_FILENO);
      std::vector<char*> args;
      for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
      args.push_back(nullptr);
      // execv does no PATH search, so argv[0] must be a path to the program.
      execv(args[0], args.data());
      _exit(127);
    }
    Result result;
    int status = 0;
    // A program that hangs is ended after a minute (status -2).
    bool hung = true;
    // Polls with WNOHANG every 10 ms, at most 6000 times, for one minute in all. Then the child is
    // killed and reaped, so no test leaves it running.
    for (int waited = 0; waited < 6000; ++waited) {
      if (waitpid(child, &status, WNOHANG) == child) {
        hung = false;
        break;
      }
      usleep(10000);
    }
    if (hung) {
      kill(child, SIGKILL);
      waitpid(child, &status, 0);
    }
    // -2 means it hung, -1 means it ended by a signal, and any other value is its exit status.
    result.status = hung ? -2 : WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    result.out = testsupport::readFile(outPath);
    result.err = testsupport::readFile(errPath);
    return result;
  }

  Result sealpack(std::vector<std::string> args, const std::string& input = "") {
    // The program path becomes argv[0] before the call to run.
    args.insert(args.begin(), kSealpack);
    return run(args, input);
  }

  std::string path(const std::string& name) const { return dir_ + "/" + name; }

  std::string makeFile(const std::string& name, size_t size) {
    std::string bytes(size, '\0');
    // Byte i is 'A' + i % 57, so the content repeats every 57 bytes: byte 0 is 'A', byte 56 is 'y'
    // and byte 57 is 'A' again. Parent folders are created first, and the bytes are returned so a
    // test can compare extracted content with them.
    for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<char>('A' + i % 57);
    std::filesystem::create_directories(std::filesystem::path(path(name)).parent_path());
    std::ofstream(path(name), std::ios::binary) << bytes;
    return bytes;
  }

  // Pulls one entry's stored content into memory for comparison.
  static std::string contentOf(const PackageReader& reader, const PackageEntry& entry) {
    std::ostringstream out;
    reader.extractContent(entry, out);
    return out.str();
  }

  std::string dir_;
  std::string prefix_;
  pid_t service_ = -1;
};

TEST_F(SealpackTest, PacksWithPermissionsAndAPasswordFromStdin) {
  startService();
  std::string content = makeFile("report.pdf", 10000);
  // The password reaches --password-fd 0 through stdin, with a trailing line break that must not
  // become part of it.
  Result r = sealpack({"pack", "-o", path("report.qlx"), "--print", "--read-for", "2:30",
                       "--shred-after", "+30", "--open-count", "3", "--recipient",
                       "6f9619ff-8b86-d011-b42d-00cf4fc964ff", "--password-fd", "0",
                       path("report.pdf")},
                      std::string(kPassword) + "\n");
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Package written: " + path("report.qlx")), std::string::npos);

  PackageReader reader = PackageReader::open(path("report.qlx"), std::string(kPassword));
  reader.verify();
  EXPECT_TRUE(reader.flags().passwordSet);
  EXPECT_TRUE(reader.permissions().printAllowed);
  // "--read-for 2:30" gives 2 × 3600 + 30 × 60 = 9000 seconds.
  EXPECT_EQ(reader.permissions().readSeconds, 9000u);
  EXPECT_EQ(reader.permissions().openCount, 3u);
  // "--shred-after +30" sets a shred date, so noShredDate is false.
  EXPECT_FALSE(reader.permissions().noShredDate);
  EXPECT_EQ(reader.recipients(), std::vector<std::string>{"6f9619ff-8b86-d011-b42d-00cf4fc964ff"});
  EXPECT_EQ(contentOf(reader, *reader.contentEntries().at(0)), content);

  Result inspect = sealpack({"inspect", "--password", kPassword, "--json", path("report.qlx")});
  EXPECT_EQ(inspect.status, 0) << inspect.err;
  EXPECT_NE(inspect.out.find("6f9619ff-8b86-d011-b42d-00cf4fc964ff"), std::string::npos);
}

TEST_F(SealpackTest, SeveralFilesFromABaseFolderAndAnOptionString) {
  startService();
  std::string one = makeFile("docs/one.txt", 5000);
  std::string two = makeFile("docs/two.txt", 7);
  // In the option string, '&' separates keywords and ';' separates input files. The file names are
  // taken inside inputfilebasedir.
  Result r = sealpack({"pack", "--options",
                       "inputfile=one.txt;two.txt&inputfilebasedir=" + path("docs") +
                           "&packagefile=" + path("docs.qlx") + "&encryptonly=1"});
  ASSERT_EQ(r.status, 0) << r.err;
  PackageReader reader = PackageReader::open(path("docs.qlx"));
  reader.verify();
  ASSERT_EQ(reader.contentEntries().size(), 2u);
  EXPECT_TRUE(reader.flags().encryptOnly);
  // The entries keep the order the files were given in, so the second one is two.txt.
  EXPECT_EQ(reader.entryName(*reader.contentEntries()[1]), "two.txt");
  EXPECT_EQ(contentOf(reader, *reader.contentEntries()[1]), two);
}

TEST_F(SealpackTest, SelfRunningPackagesEndInExe) {
  startService();
  makeFile("a.txt", 10);
  Result r = sealpack({"pack", "--exe", "-o", path("a.qlx"), path("a.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Package written: " + path("a.exe")), std::string::npos) << r.out;
  // With --exe, the package is written under .exe in place of the .qlx name given, and nothing
  // exists under the .qlx name.
  EXPECT_FALSE(std::filesystem::exists(path("a.qlx")));
  PackageReader::open(path("a.exe")).verify();
}

TEST_F(SealpackTest, ThePackageIsWrittenUnderTheNameGivenAndReportedExactly) {
  startService();
  makeFile("a.txt", 10);
  // report.qlx and r2.qlx already exist, so the cases show that a package is never written over a
  // file whose name differs only by case or extension.
  std::ofstream(path("report.qlx")) << "another file";
  std::ofstream(path("r2.qlx")) << "another file";
  struct Case {
    std::vector<std::string> args;
    std::string written;
  } cases[] = {
      // The user's own case is kept: report.qlx is another file.
      {{"-o", path("report.QLX")}, path("report.QLX")},
      // A package named .exe is a self-running one; r2.qlx is left alone.
      {{"-o", path("r2.exe")}, path("r2.exe")},
      {{"--exe", "-o", path("r3.qlx")}, path("r3.exe")},
      // An option string's package name is reported as the engine wrote it.
      {{"--options", "packagefile=" + path("o.exe")}, path("o.qlx")},
  };
  for (const Case& c : cases) {
    std::vector<std::string> args = {"pack"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    args.push_back(path("a.txt"));
    Result r = sealpack(args);
    ASSERT_EQ(r.status, 0) << c.written << "\n" << r.err;
    // stdout must be exactly one line naming the package as written.
    EXPECT_EQ(r.out, "Package written: " + c.written + "\n");
    PackageReader::open(c.written).verify();
  }
  EXPECT_EQ(testsupport::readFile(path("report.qlx")), "another file");
  EXPECT_EQ(testsupport::readFile(path("r2.qlx")), "another file");
  EXPECT_FALSE(std::filesystem::exists(path("r3.qlx")));
}

TEST_F(SealpackTest, AFifoOrDeviceIsRefusedAtOnceByName) {
  // open() of a FIFO without a writer waits: pack and inspect must not.
  ASSERT_EQ(mkfifo(path("pipe.txt").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo(path("pipe.qlx").c_str(), 0600), 0);
  Result pack = sealpack({"pack", "-o", path("p.qlx"), path("pipe.txt")});
  // Refused before the FIFO is opened: pack exits with 3, like other refused settings, and inspect
  // exits with 1, like any file that is not a package.
  EXPECT_EQ(pack.status, 3) << pack.err;
  EXPECT_EQ(pack.err, "sealpack: The file you selected for packaging is not a regular file: " +
                          path("pipe.txt") + " is a FIFO.\n");
  Result inspect = sealpack({"inspect", path("pipe.qlx")});
  EXPECT_EQ(inspect.status, 1) << inspect.err;
  EXPECT_EQ(inspect.err,
            "sealpack: " + path("pipe.qlx") + ": not a package: a FIFO, not a regular file\n");
  // /dev/zero is a character device, which inspect must also refuse without reading it.
  Result device = sealpack({"inspect", "/dev/zero"});
  EXPECT_EQ(device.status, 1) << device.err;
  EXPECT_NE(device.err.find("a character device, not a regular file"), std::string::npos);
}

TEST_F(SealpackTest, WithoutAnOutputThePackageIsNamedAfterTheInput) {
  startService();
  makeFile("notes.v2.txt", 10);
  Result r = sealpack({"pack", path("notes.v2.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  // Only the last extension is replaced: "notes.v2.txt" gives "notes.v2.qlx".
  EXPECT_NE(r.out.find("Package written: " + path("notes.v2.qlx")), std::string::npos) << r.out;
  PackageReader::open(path("notes.v2.qlx")).verify();
}

TEST_F(SealpackTest, RefusedSettingsExitWithStatus3AndWriteNothing) {
  // The service runs: a refused job must not get as far as a build.
  startService();
  makeFile("a.txt", 10);
  makeFile("b.txt", 10);
  makeFile("docs/y.txt", 10);
  makeFile("docs/x;y.txt", 10);
  // Every case writes to keep.qlx, so the check after each refusal shows that a refused job leaves
  // an existing file as it was.
  std::ofstream(path("keep.qlx")) << "keep me";
  std::ofstream(path("empty.pw")).flush();
  // empty.list holds only blank and whitespace lines. twice.list names y.txt twice, once as
  // "./y.txt", with leading spaces on another line.
  std::ofstream(path("empty.list")) << "\n  \n";
  std::ofstream(path("twice.list")) << "y.txt\n  x;y.txt\n./y.txt\n";
  const std::string keep = path("keep.qlx");
  const std::string docs = path("docs");
  struct Case {
    std::vector<std::string> args;
    std::string input;  // standard input
    std::string message;
  } cases[] = {
      {{"pack", "-o", keep, "--password", "short", path("a.txt")}, "",
       "The password you have selected is invalid."},
      {{"pack", "-o", keep, path("a.txt"), path("b.txt")}, "", "base directory"},
      {{"pack", "-o", keep, "--opens-on", "13/45/2026", path("a.txt")}, "",
       "--opens-on '13/45/2026': SDate::SetDate() - month out of range"},
      {{"pack", "-o", keep, "--read-for", "0:0", path("a.txt")}, "",
       "The 'File may be read for' field is incorrect."},
      {{"pack", "-o", keep, "--options", "inputfile=%zz"}, "",
       "URLString::decode() Hex out of range"},
      // An empty password would give a package without one.
      {{"pack", "-o", keep, "--password", "", path("a.txt")}, "",
       "the password given with --password is empty"},
      {{"pack", "-o", keep, "--password-file", path("empty.pw"), path("a.txt")}, "",
       "the password given with --password-file " + path("empty.pw") + " is empty"},
      {{"pack", "-o", keep, "--password-fd", "0", path("a.txt")}, "\n",
       "the password given with --password-fd 0 is empty"},
      // Names the engine would split, or that no reader could extract.
      {{"pack", "-o", keep, "--base-dir", docs, "x;y.txt", "y.txt"}, "",
       "input name 'x;y.txt' holds a ';', which separates the files of a job"},
      {{"pack", "-o", keep, "--base-dir", docs, "y.txt", "../a.txt"}, "",
       "input name '../a.txt' leads out of --base-dir '" + docs + "' with '..'"},
      {{"pack", "-o", keep, "--base-dir", docs, "y.txt", path("a.txt")}, "",
       "input name '" + path("a.txt") + "' is absolute, but with --base-dir input names are taken "
       "inside '" + docs + "'"},
      {{"pack", "-o", keep, "--base-dir", docs, "y.txt", "./y.txt"}, "",
       "input name './y.txt' is given twice (also as 'y.txt'): a package holds each name once"},
      {{"pack", "-o", keep, "--base-dir", docs, "--input-list", path("twice.list")}, "",
       "input name './y.txt' is given twice (also as 'y.txt')"},
      // A list that names nothing would give a package without a file.
      {{"pack", "-o", keep, "--base-dir", docs, "--input-list", path("empty.list")}, "",
       "The input file list " + path("empty.list") + " names no file to package."},
      // Dates a package cannot hold; an overlong site link.
      {{"pack", "-o", keep, "--opens-on", "+5000", path("a.txt")}, "",
       "--opens-on '+5000': SDate::SetDate() -- invalid date value (a date is mm/dd/yyyy from "
       "1900 to 2037"},
      {{"pack", "-o", keep, "--shred-after", "+99999999999", path("a.txt")}, "",
       "SDate::SetDate() -- invalid date value"},
      {{"pack", "-o", keep, "--options", "inputfile=" + path("a.txt") + "&vestdate=%2B2147483647"},
       "", "SDate::SetDate() -- invalid date value"},
      {{"pack", "-o", keep, "--site-url", std::string(260, 'u'), path("a.txt")}, "",
       "The site URL cannot exceed 259 characters (it has 260)."},
  };
  // Each case must exit with 3, and its message must appear somewhere in stderr.
  for (const Case& c : cases) {
    Result r = sealpack(c.args, c.input);
    EXPECT_EQ(r.status, 3) << c.message << "\n" << r.err;
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    EXPECT_EQ(testsupport::readFile(keep), "keep me");
  }
}

TEST_F(SealpackTest, RefusalsNameTheReasonAndTheWayOut) {
  makeFile("a.txt", 10);
  makeFile("back\\slash.txt", 10);
  makeFile("new\nline.txt", 10);
  makeFile("archive.ZIP", 10);
  // 100000 characters, used in turn as a recipient, an open count, a package name, an input name,
  // a command and a path to inspect.
  const std::string huge(100000, '1');
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string message;
  } cases[] = {
      {{"pack", "-o", path("o.qlx"), path("back\\slash.txt")}, 3,
       "holds a backslash, which the packager reads as a folder separator: rename the file"},
      {{"pack", "-o", path("o.qlx"), path("new\nline.txt")}, 3,
       "input name '" + path("new") + "\\x0aline.txt' holds a line break, which a package cannot "
       "store: rename the file"},
      {{"pack", "-o", path("o.qlx"), path("archive.ZIP")}, 3,
       "files of type .ZIP are refused (refused types: exe, bat, com,"},
      {{"pack", "-o", path("o.qlx"), path("archive.ZIP")}, 3,
       "--encrypt-only secures it without usage controls"},
      {{"pack", "-o", path("o.qlx"), "--recipient", "{6f9619ff-8b86-d011-b42d-00cf4fc964ff}",
        path("a.txt")}, 3,
       "recipient ID '{6f9619ff-8b86-d011-b42d-00cf4fc964ff}' is written in braces: give it "
       "without them, as 6f9619ff-8b86-d011-b42d-00cf4fc964ff"},
      {{"pack", "-o", path("o.qlx"), "--recipient", huge, path("a.txt")}, 3,
       "recipient ID '" + std::string(200, '1') + "...' is not a recipient ID: one is 36 "
       "characters"},
      {{"pack", "--open-count", huge, path("a.txt")}, 2,
       "--open-count needs a number from 0 to 2147483647, not '" + std::string(200, '1') + "...'"},
      {{"pack", "-o", path(huge.substr(0, 300) + ".qlx"), path("a.txt")}, 3,
       "cannot exceed \n255 characters"},
      {{"pack", huge}, 3, "is 100000 characters long; a package takes names of at most 255 "
                          "characters"},
      {{"pack", "-o", path("missing/o.qlx"), path("a.txt")}, 3,
       "the folder '" + path("missing") + "' for the package '" + path("missing/o.qlx") +
           "' does not exist: create it first, or choose another --output"},
      {{"check", "-o", path("a.txt/o.qlx"), path("a.txt")}, 3, "' is not a folder"},
      {{"pack", "--log-level", "LOUD", path("a.txt")}, 2,
       "unknown --log-level 'LOUD': give NONE, FATAL, CRITICAL, SERIOUS, CAUTION, WARNING, INFO, "
       "VERBOSE, ALL or a number from 0 to 8"},
      {{"pack", "-o", path("o.qlx")}, 2, "nothing to pack: give the files to secure"},
      {{"check"}, 2, "nothing to check: give the files to secure"},
      {{huge}, 2, "unknown command '" + std::string(200, '1') + "...'"},
      {{"inspect", huge}, 1, std::string(200, '1') + "...: cannot open the file"},
  };
  // A long argument is echoed as its first 200 characters plus "...", so stderr stays under 1000
  // bytes. No case may create o.qlx.
  for (const Case& c : cases) {
    Result r = sealpack(c.args);
    EXPECT_EQ(r.status, c.status) << c.message << "\n" << r.err.substr(0, 500);
    EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err.substr(0, 500);
    EXPECT_LT(r.err.size(), 1000u) << "echoed back: " << r.err.substr(0, 200);
    EXPECT_FALSE(std::filesystem::exists(path("o.qlx")));
  }
  // Known levels pass, in either case or as numbers.
  for (const char* level : {"info", " VERBOSE ", "ALL", "0", "8"}) {
    // Level names are accepted in any case and with surrounding spaces, and so are the numbers 0
    // and 8, the ends of the range.
    Result r = sealpack({"check", "--log-level", level, "-o", path("o.qlx"), path("a.txt")});
    EXPECT_EQ(r.status, 0) << level << r.err;
  }
}

TEST_F(SealpackTest, WarnsOfWhatAnOptionStringPassesOver) {
  makeFile("a.txt", 10);
  Result r = sealpack({"check", "--options",
                       "inputfile=" + path("a.txt") + "&packagefile=" + path("a.qlx") +
                           "&opencount=abc&pasword=Qz7!rmKpw&enableprint=on"});
  // The three warnings leave the exit status at 0: a value that is not a number, a misspelled
  // keyword, and "enableprint=on", which is read as 0.
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("sealpack: warning: --options: 'opencount=abc' is not a number and is read "
                       "as 0 (no limit on opens)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("sealpack: warning: --options: unknown keyword 'pasword' is ignored (did "
                       "you mean 'password'?)\n"),
            std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("'enableprint=on' is read as 0 (off)"), std::string::npos) << r.err;

  Result plain = sealpack({"check", "--options",
                           "inputfile=" + path("a.txt") + "&opencount=3&enableprint=yes"});
  EXPECT_EQ(plain.status, 0) << plain.err;
  // "enableprint=yes" gives no warning, while "on" does.
  EXPECT_EQ(plain.err, "");
}

TEST_F(SealpackTest, InspectJsonCarriesNamesThatAreNotUtf8) {
  startService();
  const std::string name = "caf\xe9 \xff.txt";
  std::string content = makeFile("docs/" + name, 100);
  makeFile("docs/b.txt", 10);
  Result r = sealpack({"pack", "-o", path("names.qlx"), "--base-dir", path("docs"), name, "b.txt"});
  ASSERT_EQ(r.status, 0) << r.err;
  Result json = sealpack({"inspect", "--json", path("names.qlx")});
  ASSERT_EQ(json.status, 0) << json.err;
  EXPECT_NE(json.out.find("\"name\": \"caf\\udce9 \\udcff.txt\""), std::string::npos) << json.out;
  Result help = sealpack({"inspect", "--help"});
  EXPECT_NE(help.out.find("\\udcHH"), std::string::npos) << help.out;
}

TEST_F(SealpackTest, StartsTheServiceWhenNoneRuns) {
  makeFile("a.txt", 10);
  // No service is started here: sealpack starts one itself and says so on stderr. TearDown then
  // finds it by its prefix and ends it.
  Result r = sealpack({"pack", "-o", path("a.qlx"), path("a.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("started the local packaging service"), std::string::npos) << r.err;
  PackageReader::open(path("a.qlx")).verify();
}

TEST_F(SealpackTest, TheEngineLogIsTheUsersOwnAndNeverStopsABuild) {
  startService();
  makeFile("a.txt", 10);
  Result r = sealpack({"pack", "-o", path("a.qlx"), path("a.txt")});
  ASSERT_EQ(r.status, 0) << r.err;
  // The log goes under XDG_STATE_HOME, is readable and writable only by its owner, and belongs to
  // the effective user.
  const std::string logPath = path("state/corvane/sealEngine.log");
  std::string log = testsupport::readFile(logPath);
  EXPECT_NE(log.find("Starting the BuildPackage process"), std::string::npos) << log;
  EXPECT_NE(log.find("Finished creating package"), std::string::npos) << log;
  struct stat st;
  ASSERT_EQ(stat(logPath.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_EQ(st.st_uid, geteuid());

  // Nowhere to keep a log: the build goes on without one.
  std::ofstream(path("plain")) << "x";
  // "plain" is a regular file, so neither plain/state nor TMPDIR=plain can hold a log, and the
  // build must still succeed. XDG_STATE_HOME is set again by the next SetUp. TMPDIR is restored
  // before any check, so a failed check cannot leave it changed.
  setenv("XDG_STATE_HOME", path("plain/state").c_str(), 1);
  const char* tmp = getenv("TMPDIR");
  const std::string savedTmp = tmp != nullptr ? tmp : "";
  setenv("TMPDIR", path("plain").c_str(), 1);
  r = sealpack({"pack", "-o", path("b.qlx"), path("a.txt")});
  if (tmp != nullptr) {
    setenv("TMPDIR", savedTmp.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
  EXPECT_EQ(r.status, 0) << r.err;
  PackageReader::open(path("b.qlx")).verify();
}

TEST_F(SealpackTest, AServiceThatDoesNotAnswerFailsTheBuildInsteadOfHangingIt) {
  // Registered on both channels and alive, but it never reads a request
  // (a hung or replaced service).
  int ready[2];
  // The child reports over this pipe whether both registrations succeeded, so the test starts
  // sealpack only once the silent server is in place.
  ASSERT_EQ(pipe(ready), 0);
  pid_t silent = fork();
  ASSERT_GE(silent, 0);
  if (silent == 0) {
    MultiPipe replies(1024, 20, "rPipe", 30);
    MultiPipe requests(1024, 20, "wPipe", 30);
    // Sends 1 only if both registrations succeed. pause() then keeps the process alive without
    // ever reading a request.
    char ok = replies.registerServer() && requests.registerServer() ? 1 : 0;
    if (write(ready[1], &ok, 1) != 1) _exit(1);
    pause();
    _exit(0);
  }
  // The parent closes its write end, so if the child dies before writing, read returns 0 and the
  // assertion fails instead of blocking.
  close(ready[1]);
  char ok = 0;
  ASSERT_EQ(read(ready[0], &ok, 1), 1);
  close(ready[0]);
  ASSERT_EQ(ok, 1);

  makeFile("a.txt", 10);
  Result r = sealpack({"pack", "-o", path("a.qlx"), path("a.txt")});
  // The silent server is killed and reaped before any check, so a failed expectation cannot leave
  // it running.
  kill(silent, SIGKILL);
  waitpid(silent, nullptr, 0);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("Corvane Service (process " + std::to_string(silent) + ") did not answer within 5 seconds"),
            std::string::npos)
      << r.err;
  EXPECT_FALSE(std::filesystem::exists(path("a.qlx")));
}

TEST_F(SealpackTest, AnOverlongChannelPrefixIsNamed) {
  makeFile("a.txt", 10);
  // 65 characters, one over the limit of 64 named in the message. The fixture's prefix is restored
  // right after the run.
  setenv("CORVANE_SHM_PREFIX", std::string(65, 'p').c_str(), 1);
  Result r = sealpack({"pack", "-o", path("a.qlx"), path("a.txt")});
  setenv("CORVANE_SHM_PREFIX", prefix_.c_str(), 1);
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("CORVANE_SHM_PREFIX is too long (65 characters; at most 64)"), std::string::npos) << r.err;
}

TEST_F(SealpackTest, UsageErrorsAndHelp) {
  EXPECT_EQ(sealpack({}).status, 2);
  EXPECT_EQ(sealpack({"frobnicate"}).status, 2);
  EXPECT_EQ(sealpack({"pack", "--no-such-option"}).status, 2);
  // Each command's help exits with 0 and prints a usage line on stdout.
  for (const char* command : {"pack", "check", "show", "inspect"}) {
    Result help = sealpack({command, "--help"});
    EXPECT_EQ(help.status, 0) << command;
    EXPECT_NE(help.out.find("Usage: sealpack"), std::string::npos) << command;
  }
  Result damaged = sealpack({"inspect", path("nothing-here.qlx")});
  EXPECT_EQ(damaged.status, 1);
  // A file that does not exist gives status 1 and exactly one line on stderr.
  EXPECT_EQ(std::count(damaged.err.begin(), damaged.err.end(), '\n'), 1) << damaged.err;
}

TEST_F(SealpackTest, ABatchBuildsItsGoodJobsAndNamesTheLineOfEachBadOne) {
  startService();
  const std::string a = makeFile("docs/a.pdf", 3000);
  const std::string report = makeFile("docs/my report.pdf", 200);
  const std::string c = makeFile("docs/c.pdf", 70000);
  const std::string cd = makeFile("docs/c d.pdf", 10);
  std::filesystem::create_directories(path("out"));
  std::ofstream(path("pw")) << kPassword << "\n";
  const std::string docs = path("docs"), out = path("out");
  struct Job {
    std::string line;  // as written in the job file
    std::string result;  // the start of its result line, "" for no job
  } jobs[] = {
      {"# packages of the test", ""},
      {"-o " + out + "/a.qlx --print --password-file " + path("pw") + " " + docs + "/a.pdf",
       "written " + out + "/a.qlx"},
      {"", ""},
      {"-o '" + out + "/my report.qlx' --encrypt-only \"" + docs + "/my report.pdf\"",
       "written " + out + "/my report.qlx"},
      {"inputfile=" + docs + "/c.pdf&packagefile=" + out + "/c.qlx&enableprint=1", "written " + out + "/c.qlx"},
      {"   -o " + out + "/cd.qlx " + docs + "/c\\ d.pdf   # a comment", "written " + out + "/cd.qlx"},
      {"-o " + out + "/bad.qlx 'unclosed", "failed (status 2): a ' quote is not closed"},
      {"-o " + out + "/weak.qlx --password short " + docs + "/a.pdf",
       "failed (status 3): The password you have selected is invalid."},
      {"-o " + out + "/asked.qlx --ask-password " + docs + "/a.pdf",
       "failed (status 2): --ask-password cannot be used in a batch job: give --password-file FILE"},
      {"--no-such-option", "failed (status 2): unknown option '--no-such-option'"},
      {"-o " + out + "/missing.qlx " + docs + "/missing.pdf", "failed (status 3): The file you selected"},
      {"-o " + out + "/none.qlx", "failed (status 2): nothing to pack"},
  };
  std::string jobFile;
  for (const Job& job : jobs) jobFile += job.line + "\n";
  std::ofstream(path("jobs.txt")) << jobFile;

  // Two jobs run at a time. One failed job makes the whole batch exit with 1.
  Result r = sealpack({"batch", "-j", "2", path("jobs.txt")});
  EXPECT_EQ(r.status, 1) << r.err;
  size_t jobLines = 0;
  for (size_t i = 0; i < sizeof jobs / sizeof jobs[0]; ++i) {
    if (jobs[i].result.empty()) continue;
    ++jobLines;
    const std::string start = "line " + std::to_string(i + 1) + ": " + jobs[i].result;
    // The leading "\n" lets a result on the very first line match at a line start, as later ones
    // do.
    EXPECT_NE(("\n" + r.out).find("\n" + start), std::string::npos) << start << "\n" << r.out;
  }
  // stdout holds exactly one line per job, 10 here, whatever order the two workers finish in.
  EXPECT_EQ(static_cast<size_t>(std::count(r.out.begin(), r.out.end(), '\n')), jobLines) << r.out;
  EXPECT_NE(r.err.find("sealpack: 4 packages written, 6 jobs failed (lines 7, 8, 9, 10, 11, 12), in "),
            std::string::npos)
      << r.err;

  // What was written is whole and holds what it should; nothing else was.
  auto checkPackages = [&] {
    // Run after each batch to show that the directory still holds exactly the four good packages,
    // each whole and with the right content.
    PackageReader withPassword = PackageReader::open(out + "/a.qlx", std::string(kPassword));
    withPassword.verify();
    EXPECT_TRUE(withPassword.permissions().printAllowed);
    EXPECT_EQ(contentOf(withPassword, *withPassword.contentEntries().at(0)), a);
    const struct {
      const char* package;
      const std::string& content;
    } plain[] = {{"my report.qlx", report}, {"c.qlx", c}, {"cd.qlx", cd}};
    for (const auto& p : plain) {
      PackageReader reader = PackageReader::open(out + "/" + p.package);
      reader.verify();
      EXPECT_EQ(contentOf(reader, *reader.contentEntries().at(0)), p.content) << p.package;
    }
    EXPECT_TRUE(PackageReader::open(out + "/c.qlx").permissions().printAllowed);
    std::vector<std::string> names;
    // filename() returns a path, which converts to std::string on this platform.
    for (const auto& entry : std::filesystem::directory_iterator(out)) names.push_back(entry.path().filename());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"a.qlx", "c.qlx", "cd.qlx", "my report.qlx"}));
  };
  checkPackages();

  // The same as JSON lines; a batch of good jobs only succeeds.
  std::ofstream(path("good.txt")) << jobs[1].line << "\n" << jobs[4].line << "\n";
  Result json = sealpack({"batch", "--json", path("good.txt")});
  EXPECT_EQ(json.status, 0) << json.err;
  EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 2) << json.out;
  EXPECT_NE(json.out.find("{\"line\": 1, \"ok\": true, \"exitStatus\": 0, \"package\": \"" + out +
                          "/a.qlx\", \"bytes\": 3000, \"seconds\": "),
            std::string::npos)
      << json.out;
  checkPackages();
  Result failedJson = sealpack({"batch", "--json", "-j1", path("jobs.txt")});
  EXPECT_EQ(failedJson.status, 1);
  EXPECT_NE(failedJson.out.find("{\"line\": 7, \"ok\": false, \"exitStatus\": 2, \"error\": \"a ' quote is "
                                "not closed\""),
            std::string::npos)
      << failedJson.out;
  checkPackages();

  // Usage errors of the batch itself.
  EXPECT_EQ(sealpack({"batch"}).status, 2);
  // A job count of 0, no job file, or a job file that cannot be opened are all usage errors (2).
  EXPECT_EQ(sealpack({"batch", "-j", "0", path("good.txt")}).status, 2);
  Result missing = sealpack({"batch", path("no-such-jobs.txt")});
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.err.find("cannot open the job file"), std::string::npos) << missing.err;
}

TEST_F(SealpackTest, ABatchStoppedByCtrlCLeavesNoPartialPackageAndNoWorker) {
  startService();
  // 4 << 20 is 4194304 bytes. 300 jobs of that size take long enough for the stop to land while
  // jobs are still running.
  const std::string content = makeFile("big.pdf", 4 << 20);
  std::filesystem::create_directories(path("out"));
  {
    std::ofstream jobs(path("jobs.txt"));
    for (int i = 0; i < 300; ++i) {
      jobs << "-o " << path("out/p" + std::to_string(i) + ".qlx") << " " << path("big.pdf") << "\n";
    }
  }
  const std::string outPath = path(".batch-out"), errPath = path(".batch-err");
  pid_t batch = fork();
  ASSERT_GE(batch, 0);
  if (batch == 0) {
    int o = open(outPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    int e = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    dup2(o, STDOUT_FILENO);
    dup2(e, STDERR_FILENO);
    execl(kSealpack.c_str(), kSealpack.c_str(), "batch", "-j", "2", path("jobs.txt").c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  // Stopped in the middle: once the first package is reported.
  bool started = false;
  // Polls the batch's stdout every 10 ms, for up to 60 seconds, until the first "written" report
  // appears.
  for (int i = 0; i < 6000 && !started; ++i) {
    started = testsupport::readFile(outPath).find("written") != std::string::npos;
    if (!started) usleep(10000);
  }
  EXPECT_TRUE(started) << testsupport::readFile(errPath);
  // SIGINT goes to the batch process alone. Ending its workers is left to the batch.
  kill(batch, SIGINT);
  int status = 0;
  bool ended = false;
  for (int i = 0; i < 6000 && !ended; ++i) {
    ended = waitpid(batch, &status, WNOHANG) == batch;
    if (!ended) usleep(10000);
  }
  if (!ended) {
    kill(batch, SIGKILL);
    waitpid(batch, &status, 0);
  }
  ASSERT_TRUE(ended) << "the batch did not stop";
  ASSERT_TRUE(WIFEXITED(status));
  // The batch must exit normally with 128 + SIGINT, not be killed by the signal.
  EXPECT_EQ(WEXITSTATUS(status), 128 + SIGINT);
  const std::string err = testsupport::readFile(errPath);
  EXPECT_NE(err.find("stopped by SIGINT"), std::string::npos) << err;

  // Only whole packages: each reported one, and any whose report the stop
  // cut off; no staged or hidden file.
  const std::string reported = testsupport::readFile(outPath);
  std::vector<std::string> names;
  // Every file in out/ must be a whole package with the full content, and none may start with '.'.
  for (const auto& entry : std::filesystem::directory_iterator(path("out"))) {
    const std::string name = entry.path().filename();
    names.push_back(name);
    EXPECT_NE(name[0], '.') << name;
    PackageReader reader = PackageReader::open(entry.path());
    reader.verify();
    EXPECT_EQ(contentOf(reader, *reader.contentEntries().at(0)), content) << name;
  }
  // Fewer than 300 packages shows that the stop came before the batch finished.
  EXPECT_LT(names.size(), 300u);
  std::istringstream lines(reported);
  for (std::string line; std::getline(lines, line);) {
    // Each reported line reads "line N: written PATH". at + 10 skips the 10 characters of ":
    // written ", and the path left over must exist.
    const size_t at = line.find(": written ");
    ASSERT_NE(at, std::string::npos) << line;
    EXPECT_TRUE(std::filesystem::exists(line.substr(at + 10))) << line;
  }
  // The workers were ended and reaped before the batch left.
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string command = testsupport::readFile(entry.path().string() + "/cmdline");
    const std::string environ = testsupport::readFile(entry.path().string() + "/environ");
    // Matches any process whose command line holds both "sealpack" and "batch" and whose
    // environment has this test's prefix. The batch itself was reaped above, so any match is a
    // worker still running.
    EXPECT_FALSE(command.find("sealpack") != std::string::npos && command.find("batch") != std::string::npos &&
                 environ.find("CORVANE_SHM_PREFIX=" + prefix_ + '\0') != std::string::npos)
        << "worker " << name << " still runs";
  }
}

TEST_F(SealpackTest, ShowPrintsTheConfigurationDump) {
  // show needs no service and no existing input: it prints the settings. The password must appear
  // only masked.
  Result r = sealpack({"show", "-o", path("x.qlx"), "--password", kPassword, path("a.txt")});
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("Password          = *********\n"), std::string::npos) << r.out;
  EXPECT_EQ(r.out.find(kPassword), std::string::npos);
}

}  // namespace
