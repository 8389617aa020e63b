// The writing helpers the cooker's steps share.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/package/Cooker.h"
#include "engine/package/CookerContext.h"
#include "engine/package/PackageOutput.h"
#include "engine/package/PrivatePool.h"
#include "platform/LastError.h"
#include "platform/PlatformPath.h"
#include "platform/RegularFile.h"
#include "platform/RetryOnInterrupt.h"

namespace {
// Content is read and written 256 chunks (about 1 MiB) at a time, so system
// calls stay rare; the cipher takes them 32 independent CBC messages at a
// time, enough to keep its batch path busy.
constexpr int kBatchChunks = 32;
// kBatchBytes, 256 times kChunkSize, sets both the size of each read and the size of the shared
// plain-copy buffer.
constexpr int kReadChunks = 256;
constexpr size_t kBatchBytes = static_cast<size_t>(kReadChunks) * pkg::kChunkSize;

CookerLogHook gHook = nullptr;
CookerProgressHook gProgress = nullptr;
void* gProgressContext = nullptr;
// The running byte total across the whole cook; only cookerResetProgress sets it back to 0.
unsigned long long gProgressBytes = 0;

void reportProgress(size_t bytes) {
  gProgressBytes += bytes;
  // The hook is handed the running total, not the bytes of this call.
  if (gProgress != nullptr) gProgress(gProgressBytes, gProgressContext);
}

// Opens an input file named the way the engine names files.  A native name
// holding a backslash cannot be reached that way: say so when that is why.
int openInput(const char* path, std::string* native) {
  *native = plat::nativePath(path);
  std::string reason;
  int fd = plat::openRegularFile(*native, &reason);  // a FIFO or device is refused, never waited on
  if (fd < 0) {
    struct stat st;
    // If the open fails but the path as given, backslash and all, names an existing file, the
    // backslash is what stopped it, so that reason is given instead.
    if (std::strchr(path, '\\') != nullptr && ::stat(path, &st) == 0) {
      plat::setLastError(-1, "can't open file %s: file names containing a backslash cannot be packaged",
                         path);
    } else {
      plat::setLastError(-1, "can't open file %s: %s", path, reason.c_str());
    }
  }
  return fd;
}

// Reads exactly |size| bytes unless the file ends first.
ssize_t readFully(int fd, uint8_t* buffer, size_t size) {
  size_t done = 0;
  while (done < size) {
    // A read broken by a signal is retried; a zero-length read means end of file.
    ssize_t n = plat::retryOnInterrupt([&] { return ::read(fd, buffer + done, size - done); });
    if (n < 0) return -1;
    if (n == 0) break;
    done += static_cast<size_t>(n);
  }
  return static_cast<ssize_t>(done);
}

uint8_t* chunkBuffer(Cooker& cooker) {
  // The buffer is allocated once and then kept in the Cooker for reuse; if the pool fails, the
  // next call tries again.
  if (cooker.chunkBuffer == nullptr) {
    cooker.chunkBuffer = static_cast<uint8_t*>(pool_alloc(kBatchBytes));
  }
  return cooker.chunkBuffer;
}
}  // namespace

void cooker_setLogHook(CookerLogHook hook) { gHook = hook; }

void cooker_setProgressHook(CookerProgressHook hook, void* context) {
  gProgress = hook;
  gProgressContext = context;
}

void cookerResetProgress() { gProgressBytes = 0; }

void cookerReport(int level, const char* format, ...) {
  if (gHook == nullptr) return;
  char text[1024];
  va_list args;
  va_start(args, format);
  // Messages longer than 1,023 characters are cut short; with no hook set, nothing is formatted at
  // all.
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);
  gHook(level, text);
}

bool cookerFail(int code, const char* message) {
  cookerReport(5, "%s exception (%04d)", "ircp0211", code);
  // A more specific message already set by the caller or a helper is kept and not overwritten.
  if (!plat::hasLastError()) {
    if (message != nullptr) {
      plat::setLastError(-1, "%s", message);
    } else {
      plat::setLastError(-1, "%s exception (%04d)", "ircp0211", code);
    }
  }
  return false;
}

