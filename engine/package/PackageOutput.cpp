// PackageOutput: the staged file a package is written to, put in place when
// the package is complete.
#include "engine/package/PackageOutput.h"

#include <unistd.h>

#include <cassert>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/package/PrivatePool.h"
#include "platform/LastError.h"
#include "platform/PlatformPath.h"
#include "platform/RetryOnInterrupt.h"

namespace {
// Counts down in injectFailure. Zero means no failure is injected, and the count applies to the
// whole process, not to one output.
uint64_t gFailWriteAt = 0;  // write() and reserve() calls until the failing one

// Writes all |size| bytes; "" or the reason of the failure.
std::string writeAll(int fd, const uint8_t* bytes, size_t size) {
  // Loops because write() may take fewer bytes than asked. A zero return counts as a failure so
  // the loop cannot spin.
  size_t done = 0;
  while (done < size) {
    ssize_t n = plat::retryOnInterrupt([&] { return ::write(fd, bytes + done, size - done); });
    if (n < 0) return std::strerror(errno);
    if (n == 0) return "short write";
    done += static_cast<size_t>(n);
  }
  return std::string();
}
}  // namespace

PackageOutput::~PackageOutput() { abandon(); }

// abandon() first drops any earlier staged file, buffers and writer. The writer thread starts
// last, after fd_ is set, so it can read fd_ without the lock. If a buffer allocation fails,
// abandon() also removes the staged file.
bool PackageOutput::open(const char* packagePath) {
  abandon();
  finalPath_ = plat::nativePath(packagePath);
  if (finalPath_.empty()) {
    plat::setLastError(-1, "the output file is required");
    return false;
  }
  std::string error;
  if (!file_.create(finalPath_, &error)) {
    plat::setLastError(-1, "cannot create the package %s: %s", finalPath_.c_str(), error.c_str());
    return false;
  }
  fd_ = file_.fd();
  for (int i = 0; i < kBufferCount; ++i) {
    uint8_t* data = static_cast<uint8_t*>(pool_alloc(kBufferSize));
    if (data == nullptr) {
      plat::setLastError(-1, "cannot create the package %s: out of memory", finalPath_.c_str());
      abandon();
      return false;
    }
    owned_.push_back(data);
  }
  current_ = {owned_[0], 0};
  // One buffer becomes current_ and the rest (one, with kBufferCount 2) wait in free_.
  free_.assign(owned_.begin() + 1, owned_.end());
  written_ = 0;
  stopping_ = false;
  error_.clear();
  writer_ = std::thread(&PackageOutput::writerLoop, this);
  return true;
}

void PackageOutput::writerLoop() {
  std::unique_lock<std::mutex> lock(mutex_);
  while (true) {
    // The loop ends only when stopping_ is set and full_ is empty, so every queued buffer is
    // handled before the thread exits.
    changed_.wait(lock, [this] { return stopping_ || !full_.empty(); });
    if (full_.empty()) return;  // stopping, nothing left to write
    Buffer buffer = full_.front();
    full_.pop_front();
    // After a failure, buffers still go back to free_ unwritten, so takeFreeBuffer can never wait
    // forever.
    bool skip = !error_.empty();  // after a failure nothing more is written
    lock.unlock();
    std::string error = skip ? std::string() : writeAll(fd_, buffer.data, buffer.used);
    lock.lock();
    // Only the first failure is kept.
    if (!error.empty() && error_.empty()) error_ = error;
    free_.push_back(buffer.data);
    changed_.notify_all();
  }
}

// Each call that finds an error sets the last error again. The method cannot be const because it
// locks mutex_.
bool PackageOutput::failed() {
  std::lock_guard<std::mutex> lock(mutex_);
  if (error_.empty()) return false;
  plat::setLastError(-1, "cannot write the package %s: %s", finalPath_.c_str(), error_.c_str());
  return true;
}

// An empty buffer is not queued. Otherwise the call blocks until the writer returns a buffer: with
// two buffers, the builder waits while the other one is being written.
bool PackageOutput::submitCurrent() {
  if (current_.used == 0) return true;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    full_.push_back(current_);
  }
  changed_.notify_all();
  current_ = {nullptr, 0};
  return takeFreeBuffer();
}

