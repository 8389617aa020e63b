// Tests of Logit: levels, line format, files and relocation.
#include "engine/foundation/Logit.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "platform/testsupport/ScratchDir.h"
#include "platform/DebugOutput.h"

namespace {

using testsupport::ScratchDir;
using testsupport::readFile;

// Matches a time stamp: hours, minutes and seconds, then two two-digit fields and a four-digit
// year.
const std::string kStamp = R"(\d\d:\d\d:\d\d \d\d/\d\d/\d{4})";

class LogitTest : public ::testing::Test {
 protected:
  // Each test gets its own scratch directory, so log files never carry over between tests.
  std::string mainPath() const { return dir.file("main.log"); }
  std::string contents() const { return readFile(mainPath()); }
  ScratchDir dir;
};

using LogitDeathTest = LogitTest;

TEST(LogitLevels, NamesAreMatchedExactly) {
  // The array index is the level number, from 0 for NONE to 8 for ALL.
  const char* names[] = {"NONE", "FATAL", "CRITICAL", "SERIOUS", "CAUTION", "WARNING", "INFO", "VERBOSE", "ALL"};
  for (int level = 0; level <= 8; ++level) {
    EXPECT_STREQ(Logit::levelName(level), names[level]);
    EXPECT_EQ(Logit::levelFromName(names[level]), level);
  }
  // Names must match exactly, case included. Unknown, empty and null names give -1.
  EXPECT_EQ(Logit::levelFromName("warning"), -1);
  EXPECT_EQ(Logit::levelFromName("ALL"), 8);
  EXPECT_EQ(Logit::levelFromName(""), -1);
  EXPECT_EQ(Logit::levelFromName(nullptr), -1);
  // Out-of-range levels give an empty name.
  EXPECT_STREQ(Logit::levelName(9), "");
  EXPECT_STREQ(Logit::levelName(-1), "");
}

TEST_F(LogitTest, NewLogWritesNothingAndLevelFilters) {
  Logit log;
  // A new log starts at level NONE, so it writes nothing until a level is set. Messages logged
  // without a level use the default of ALL.
  EXPECT_EQ(log.getLevel(), Logit::kNone);
  EXPECT_EQ(log.getDefaultLevel(), Logit::kAll);
  // The arguments are the main file, the error file (empty for none) and a mode, then 0 and false;
  // the final false keeps relocation off, as later tests show.
  log.openLogFiles(mainPath().c_str(), "", 'o', 0, false);
  log.log(Logit::kFatal, "dropped at level NONE");
  EXPECT_EQ(contents(), "");

  // Level 5 is WARNING. A message is written when its level is at most the log's level, so 6 is
  // dropped and 5 is kept.
  log.setLevel(5);
  log.log(6, "info %d", 6);
  EXPECT_EQ(contents(), "");
  log.log(5, "warn %d", 5);
  log.log("default level %s", "ALL");  // above 5: dropped
  log.setDefaultLevel(Logit::kCaution);
  // With the default now CAUTION (4), the same unleveled call is written.
  log.log("default level %s", "CAUTION");
  log.log(Logit::kSerious, SString("as a string"));
  // Each line is the stamp, two spaces, the level name padded to eight characters plus one space,
  // then the text and CR LF. So WARNING is followed by two spaces, while CRITICAL below is
  // followed by one.
  EXPECT_TRUE(std::regex_match(contents(), std::regex(kStamp + "  WARNING  warn 5\r\n" +  //
                                                      kStamp + "  CAUTION  default level CAUTION\r\n" +
                                                      kStamp + "  SERIOUS  as a string\r\n")))
      << contents();
  // lastTimeStamp gives the stamp of the last line written.
  EXPECT_TRUE(std::regex_match(log.lastTimeStamp(), std::regex(kStamp)));
}

TEST_F(LogitTest, TrailingLineEndsBecomeOneCrLf) {
  Logit log;
  // A null error path is taken like an empty one.
  log.openLogFiles(mainPath().c_str(), nullptr, 'o', 0, false);
  log.setLevel(Logit::kAll);
  log.setTimeStamp(false);  // the text alone
  // A run of trailing CR, LF or form feed becomes a single CR LF. Line ends inside the text stay
  // as they are, and an empty message still writes CR LF.
  log.log(Logit::kInfo, "one\r\n\r\n");
  log.log(Logit::kInfo, "two\n\f\r");
  log.log(Logit::kInfo, "in\r\nside");
  log.log(Logit::kInfo, SString(""));
  EXPECT_EQ(contents(), "one\r\ntwo\r\nin\r\nside\r\n\r\n");
}

TEST_F(LogitTest, LongMessagesAreCut) {
  Logit log;
  log.openLogFiles(mainPath().c_str(), nullptr, 'o', 0, false);
  log.setLevel(Logit::kAll);
  log.setTimeStamp(false);
  const std::string huge(20000, 'x');
  log.log(Logit::kInfo, "%s", huge.c_str());
  // Text is cut to kMaxMessage characters before the CR LF is added.
  EXPECT_EQ(contents(), std::string(Logit::kMaxMessage, 'x') + "\r\n");
}

TEST_F(LogitTest, ModeOTruncatesAndOtherModesAppend) {
  {
    Logit log;
    // Mode 'a' appends to what the file already holds.
    log.openLogFiles(mainPath().c_str(), "", 'a', 0, false);
    log.setLevel(Logit::kAll);
    // writeRaw lines carry the stamp but no level name. The second log below never sets a level,
    // yet its writeRaw at level 0 is still written.
    log.writeRaw(0, "first");
  }
  {
    Logit log;
    log.openLogFiles(mainPath().c_str(), "", 'a', 0, false);
    log.writeRaw(0, "second");
  }
  EXPECT_TRUE(std::regex_match(contents(), std::regex(kStamp + "  first\r\n" + kStamp + "  second\r\n")))
      << contents();
  {
    Logit log;
    // Mode 'o' truncates, so only "third" remains.
    log.openLogFiles(mainPath().c_str(), "", 'o', 0, false);
    log.writeRaw(0, "third");
  }
  EXPECT_TRUE(std::regex_match(contents(), std::regex(kStamp + "  third\r\n"))) << contents();
}

TEST_F(LogitTest, ErrorLinesGoToTheErrorFile) {
  const std::string errorPath = dir.file("error.log");
  Logit log;
  log.openLogFiles(mainPath().c_str(), errorPath.c_str(), 'o', 0, false);
  // The line goes to the error file alone, with no level name, even though the log's level is
  // still NONE.
  log.writeError(Logit::kSerious, "broken\n");
  EXPECT_EQ(contents(), "");
  EXPECT_TRUE(std::regex_match(readFile(errorPath), std::regex(kStamp + "  broken\r\n")));
  // After closeFiles, writes of either kind are dropped without throwing.
  log.closeFiles();
  log.writeError(Logit::kSerious, "closed: skipped");
  log.write(Logit::kSerious, "closed: skipped");
  EXPECT_EQ(contents(), "");
}

TEST_F(LogitTest, FileThatCannotBeCreatedFailsWithoutRelocation) {
  const std::string name = dir.file("no/such/dir/x.log");
  Logit log;
  try {
    // With relocation off, a missing directory makes the open throw, and the message names the
    // path.
    log.openLogFiles(name.c_str(), "", 'a', 0, false);
    FAIL();
  } catch (const LogitException& e) {
    EXPECT_EQ(std::string(e.getMessage()), "Logit::openFiles() - fopen() failed on " + name + "\n");
  }
}

TEST_F(LogitTest, FileThatCannotBeCreatedMovesToTheTemporaryDirectory) {
  const std::string temp = dir.file("tmp");
  ASSERT_EQ(mkdir(temp.c_str(), 0755), 0);
  // TMPDIR is saved and restored at the end so other tests see an unchanged environment.
  const char* oldTmp = std::getenv("TMPDIR");
  const std::string savedTmp = oldTmp != nullptr ? oldTmp : "";
  setenv("TMPDIR", temp.c_str(), 1);

  Logit log;
  // Windows form with a doubled separator: only the file name is kept.
  const std::string main = dir.path() + "/missing\\\\sub/engine.log";
  const std::string error = dir.path() + "/missing/errors.log";
  // The final true turns relocation on: a file that cannot be created is made under TMPDIR with
  // only its file name kept.
  log.openLogFiles(main.c_str(), error.c_str(), 'a', 0, true);
  // Backslashes count as separators too, so only engine.log survives from the main path.
  EXPECT_STREQ(log.getLogPath().GetData(), (temp + "/engine.log").c_str());
  log.setLevel(Logit::kWarning);
  log.log(Logit::kWarning, "moved");
  // The error file is moved the same way, to errors.log under TMPDIR.
  log.writeError(Logit::kWarning, "moved too");
  EXPECT_TRUE(std::regex_match(readFile(temp + "/engine.log"), std::regex(kStamp + "  WARNING  moved\r\n")));
  EXPECT_TRUE(std::regex_match(readFile(temp + "/errors.log"), std::regex(kStamp + "  moved too\r\n")));

  // Where the file can be made, it stays where it was asked for.
  Logit here;
  here.openLogFiles(mainPath().c_str(), "", 'a', 0, true);
  EXPECT_STREQ(here.getLogPath().GetData(), mainPath().c_str());

  if (oldTmp != nullptr) {
    setenv("TMPDIR", savedTmp.c_str(), 1);
  } else {
    unsetenv("TMPDIR");
  }
}

TEST_F(LogitTest, LogFilesArePrivateAndNeverOpenedThroughALink) {
  const std::string victim = dir.write("victim.txt", "keep me");
  // The main path becomes a link to another file. Opening through the link must throw and leave
  // that file's contents alone.
  ASSERT_EQ(symlink(victim.c_str(), mainPath().c_str()), 0);
  // A FIFO is refused as well.
  ASSERT_EQ(mkfifo(dir.file("fifo.log").c_str(), 0600), 0);
  for (const std::string& name : {mainPath(), dir.file("fifo.log")}) {
    Logit log;
    // openFiles and openUserLogFile both refuse each name.
    EXPECT_THROW(log.openFiles(name.c_str(), "", 'o'), LogitException) << name;
    EXPECT_THROW(log.openUserLogFile(name.c_str(), 'a'), LogitException) << name;
  }
  EXPECT_EQ(readFile(victim), "keep me");

  // A per-user log makes its missing folders for its owner alone.
  const std::string user = dir.file("state/corvane/engine.log");
  Logit log;
  // openUserLogFile creates the missing state and state/corvane folders first.
  log.openUserLogFile(user.c_str(), 'a');
  log.setLevel(Logit::kWarning);
  log.log(Logit::kWarning, "private");
  EXPECT_TRUE(std::regex_match(readFile(user), std::regex(kStamp + "  WARNING  private\r\n")));
  struct stat st;
  ASSERT_EQ(stat(user.c_str(), &st), 0);
  // The log file is readable and writable by its owner only; its folders are owner-only with
  // search permission.
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  for (const char* folder : {"state", "state/corvane"}) {
    ASSERT_EQ(stat(dir.file(folder).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }
  Logit other;
  // openFiles also creates a new file with mode 0600.
  other.openFiles(dir.file("plain.log").c_str(), "", 'a');
  ASSERT_EQ(stat(dir.file("plain.log").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

// Writes five lines of which all but the first fail with EFBIG; ends the
// process with 0 when the debug output heard of it exactly once.
[[noreturn]] void writeBeyondTheFileSizeLimit(const std::string& path) {
  // With SIGXFSZ ignored, a write past the size limit fails with EFBIG instead of ending the
  // process.
  signal(SIGXFSZ, SIG_IGN);
  // A limit of 100 bytes fits the first line: 19 for the stamp, 2 spaces, WARNING and 2 spaces, 60
  // x's and CR LF make 92 bytes. The second line would reach 184.
  const rlimit limit{100, 100};
  setrlimit(RLIMIT_FSIZE, &limit);
  int said = 0;
  // Counts debug lines that start with "Logit: writing"; a count of exactly one means the failure
  // was reported once, not once per line.
  plat::setDebugHook([&said](const std::string& line) { said += line.find("Logit: writing") == 0; });
  Logit log;
  log.openFiles(path.c_str(), "", 'o');
  log.setLevel(Logit::kAll);
  for (int i = 0; i < 5; ++i) log.log(Logit::kWarning, "%s", std::string(60, 'x').c_str());
  // On any other count the exit code is 10 plus that count, so a failure shows how many reports
  // came.
  std::exit(said == 1 ? 0 : 10 + said);
}

TEST_F(LogitDeathTest, AFailingWriteIsSaidOnceAndLoggingGoesOn) {
  // Runs in a child process, so the size limit and signal setting never touch the test runner.
  EXPECT_EXIT(writeBeyondTheFileSizeLimit(mainPath()), testing::ExitedWithCode(0), "");
}

TEST_F(LogitTest, EchoReachesTheConsoleEvenWithoutFiles) {
  Logit log;
  log.setLevel(Logit::kAll);
  // With echo on, lines reach the console even though no file was opened.
  log.setEcho(1);
  testing::internal::CaptureStdout();
  log.log(Logit::kInfo, "to the console\n");
  log.writeRaw(Logit::kInfo, "raw");
  // The console copy has no time stamp, and its trailing LF became CR LF.
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "to the console\r\nraw\r\n");
  testing::internal::CaptureStderr();
  log.writeError(Logit::kInfo, "err");
  // writeError echoes to stderr instead of stdout.
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "err\r\n");
}

TEST_F(LogitTest, OpenFailureMessageIsCutTo2048Bytes) {
  const std::string name = dir.path() + "/no/" + std::string(3000, 'n');
  Logit log;
  try {
    log.openFiles(name.c_str(), "", 'o');
    FAIL();
  } catch (const LogitException& e) {
    // The message is cut to 2047 bytes, which also drops the trailing newline the shorter message
    // above keeps.
    EXPECT_EQ(std::string(e.getMessage()), ("Logit::openFiles() - fopen() failed on " + name).substr(0, 2047));
  }
}

TEST_F(LogitDeathTest, FatalWritesToTheErrorFileAndExits) {
  const std::string errorPath = dir.file("error.log");
  // fatal's first argument becomes the process exit code.
  EXPECT_EXIT(
      {
        Logit log;
        log.openLogFiles(mainPath().c_str(), errorPath.c_str(), 'o', 0, false);
        log.setLevel(Logit::kCritical);
        log.fatal(3, "giving up: %s", "disk full");
      },
      testing::ExitedWithCode(3), "");
  // The fatal line is labelled CRITICAL and goes to the error file only.
  EXPECT_TRUE(std::regex_match(readFile(errorPath),
                               std::regex(kStamp + "  CRITICAL giving up: disk full\r\n")));
  EXPECT_EQ(contents(), "");

  // Without an error file the main file takes it; the console gets it when
  // asked even with echo off.
  EXPECT_EXIT(
      {
        Logit log;
        log.openLogFiles(mainPath().c_str(), "", 'o', 0, false);
        log.setLevel(Logit::kAll);
        log.setFatalToConsole(true);
        log.fatal(4, "stop");
      },
      testing::ExitedWithCode(4), "stop");
  // With no error file, the fatal line goes to the main file instead.
  EXPECT_TRUE(std::regex_match(contents(), std::regex(kStamp + "  CRITICAL stop\r\n")));

  // Below CRITICAL nothing is written, but the process still ends.
  EXPECT_EXIT(
      {
        Logit log;
        log.openLogFiles(mainPath().c_str(), "", 'o', 0, false);
        log.setLevel(Logit::kFatal);
        log.fatal(5, "quiet");
      },
      testing::ExitedWithCode(5), "");
  // At level FATAL, below CRITICAL, nothing is written.
  EXPECT_EQ(contents(), "");
}

}  // namespace
