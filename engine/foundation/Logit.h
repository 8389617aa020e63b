// Logit: the engine's diagnostic log.
//
// Every message carries a level from NONE (0) to ALL (8) and is written only
// when its level is at or below the current level.  Lines go to the main
// log file (and, with echo on, to the console) with a time stamp and the
// level name, and end in CR LF.  A second file may take error output.  When
// the log file cannot be created where asked, it can move to the temporary
// directory.  Open failures throw LogitException.
//
// Log files are made with mode 0600 and never through a symbolic link (a
// link or anything but a regular file at the log's path is refused), so that
// a link planted in a shared folder cannot turn the log against another
// file.  A write that fails is said once on the debug output; logging goes
// on.
#pragma once

#include <string>

#include "engine/foundation/SFile.h"
#include "engine/foundation/SString.h"

class LogitException {
 public:
  static constexpr int kSize = 2048;
  explicit LogitException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class Logit {
 public:
  enum Level : int {
    kNone = 0,
    kFatal = 1,
    kCritical = 2,
    kSerious = 3,
    kCaution = 4,
    kWarning = 5,
    kInfo = 6,
    kVerbose = 7,
    kAll = 8,
  };
  // A formatted message is cut to this many characters.
  static constexpr int kMaxMessage = 8191;

  Logit() = default;
  Logit(const Logit&) = delete;
  Logit& operator=(const Logit&) = delete;
  virtual ~Logit();

  // Opens the files; with |tryRelocate| a file that cannot be created is
  // made in the temporary directory under the same file name instead.
  void openLogFiles(const char* mainName, const char* errorName, char mode, int echo, bool tryRelocate);
  // Mode 'o' creates the files anew; any other mode appends.  Empty names
  // leave that file closed.
  void openFiles(const char* mainName, const char* errorName, char mode);
  // Opens the main file at the native |path| as a per-user log: missing
  // folders are made with mode 0700 and the file must belong to this
  // process's user.  No error file.
  void openUserLogFile(const char* path, char mode);
  void closeFiles();

  void setLevel(int level) { level_ = level; }
  int getLevel() const { return level_; }
  void setDefaultLevel(int level) { defaultLevel_ = level; }
  int getDefaultLevel() const { return defaultLevel_; }
  void setEcho(int echo) { echo_ = echo; }
  int getEcho() const { return echo_; }
  void setTimeStamp(bool on) { timeStamp_ = on; }
  void setFatalToConsole(bool on) { fatalToConsole_ = on; }
  // The main file finally used by openLogFiles.
  const SString& getLogPath() const { return logPath_; }
  // The last time stamp made, "hh:mm:ss mm/dd/yyyy".
  const char* lastTimeStamp() const { return stamp_; }

  // Exact names: "NONE" .. "ALL"; -1 for an unknown name, "" for an unknown
  // level.
  static int levelFromName(const char* name);
  static const char* levelName(int level);

  void log(const char* format, ...) __attribute__((format(printf, 2, 3)));
  void log(int level, const char* format, ...) __attribute__((format(printf, 3, 4)));
  void log(int level, const SString& text);
  // Writes the message as CRITICAL (if the level lets it through), closes
  // the files and ends the process with |exitCode|.
  [[noreturn]] void fatal(int exitCode, const char* format, ...) __attribute__((format(printf, 3, 4)));

  // One line with time stamp and level name to the main file.
  virtual void write(int level, const char* text);
  // The same without the level name.
  virtual void writeRaw(int level, const char* text);
  // Time stamp and text to the error file; the echo goes to standard error.
  virtual void writeError(int level, const char* text);

 private:
  void makeTimeStamp();
  void writeLine(SFile& file, const std::string& line);

  int level_ = kNone;
  int defaultLevel_ = kAll;
  bool timeStamp_ = true;
  bool fatalToConsole_ = false;
  char stamp_[20] = {};
  int echo_ = 0;
  SFile main_;
  SFile error_;
  SString logPath_;
  bool writeFailureSaid_ = false;
};