bool PackageOutput::takeFreeBuffer() {
  std::unique_lock<std::mutex> lock(mutex_);
  changed_.wait(lock, [this] { return !free_.empty(); });
  current_ = {free_.back(), 0};
  free_.pop_back();
  return true;
}

void PackageOutput::failWrite(uint64_t n) { gFailWriteAt = n; }

// The failure the test seam asks for, recorded as the writer thread records
// one; true when it was injected now.
bool PackageOutput::injectFailure() {
  // Example: after failWrite(2), the first call lowers the count to 1 and returns false, and the
  // second lowers it to 0 and injects. The count then stays 0, so only one failure is injected.
  if (gFailWriteAt == 0 || --gFailWriteAt != 0) return false;
  std::lock_guard<std::mutex> lock(mutex_);
  if (error_.empty()) error_ = std::strerror(EIO);
  return true;
}

uint8_t* PackageOutput::reserve(size_t size) {
  // An oversized request gets the same "not open" message as a closed output.
  if (fd_ < 0 || size > kBufferSize) {
    plat::setLastError(-1, "the package file is not open");
    return nullptr;
  }
  injectFailure();
  if (failed()) return nullptr;
  // Example: with 1,000,000 of 1,048,576 bytes used, a request for 60,000 bytes queues the current
  // buffer (used stays 1,000,000, so the file has no gap) and returns the start of a fresh buffer.
  if (kBufferSize - current_.used < size && !submitCurrent()) return nullptr;
  return current_.data + current_.used;
}

bool PackageOutput::advance(size_t size) {
  // A buffer that becomes exactly full is handed over at once, so current_.used never stays at
  // kBufferSize between calls.
  assert(current_.data != nullptr && size <= kBufferSize - current_.used);  // within reserve()
  current_.used += size;
  written_ += size;
  if (current_.used == kBufferSize) return submitCurrent() && !failed();
  return true;
}

bool PackageOutput::write(const void* data, size_t size) {
  // An injected failure records EIO, so failed() is true and write() returns false. Each reserve()
  // inside the loop also counts toward the seam.
  if (injectFailure()) return !failed();
  const uint8_t* bytes = static_cast<const uint8_t*>(data);
  while (size > 0) {
    size_t part = size < kBufferSize ? size : kBufferSize;
    size_t room = kBufferSize - current_.used;
    // Parts are cut to the room left so each buffer is filled to the end. Example: with 100 bytes
    // of room and 300 to write, 100 bytes fill the buffer (advance queues it) and 200 go into a
    // fresh one.
    if (current_.data != nullptr && room > 0 && room < part) part = room;
    uint8_t* at = reserve(part);
    if (at == nullptr) return false;
    std::memcpy(at, bytes, part);
    if (!advance(part)) return false;
    bytes += part;
    size -= part;
  }
  return true;
}

void PackageOutput::stopWriter() {
  // Does nothing when no writer was started or it has already been joined.
  if (!writer_.joinable()) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = true;
  }
  changed_.notify_all();
  writer_.join();
}

bool PackageOutput::commit() {
  if (fd_ < 0) return false;
  // The last partial buffer is queued directly, without waiting for a free buffer, because no more
  // bytes follow.
  if (current_.used > 0) {
    std::lock_guard<std::mutex> lock(mutex_);
    full_.push_back(current_);
    current_ = {nullptr, 0};
  }
  stopWriter();  // the writer drains what is queued before it stops
  // Checked only after the join, so a failure while writing the queued buffers is also caught.
  if (failed()) return false;
  std::string error;
  if (!file_.publish(&error)) {
    plat::setLastError(-1, "cannot put the package in place at %s: %s", finalPath_.c_str(),
                       error.c_str());
    return false;
  }
  // With fd_ cleared, later reserve() and write() calls refuse, and abandon() only frees the
  // buffers and clears the lists.
  fd_ = -1;
  abandon();  // frees the buffers
  return true;
}

void PackageOutput::abandon() {
  if (writer_.joinable()) {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      // Setting error_ before the stop makes the writer skip the queued buffers instead of writing
      // them.
      error_ = "abandoned";  // whatever is queued is not written
    }
    stopWriter();
  }
  file_.discard();
  fd_ = -1;
  // The buffers go back to the pool only after the join, so no writer thread is still using them.
  for (uint8_t* data : owned_) pool_free(data);
  owned_.clear();
  free_.clear();
  full_.clear();
  current_ = {nullptr, 0};
}