void cookerEncrypt(Cooker& cooker, uint8_t* data, int size) {
  crypt_encrypt(&cooker.context->cipher, data, size, -1);
}

bool cookerWrite(Cooker& cooker, const void* data, size_t size, int code) {
  if (!cooker.context->output->write(data, size)) return cookerFail(code, nullptr);
  return true;
}

bool cookerWriteTrailer(Cooker& cooker, uint32_t tag, uint32_t pad, uint32_t flag, uint32_t extra,
                        uint32_t size, bool plain) {
  uint32_t* words = cooker.context->trailer;
  words[0] = pad;
  words[1] = flag;
  words[2] = extra;
  // Words 6 and 7 are always zero; word 3 always carries the format version worked out in step 0.
  words[3] = static_cast<uint32_t>(cooker.context->formatVersion);
  words[4] = size;
  words[5] = tag;
  words[6] = 0;
  words[7] = 0;
  return cookerWriteTrailerWords(cooker, plain);
}

bool cookerWriteTrailerWords(Cooker& cooker, bool plain) {
  uint8_t bytes[pkg::kTrailerSize];
  // The work area is copied so that encryption leaves the context's trailer plain; the copy is
  // wiped after it is written.
  std::memcpy(bytes, cooker.context->trailer, sizeof bytes);  // little-endian host
  if (!plain) cookerEncrypt(cooker, bytes, sizeof bytes);
  bool ok = cookerWrite(cooker, bytes, sizeof bytes, 2258);
  explicit_bzero(bytes, sizeof bytes);
  return ok;
}

bool cookerWriteEncryptedFile(Cooker& cooker, const char* path, uint32_t* written, uint32_t* pad) {
  *written = 0;
  *pad = 0;
  std::string native;
  int fd = openInput(path, &native);
  if (fd < 0) {
    cookerReport(5, "%s exception - can't open file (%04d)", "ircp0211", 2023);
    return false;
  }
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    plat::setLastError(-1, "can't open file %s: not a regular file", path);
    cookerReport(5, "%s exception - can't open file (%04d)", "ircp0211", 2031);
    return false;
  }
  // Larger files are refused because the byte count is returned in 32 bits.
  if (static_cast<uint64_t>(st.st_size) > 0xFFFFFFFFull) {
    ::close(fd);
    plat::setLastError(-1, "file %s is too large for a package entry", path);
    return cookerFail(2035, nullptr);
  }
  // The content is read straight into the output's buffer and encrypted
  // there, so each byte is copied once on its way in and once on its way out.
  PackageOutput& output = *cooker.context->output;
  uint64_t remaining = static_cast<uint64_t>(st.st_size);
  CryptMessage messages[kBatchChunks];
  while (remaining > 0) {
    size_t want = remaining < kBatchBytes ? static_cast<size_t>(remaining) : kBatchBytes;
    // Room for a whole read rounded up to 16: reading 5,000 bytes reserves 5,008, so the last
    // chunk's zero padding stays within the reservation.
    size_t room = (want + 15) & ~static_cast<size_t>(15);
    uint8_t* buffer = output.reserve(room);
    if (buffer == nullptr) {
      ::close(fd);
      cookerReport(5, "%s exception - write error (%04d)", "ircp0211", 2134);
      return false;
    }
    ssize_t got = readFully(fd, buffer, want);
    if (got != static_cast<ssize_t>(want)) {
      ::close(fd);
      plat::setLastError(-1, "read error on %s: %s", path,
                         got < 0 ? std::strerror(errno) : "the file became shorter");
      cookerReport(5, "%s exception - read error (%04d)", "ircp0211", 2089);
      return false;
    }
    remaining -= want;
    int count = 0;
    for (size_t at = 0; at < want; at += pkg::kChunkSize) {
      size_t chunk = want - at < static_cast<size_t>(pkg::kChunkSize) ? want - at : pkg::kChunkSize;
      size_t padded = (chunk + 15) & ~static_cast<size_t>(15);
      // Zero-pads each chunk to 16 bytes: a final chunk of 100 bytes becomes 112 bytes with a pad
      // of 12, and the last chunk's pad is what is returned.
      std::memset(buffer + at + chunk, 0, padded - chunk);
      messages[count++] = {buffer + at, static_cast<int32_t>(padded)};
      *pad = static_cast<uint32_t>(padded - chunk);
      // Chunks are encrypted as separate messages, 32 at a time, and any left over are encrypted
      // after the loop.
      if (count == kBatchChunks) {
        crypt_encryptBatch(&cooker.context->cipher, messages, count);
        count = 0;
      }
    }
    if (count > 0) crypt_encryptBatch(&cooker.context->cipher, messages, count);
    // Only once it is encrypted is the reserved room committed to the output.
    if (!output.advance(room)) {
      ::close(fd);
      cookerReport(5, "%s exception - write error (%04d)", "ircp0211", 2134);
      return false;
    }
    *written += static_cast<uint32_t>(room);
    reportProgress(want);
  }
  ::close(fd);
  return true;
}

