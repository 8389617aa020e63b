// ListFile: the one reader of the text files that name further files of a
// package - the input list, the supplemental configuration and the
// non-secured list.  Validation, the cooker and sealpack all read them here,
// so a name that passes validation is the name the cooker opens.
//
// Lines end in LF or CR LF (a CR just before the end of the file ends the
// last line too).  A CR anywhere else is refused rather than read as a line
// end or kept in a name, and a line longer than the caller's limit is
// refused rather than split into pieces.  Blank lines are returned as they
// are; callers skip them after trimming.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

class ListFile {
 public:
  // The longest line of an input list, and of a supplemental configuration
  // or a non-secured list (the lengths of the package's name fields).
  static constexpr size_t kInputListLine = 260;
  static constexpr size_t kListLine = 256;

  ListFile() = default;
  ListFile(const ListFile&) = delete;
  ListFile& operator=(const ListFile&) = delete;
  ~ListFile();

  // |path| in the engine's form; false with error() and the last error set.
  bool open(const char* path);
  // The next line without its line end; false at the end of the file or on
  // error (then failed() is true, error() says why and the last error is
  // set to the same text).
  bool next(std::string* line, size_t limit);
  bool failed() const { return !error_.empty(); }
  const std::string& error() const { return error_; }

 private:
  bool fail(std::string message);

  FILE* file_ = nullptr;
  std::string path_;
  std::string error_;
};

// The line with |leading| characters removed at its start and spaces and
// tabs at its end.
std::string trimListLine(const std::string& line, const char* leading);
