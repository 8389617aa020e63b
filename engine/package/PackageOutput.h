// PackageOutput: the file a package is written to.
//
// The bytes go to a staged file in the package's folder (StagedFile: one
// without a name where the file system allows, so nothing is left behind
// whatever ends the build).  They are
// gathered in a few buffers of 1 MiB that a writer thread hands to the
// system while the cooker fills the next one, so reading and encrypting the
// content overlaps with writing it; the bytes on disk are those of a plain
// sequential write.  Content can be produced in place: reserve() gives room
// in the current buffer, advance() takes the bytes written there.
//
// Only commit() puts the finished package in place, replacing a file already
// at the package path in one step, so a failed build never leaves a partial
// package there nor destroys a file already there; abandon() (and the
// destructor of an uncommitted output) removes the staged file.  A link at
// the package path is followed; an existing package that the user may not
// write is refused.  The buffers come from the private pool, which wipes
// them when the build ends.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/package/StagedFile.h"

class PackageOutput {
 public:
  static constexpr size_t kBufferSize = 1 << 20;
  static constexpr int kBufferCount = 2;  // one being filled, one being written

  PackageOutput() = default;
  ~PackageOutput();
  PackageOutput(const PackageOutput&) = delete;
  PackageOutput& operator=(const PackageOutput&) = delete;

  // Creates the staged file beside |packagePath| (a Windows-form or native
  // path).  False with the last error set on failure.
  bool open(const char* packagePath);
  // False with the last error set when the bytes could not be written.
  bool write(const void* data, size_t size);
  // Room for |size| bytes (at most kBufferSize) at the end of the output, or
  // null with the last error set when writing has failed.
  uint8_t* reserve(size_t size);
  // Takes |size| bytes written into the room reserve() gave.
  bool advance(size_t size);
  uint64_t bytesWritten() const { return written_; }
  // Test seam: the |n|-th call of write() or reserve() from now (1 = the
  // next one), in any output, fails as a failing disk would (EIO); 0 turns
  // it off.  Process-wide.
  static void failWrite(uint64_t n);
  // Writes what is left and puts the file in place.
  bool commit();
  void abandon();

 private:
  struct Buffer {
    uint8_t* data;
    size_t used;
  };
  bool submitCurrent();
  bool takeFreeBuffer();
  void writerLoop();
  bool failed();
  bool injectFailure();
  void stopWriter();

  // Who touches what.  The writer thread runs from open() until
  // stopWriter() joins it; everything else runs on the thread that builds.
  // Clang's capability attributes would need a mutex type of our own and
  // locks that the condition variable cannot wait on, so the rules are
  // written here instead:
  //  - the building thread's alone: file_, finalPath_, written_, owned_,
  //    current_ (and the contents of the buffer current_ points at);
  //  - written before the writer starts and not again until it is joined,
  //    so the writer reads them without the lock: fd_;
  //  - guarded by mutex_, with changed_ notified after each change: full_,
  //    free_, stopping_, error_.  A buffer belongs to whoever took it out of
  //    full_ or free_ under the lock: its bytes pass between the threads
  //    with it;
  //  - after the join (abandon(), commit()) the building thread may touch
  //    the guarded members without the lock.
  StagedFile file_;
  int fd_ = -1;  // file_'s, while open
  std::string finalPath_;
  uint64_t written_ = 0;
  std::vector<uint8_t*> owned_;  // every buffer, for freeing
  Buffer current_ = {nullptr, 0};

  std::mutex mutex_;
  std::condition_variable changed_;
  std::deque<Buffer> full_;       // guarded by mutex_: filled, waiting to be written
  std::vector<uint8_t*> free_;    // guarded by mutex_: written, ready to be filled
  bool stopping_ = false;         // guarded by mutex_
  std::string error_;             // guarded by mutex_: the first failure
  std::thread writer_;
};