bool cookerWritePlainFile(Cooker& cooker, const char* path, uint32_t* written, int openCode) {
  *written = 0;
  std::string native;
  int fd = openInput(path, &native);
  if (fd < 0) {
    cookerReport(5, "%s exception (%04d) %s", "ircp0211", openCode, path);
    return false;
  }
  uint8_t* buffer = chunkBuffer(cooker);
  if (buffer == nullptr) {
    ::close(fd);
    return cookerFail(1967, "heap error");
  }
  while (true) {
    ssize_t got = readFully(fd, buffer, kBatchBytes);
    if (got < 0) {
      ::close(fd);
      plat::setLastError(-1, "read error on %s: %s", path, std::strerror(errno));
      return cookerFail(1978, nullptr);
    }
    if (got == 0) break;
    if (!cooker.context->output->write(buffer, static_cast<size_t>(got))) {
      ::close(fd);
      return cookerFail(1992, nullptr);
    }
    *written += static_cast<uint32_t>(got);
    // A short read means end of file; a file whose size is an exact multiple of the batch ends on
    // the next zero-length read instead.
    if (static_cast<size_t>(got) < kBatchBytes) break;
  }
  ::close(fd);
  return true;
}

bool cookerWriteEncrypted(Cooker& cooker, const void* data, size_t size, uint32_t* padded,
                          int code) {
  size_t rounded = (size + 15) & ~static_cast<size_t>(15);
  // At least 16 bytes are allocated even for empty data, although 0 bytes are then encrypted and
  // written.
  uint8_t* block = static_cast<uint8_t*>(pool_alloc(rounded == 0 ? 16 : rounded));
  if (block == nullptr) return cookerFail(code, "heap error");
  std::memcpy(block, data, size);
  cookerEncrypt(cooker, block, static_cast<int>(rounded));
  bool ok = cookerWrite(cooker, block, rounded, code);
  pool_free(block);
  *padded = static_cast<uint32_t>(rounded);
  return ok;
}

bool cookerWriteNameBlock256(Cooker& cooker, const char* name, int code) {
  uint8_t block[pkg::kNameBlockSize] = {};
  // The block is zero-filled and at most 255 characters are copied, so the block always ends in a
  // zero.
  std::strncpy(reinterpret_cast<char*>(block), name, sizeof block - 1);
  uint32_t padded;
  return cookerWriteEncrypted(cooker, block, sizeof block, &padded, code);
}

bool cookerWriteNameBlock(Cooker& cooker, const char* name, uint32_t* size, int code) {
  // The terminating zero is counted, so "a.pdf" gives 6 bytes, which are written as 16.
  return cookerWriteEncrypted(cooker, name, std::strlen(name) + 1, size, code);
}
