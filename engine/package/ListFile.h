// ListFile: reads the text files that name further files of a package (the
// input list, the supplemental configuration, the non-secured list) line by
// line.  Line ends are LF or CR LF; a line longer than the limit is an error
// rather than being split into pieces.
#pragma once

#include <cstdio>
#include <string>

class ListFile {
 public:
  ~ListFile();
  // |path| in the engine's form; false with the last error set.
  bool open(const char* path);
  // The next line without its line end; false at the end of the file or
  // on error (then failed() is true and the last error is set).
  bool next(std::string* line, size_t limit);
  bool failed() const { return failed_; }

 private:
  FILE* file_ = nullptr;
  std::string path_;
  bool failed_ = false;
};

// The line with |leading| characters removed at its start and spaces and
// tabs at its end.
std::string trimListLine(const std::string& line, const char* leading);
