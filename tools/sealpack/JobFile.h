// JobFile: the job file of a batch, read one line at a time so that a batch
// of any length takes the same memory.  Blank lines and comment lines
// (JobLine) are passed over; lines are numbered as an editor shows them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

class JobFile {
 public:
  // Longer lines are jobs that fail with a message (kept as their start).
  static constexpr size_t kMaxLine = 1 << 20;

  JobFile() = default;
  ~JobFile();
  JobFile(const JobFile&) = delete;
  JobFile& operator=(const JobFile&) = delete;

  // |path| "-" is standard input.  False with the reason in |error|.
  bool open(const std::string& path, std::string* error);
  // The number of jobs, read ahead when the file can be read twice (a
  // regular file); -1 when it cannot.  Call before the first next().
  int64_t countJobs();
  // The next job line and its number; false at the end.  |tooLong| tells
  // that the line was longer than kMaxLine.
  bool next(std::string* line, uint64_t* number, bool* tooLong);
  // False when reading failed (rather than ended); |error| says why.
  bool failed(std::string* error) const;
  int descriptor() const { return file_ != nullptr ? fileno(file_) : -1; }

 private:
  bool readLine(std::string* line, bool* tooLong);

  FILE* file_ = nullptr;
  bool ownsFile_ = false;
  std::string name_;
  uint64_t lineNumber_ = 0;
};
