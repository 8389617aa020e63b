// StagedFile: a new file in its destination's folder that gets the
// destination's name only when it is complete.
//
// Where the file system can, the file is created without a name (O_TMPFILE)
// and linked into place by publish(): until then nothing in the folder
// shows it, and whatever ends the process (even SIGKILL) leaves nothing
// behind.  Where it cannot, the file is a hidden named one beside the
// destination (".<name>.partial-XXXXXX", the name cut so that it fits) that
// publish() renames into place; while it exists the termination signals
// remove it before they end the process.
//
// The destination is what the path names: a symbolic link at the path is
// followed, so the file the link names is written and the link stays.  An
// existing destination is replaced only when it is a regular file that the
// user may write; the new file takes over its permission bits (a new file is
// owner read/write only).  Replacing is atomic: the old file stays whole
// until the new one takes its name.
#pragma once

#include <string>

class StagedFile {
 public:
  StagedFile() = default;
  ~StagedFile() { discard(); }
  StagedFile(const StagedFile&) = delete;
  StagedFile& operator=(const StagedFile&) = delete;

  // Checks the destination |nativePath| and creates the file in its folder.
  // False with the reason (a system error text) in |error|.
  bool create(const std::string& nativePath, std::string* error);
  int fd() const { return fd_; }
  // True when the file has no name until publish().
  bool unnamed() const { return unnamed_; }
  // The file that publish() writes: the path with its links followed.
  const std::string& destination() const { return destination_; }
  // Closes the file and puts it in place.  False with the reason in
  // |error|; the file is then still staged (discard() removes it).
  bool publish(std::string* error);
  // Closes and removes the file, unless it was published.
  void discard();

  // Test seam: false makes create() take the named way even where the file
  // system could create the file without a name.
  static void setUnnamedAllowed(bool allowed);

 private:
  bool createUnnamed(std::string* error, bool* unsupported);
  bool createNamed(std::string* error);
  bool linkInto(const std::string& path, int* error);
  bool replaceByLink(std::string* error);

  int fd_ = -1;
  bool unnamed_ = false;
  std::string destination_;
  std::string folder_;     // ends in '/', "./" for a bare name
  std::string tempPath_;   // the named way's file
  int signalSlot_ = -1;
};
