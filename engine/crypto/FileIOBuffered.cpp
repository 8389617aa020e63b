// The buffered file layer, plain and encrypted (see FileIOBuffered.h).
#include "engine/crypto/FileIOBuffered.h"

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#include "engine/crypto/FileIO.h"
#include "engine/crypto/KeyTables.h"
#include "engine/foundation/LittleEndian.h"
#include "platform/LastError.h"

namespace {

// Records |message| through a "%s" format, so any '%' in it is printed as is, and returns -1; bool
// callers write fail(...), false to keep the message but return false.
int fail(const char* message) {
  plat::setLastError(-1, "%s", message);
  return -1;
}

// Only encrypted files opened with headerFlag carry the header; plain files and headerless
// encrypted files start their sector data at byte 0.
bool hasHeader(const BufferedFile* f) { return f->encrypted && f->headerFlag; }
uint64_t headerBytes(const BufferedFile* f) { return hasHeader(f) ? kSectorFileHeaderSize : 0; }

int clampBuffer(int bufferSize) {
  if (bufferSize < kBufferedFileMinBuffer) return kBufferedFileMinBuffer;
  if (bufferSize > kBufferedFileMaxBuffer) return kBufferedFileMaxBuffer;
  return bufferSize;
}

void resetRecord(BufferedFile* f) { *f = BufferedFile{}; }

// The buffer is zero-filled and owned by the record; buffer2 aliases it, read-ahead is on so reads
// and writes can run past a sector end into the next one, and the handle stays -1 until an open
// succeeds.
bool allocateBuffer(BufferedFile* f, int bufferSize) {
  f->bufferSize = clampBuffer(bufferSize);
  f->buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(f->bufferSize), 1));
  if (f->buffer == nullptr) {
    fail("fileIOBuffered_initialize() - heap error");
    return false;
  }
  f->buffer2 = f->buffer;
  f->ownsBuffer = 1;
  f->allocated = f->bufferSize;
  f->readAhead = 1;
  f->handle = -1;
  return true;
}

// Fills with std::rand() words in host byte order; a tail shorter than 4 takes only the leading
// bytes of a word, so size 10 copies 4, 4 and then 2.
void fillRandom(uint8_t* buffer, int size) {
  for (int i = 0; i < size; i += 4) {
    const int word = std::rand();
    const int n = size - i < 4 ? size - i : 4;
    std::memcpy(buffer + i, &word, static_cast<size_t>(n));
  }
}

// The key text comes from the sector-file key table, and -1 asks crypt_initMatrix for its default
// 128-bit key. False when the table gives null or keying fails.
bool keyFromIndex(BufferedFile* f, int index) {
  const char* key = keytable_sectorFile(index);
  return key != nullptr && crypt_initMatrix(f->cipher, key, -1) == 1;
}

// Splits a position into sector and offset: with 4096-byte sectors, position 10000 is sector 2,
// offset 1808. With |load| and a different sector, the current one is written back (a no-op when
// clean) and the new one read; otherwise only the bookkeeping changes.
int computeSector(BufferedFile* f, uint64_t position, bool load) {
  if (f->bufferSize <= 0) return fail("computeSector::'bufferSize' is invalid");
  const uint64_t bs = static_cast<uint64_t>(f->bufferSize);
  const uint64_t sector = position / bs;
  if (load && sector != f->currentSector) {
    if (fileIOBuffered_writeSector(f) < 0) return fail("computeSector::'writeSector' failed");
    if (fileIOBuffered_readSector(f, sector) < 0) return fail("computeSector::'readSector' failed");
  }
  f->offset = static_cast<int32_t>(position % bs);
  f->currentSector = sector;
  return 1;
}

int readFromBuffer(BufferedFile* f, uint8_t* out, int count) {
  if (f->handle < 0) return fail("fileIOBuffered_readFromBuffer() - file not open");
  int done = 0;
  while (done < count) {
    // An offset at the buffer end means the current sector is used up; the next one is loaded only
    // when read-ahead is on.
    if (f->offset >= f->bufferSize) {
      if (!f->readAhead) return fail("fileIOBuffered_readFromBuffer() - readAhead error");
      if (fileIOBuffered_readSector(f, f->currentSector + 1) < 0) return done > 0 ? done : -1;
    }
    const int avail = f->valid - f->offset;
    // No bytes left in a short last sector is the end of the data, so fewer than |count| bytes are
    // returned.
    if (avail <= 0) break;
    const int n = count - done < avail ? count - done : avail;
    std::memcpy(out + done, f->buffer + f->offset, static_cast<size_t>(n));
    f->offset += n;
    done += n;
    f->position += static_cast<uint64_t>(n);
    if (f->position > f->size) f->position = f->size;
    // Loading eagerly after draining a sector leaves offset 0 for the next call; a failed load at
    // this point still reports the bytes already copied.
    if (f->offset >= f->bufferSize && f->readAhead) {
      if (fileIOBuffered_readSector(f, f->currentSector + 1) < 0) return done;
    }
  }
  return done;
}

int writeToBuffer(BufferedFile* f, const uint8_t* in, int count) {
  if (f->handle < 0) return fail("fileIOBuffered_writeToBuffer() - file not open");
  int done = 0;
  while (done < count) {
    if (f->offset >= f->bufferSize) {
      if (!f->readAhead) return fail("fileIOBuffered_writeToBuffer() - readAhead error");
      if (fileIOBuffered_readSector(f, f->currentSector + 1) < 0) return done > 0 ? done : -1;
    }
    const int room = f->bufferSize - f->offset;
    const int n = count - done < room ? count - done : room;
    std::memcpy(f->buffer + f->offset, in + done, static_cast<size_t>(n));
    // Every write marks the sector dirty and extends valid and size when it reaches past them, so
    // a write beyond the end grows the file.
    f->dirty = 1;
    f->offset += n;
    done += n;
    f->position += static_cast<uint64_t>(n);
    if (f->offset > f->valid) f->valid = f->offset;
    if (f->position > f->size) f->size = f->position;
    // A full sector is flushed at once and the next one read (a zeroed, empty sector when past the
    // end); without read-ahead this is an error only when bytes remain to be written.
    if (f->offset >= f->bufferSize) {
      if (fileIOBuffered_writeSector(f) < 0) return -1;
      if (f->readAhead) {
        if (fileIOBuffered_readSector(f, f->currentSector + 1) < 0) return -1;
      } else if (done < count) {
        return fail("fileIOBuffered_writeToBuffer() - readAhead error");
      }
    }
  }
  return done;
}

}  // namespace

// Only the cursor fields are reset; buffer, cipher and header come from the initialize functions,
// which must run first.
bool fileIOBuffered_open(BufferedFile* file, const SString& path, int flags, int mode) {
  if (file == nullptr) return fail("bad file handle"), false;
  file->position = 0;
  file->currentSector = 0;
  file->offset = 0;
  file->valid = 0;
  file->dirty = 0;
  file->size = 0;
  if (path.IsEmpty()) return fail("fileIOBuffered_initialize() - no pathname provided"), false;
  // Checked before opening, since the flags may create the file and an existing file must be told
  // apart from a new one.
  const bool existed = fileIO_exists(path.GetData());
  file->handle = fileIO_Open(path.GetData(), flags, mode);
  if (file->handle < 0) {
    plat::setLastError(-1, "fileIOBuffered_initialize() - fileIO_Open() failed - %s",
                       std::strerror(errno));
    return false;
  }
  const int64_t length = fileIO_length(file->handle);
  // The physical length; when a header is read, readHeader replaces it with the logical size.
  file->size = length > 0 ? static_cast<uint64_t>(length) : 0;
  if (hasHeader(file)) {
    int result;
    if (existed && length > 0) {
      // An existing file must carry a header; one too short for it is
      // refused rather than overwritten.
      result = fileIOBuffered_readHeader(file);
    } else {
      file->size = 0;
      // A new or empty file gets a fresh header with the sector size set by initializeCryptPtr and
      // a random key index (-1), and writing it also keys the cipher.
      result = fileIOBuffered_writeHeader(file, file->header->sectorSize, 0, -1);
      // writeHeader may already have recorded a more precise message; this generic one is added
      // only when none exists.
      if (result < 0 && !plat::hasLastError()) fail("fileIOBuffered_initialize() - header error");
    }
    if (result < 0) {
      fileIO_close(file->handle);
      file->handle = -1;
      return false;
    }
  }
  // Priming sector 0 leaves the buffer ready for the first read or write; a failure closes the
  // descriptor again.
  if (fileIOBuffered_readSector(file, 0) < 0) {
    fileIO_close(file->handle);
    file->handle = -1;
    return false;
  }
  return true;
}

bool fileIOBuffered_initialize(BufferedFile* file, int bufferSize, const SString& path, int flags,
                               int mode) {
  if (file == nullptr) return fail("bad file handle"), false;
  resetRecord(file);
  if (!allocateBuffer(file, bufferSize)) return false;
  return fileIOBuffered_open(file, path, flags, mode);
}

bool fileIOBuffered_initializeCryptPtr(BufferedFile* file, int bufferSize, CryptContext* cipher,
                                       const SString& path, int flags, int mode, bool headerFlag) {
  if (file == nullptr) return fail("bad file handle"), false;
  // A null context falls back to a plain buffered file.
  if (cipher == nullptr) return fileIOBuffered_initialize(file, bufferSize, path, flags, mode);
  resetRecord(file);
  // The sector size is the clamped buffer size and must be a multiple of the cipher block; the
  // context's own buffer is sized to it so every sector can be staged there.
  const int sectorSize = clampBuffer(bufferSize);
  if (sectorSize % rj_blockModulus() != 0)
    return fail("fileIOBuffered_initializeCrypt() - mod size error"), false;
  if (crypt_setSize(cipher, sectorSize, rj_blockModulus()) != sectorSize)
    return fail("fileIOBuffered_initializeCrypt() - init size error"), false;
  // Header record until the file's header is read or written; key index -1 means none chosen yet.
  // The context stays the caller's: ownsCipher is left 0.
  file->header = new (std::nothrow) SectorFileHeader{0, kSectorFileMagic, sectorSize, -1};
  if (file->header == nullptr) return fail("fileIOBuffered_initializeCryptPtr() - heap error"), false;
  file->cipher = cipher;
  file->encrypted = 1;
  file->headerFlag = headerFlag ? 1 : 0;
  if (!allocateBuffer(file, sectorSize)) return false;
  return fileIOBuffered_open(file, path, flags, mode);
}

bool fileIOBuffered_initializeCrypt(BufferedFile* file, int bufferSize, const SString* keyText,
                                    const SString& path, int flags, int mode, bool headerFlag) {
  if (file == nullptr) return fail("bad file handle"), false;
  if (keyText == nullptr || keyText->IsEmpty())
    return fileIOBuffered_initialize(file, bufferSize, path, flags, mode);
  resetRecord(file);
  // The context is malloc'd here, so destroy frees it with std::free once ownsCipher is set.
  auto* cipher = static_cast<CryptContext*>(std::malloc(sizeof(CryptContext)));
  if (cipher == nullptr) return fail("fileIOBuffered_initializeCrypt() - heap error"), false;
  if (crypt_init(cipher, -1) != 1) {
    std::free(cipher);
    return fail("fileIOBuffered_initializeCrypt() - crypt init error"), false;
  }
  // Keyed from the caller's text with the default key length; with headerFlag set, readHeader or
  // writeHeader later rekeys this same context from the key table, replacing these keys.
  if (crypt_initMatrix(cipher, keyText->GetData(), -1) != 1) {
    crypt_release(cipher);
    std::free(cipher);
    return fail("fileIOBuffered_initializeCrypt() - init matrix error"), false;
  }
  const bool ok = fileIOBuffered_initializeCryptPtr(file, bufferSize, cipher, path, flags, mode,
                                                    headerFlag);
  // Owned from here on, whatever the outcome, so that destroy releases it.
  file->cipher = cipher;
  // Set after the call, since initializeCryptPtr begins with resetRecord, which would clear it.
  file->ownsCipher = 1;
  return ok;
}

// Header layout, little-endian: fill as int16 at byte 0, magic at 4, sector size at 8, key index
// as int16 at 14; writeHeader stores every other header byte as zero.
int fileIOBuffered_readHeader(BufferedFile* file) {
  if (file == nullptr || file->header == nullptr || file->cipher == nullptr)
    return fail("bad file handle");
  const int64_t physical = fileIO_length(file->handle);
  if (physical < kSectorFileHeaderSize) return fail("this file does not appear to be encrypted");
  uint8_t raw[kSectorFileHeaderSize];
  if (fileIO_read(file->handle, raw, kSectorFileHeaderSize, 0) != kSectorFileHeaderSize)
    return fail("read header error");
  if (le::loadU32(raw + 4) != kSectorFileMagic) return fail("read header exception");
  const int fill = static_cast<int16_t>(le::loadU16(raw));
  const int sectorSize = static_cast<int32_t>(le::loadU32(raw + 8));
  const int keyIndex = static_cast<int16_t>(le::loadU16(raw + 14));
  // Fields that would take a read or the key outside their bounds are
  // refused before anything is used.
  if (keyIndex < 0 || keyIndex >= kKeyTableEntries) {
    plat::setLastError(-1, "fileIOBuffered_readHeader() - key index %d is outside 0 to 1023",
                       keyIndex);
    return -1;
  }
  if (sectorSize <= 0 || sectorSize % rj_blockModulus() != 0)
    return fail("fileIOBuffered_readHeader() - mod size error");
  // Sectors are read into the buffer allocated at initialisation, so a file with larger sectors
  // cannot be handled by this record.
  if (sectorSize > file->allocated) {
    plat::setLastError(-1,
                       "fileIOBuffered_readHeader() - sector size %d is larger than the buffer "
                       "of %d bytes",
                       sectorSize, file->allocated);
    return -1;
  }
  // Fill is the unused tail of the last sector: it must stay below one sector and fit inside the
  // physical file after the header.
  if (fill < 0 || fill >= sectorSize || fill + kSectorFileHeaderSize > physical) {
    plat::setLastError(-1, "fileIOBuffered_readHeader() - invalid fill %d", fill);
    return -1;
  }
  if (!keyFromIndex(file, keyIndex)) return fail("fileIOBuffered_readHeader() - init matrix error");
  // The record adopts the file's sector size, which may be smaller than the buffer allocated, and
  // the cipher's buffer is resized to match.
  file->bufferSize = sectorSize;
  if (crypt_setSize(file->cipher, sectorSize, rj_blockModulus()) != sectorSize)
    return fail("fileIOBuffered_readHeader() - init size error");
  *file->header = SectorFileHeader{static_cast<int16_t>(fill), kSectorFileMagic, sectorSize,
                                   static_cast<int16_t>(keyIndex)};
  // Example: 5000 bytes of data in 4096-byte sectors occupy two whole encrypted sectors (8192
  // bytes) with fill 3192, so physical = header + 8192 and size = 8192 - 3192 = 5000.
  file->size = static_cast<uint64_t>(physical - (fill + kSectorFileHeaderSize));
  return 1;
}

int fileIOBuffered_writeHeader(BufferedFile* file, int sectorSize, int fill, int keyIndex) {
  if (file == nullptr || file->header == nullptr || file->cipher == nullptr)
    return fail("bad file handle");
  if (sectorSize <= 0 || sectorSize % rj_blockModulus() != 0 || sectorSize > file->allocated)
    return fail("invalid sector size");
  // A whole spare sector is stored as a fill of 0.
  if (fill == file->bufferSize) fill = 0;
  // A negative index picks a random one; any index is then wrapped into the table by the modulus.
  if (keyIndex < 0) keyIndex = std::rand() & 0x7FFFFFFF;
  keyIndex %= kKeyTableEntries;
  uint8_t raw[kSectorFileHeaderSize] = {};
  le::storeU16(raw, static_cast<uint16_t>(fill));
  le::storeU32(raw + 4, kSectorFileMagic);
  le::storeU32(raw + 8, static_cast<uint32_t>(sectorSize));
  le::storeU16(raw + 14, static_cast<uint16_t>(keyIndex));
  // The header reaches the file before the cipher is rekeyed, and the record is updated only when
  // both succeed.
  if (fileIO_write(file->handle, raw, kSectorFileHeaderSize, 0) != kSectorFileHeaderSize)
    return fail("write header error");
  if (!keyFromIndex(file, keyIndex)) return fail("fileIOBuffered_writeHeader() - init matrix error");
  *file->header = SectorFileHeader{static_cast<int16_t>(fill), kSectorFileMagic, sectorSize,
                                   static_cast<int16_t>(keyIndex)};
  return 1;
}

int fileIOBuffered_writeFill(BufferedFile* file) {
  if (file == nullptr) return fail("bad file handle");
  if (!hasHeader(file) || file->header == nullptr) return 0;
  const uint64_t bs = static_cast<uint64_t>(file->bufferSize);
  // Fill follows the logical size: with 4096-byte sectors and size 5000, 4096 - 904 = 3192; a size
  // on a sector boundary gives 4096, stored as 0.
  int fill = static_cast<int>(bs - file->size % bs);
  if (fill == static_cast<int>(bs)) fill = 0;
  // Only the two fill bytes at offset 0 are rewritten, and only when the value changes; otherwise
  // 0 is returned.
  if (fill == file->header->fill) return 0;
  file->header->fill = static_cast<int16_t>(fill);
  if (fileIO_writeShort(file->handle, static_cast<int16_t>(fill), 0) != 2)
    return fail("write header error");
  return 1;
}

int fileIOBuffered_readSector(BufferedFile* file, uint64_t sector) {
  if (file == nullptr) return fail("bad file handle");
  // A dirty sector is written back before the buffer is reused for another one.
  if (file->dirty && fileIOBuffered_writeSector(file) < 0) return -1;
  file->currentSector = sector;
  file->offset = 0;
  file->valid = 0;
  const uint64_t bs = static_cast<uint64_t>(file->bufferSize);
  // A sector at or past the logical size, or one whose start would overflow, has no stored data:
  // the buffer is zeroed and valid stays 0 for writes to extend.
  if (sector > UINT64_MAX / bs || sector * bs >= file->size) {
    // Nothing stored there yet: start from a clean sector.
    std::memset(file->buffer, 0, bs);
    return 0;
  }
  const uint64_t start = sector * bs;
  int got;
  // Encrypted sectors are stored whole: the full ciphertext sector is read into the context's
  // buffer, decrypted there as one message, and only the bytes read are copied out, so the
  // record's buffer never holds ciphertext.
  if (file->encrypted) {
    uint8_t* cipherBuffer = crypt_getBuffer(file->cipher);
    if (cipherBuffer == nullptr || crypt_getSize(file->cipher) < file->bufferSize)
      return fail("fileIOBuffered_readSector() - cipher buffer error");
    got = fileIO_read(file->handle, cipherBuffer, file->bufferSize,
                      static_cast<int64_t>(start + headerBytes(file)));
    if (got < 0) return fail("fileIOBuffered_readSector() - read error");
    file->valid = got;
    if (got > 0) {
      crypt_decrypt(file->cipher, cipherBuffer, file->bufferSize, -1);
      std::memcpy(file->buffer, cipherBuffer, static_cast<size_t>(got));
    }
  } else {
    // Plain files are read only up to the logical size.
    const uint64_t left = file->size - start;
    const int want = left < bs ? static_cast<int>(left) : file->bufferSize;
    got = fileIO_read(file->handle, file->buffer, want, static_cast<int64_t>(start));
    if (got < 0) return fail("fileIOBuffered_readSector() - read error");
    file->valid = got;
  }
  // A sector inside the size that yields no bytes is filled with random bytes rather than left as
  // it was.
  if (got == 0) fillRandom(file->buffer, file->bufferSize);
  // The last sector's valid count comes from the logical size, not from the bytes read: size 5000
  // with 4096-byte sectors gives 904 for sector 1, although 4096 ciphertext bytes were read. A
  // size on a sector boundary is never cut.
  if ((sector + 1) * bs > file->size) file->valid = static_cast<int32_t>(file->size % bs);
  return file->valid;
}

int fileIOBuffered_writeSector(BufferedFile* file) {
  if (file == nullptr) return fail("bad file handle");
  if (!file->dirty) return 0;
  file->dirty = 0;
  const uint64_t start = file->currentSector * static_cast<uint64_t>(file->bufferSize);
  int written;
  int wanted;
  if (file->encrypted) {
    uint8_t* cipherBuffer = crypt_getBuffer(file->cipher);
    if (cipherBuffer == nullptr || crypt_getSize(file->cipher) < file->bufferSize)
      return fail("fileIOBuffered_writeSector() - cipher buffer error");
    // The plaintext is copied into the context's buffer and encrypted there, so the record's
    // buffer keeps plaintext; a whole sector is written whatever valid holds.
    std::memcpy(cipherBuffer, file->buffer, static_cast<size_t>(file->bufferSize));
    crypt_encrypt(file->cipher, cipherBuffer, file->bufferSize, -1);
    wanted = file->bufferSize;
    written = fileIO_write(file->handle, cipherBuffer, wanted,
                           static_cast<int64_t>(start + headerBytes(file)));
  } else {
    // Plain files write only the valid bytes, so they are never padded to whole sectors.
    wanted = file->valid;
    written = fileIO_write(file->handle, file->buffer, wanted, static_cast<int64_t>(start));
  }
  if (written != wanted) {
    plat::setLastError(-1, "fileIOBuffered_writeSector() failed on sector %d",
                       static_cast<int>(file->currentSector));
    return -1;
  }
  // A failing fill update is recorded but does not fail the sector write.
  if (hasHeader(file) && fileIOBuffered_writeFill(file) < 0)
    fail("fileIOBuffered_writeSector() - header error");
  return written;
}

int fileIOBuffered_read(BufferedFile* file, void* buffer, int count, int64_t position) {
  if (file == nullptr) return fail("bad file handle");
  if (buffer == nullptr || count < 0) return fail("fileIOBuffered_read() - invalid argument");
  // A non-negative position seeks first, which may load another sector; a negative one continues
  // from the current position.
  if (position >= 0 && fileIOBuffered_seek(file, static_cast<uint64_t>(position), 0) < 0)
    return -1;
  return readFromBuffer(file, static_cast<uint8_t*>(buffer), count);
}

int fileIOBuffered_Write(BufferedFile* file, const void* buffer, int count, int64_t position) {
  if (file == nullptr) return fail("bad file handle");
  if (buffer == nullptr || count < 0) return fail("fileIOBuffered_Write() - invalid argument");
  if (position >= 0 && fileIOBuffered_seek(file, static_cast<uint64_t>(position), 0) < 0)
    return -1;
  return writeToBuffer(file, static_cast<const uint8_t*>(buffer), count);
}

int fileIOBuffered_putByte(BufferedFile* file, uint8_t value) {
  return fileIOBuffered_Write(file, &value, 1);
}

int fileIOBuffered_putLong(BufferedFile* file, int32_t value) {
  uint8_t bytes[4];
  // Stored little-endian whatever the host byte order.
  le::storeU32(bytes, static_cast<uint32_t>(value));
  return fileIOBuffered_Write(file, bytes, 4);
}

int64_t fileIOBuffered_seek(BufferedFile* file, uint64_t offset, int origin) {
  if (file == nullptr) return fail("bad file handle");
  if (file->handle < 0) return fail("fileIOBuffered_seek() - file not open");
  uint64_t target;
  switch (origin) {
    case 0: target = offset; break;
    // Origin 1 can only move forward, since the offset is unsigned.
    case 1: target = file->position + offset; break;
    case 2:
      // Origin 2 counts back from the logical end: size 5000 and offset 100 give 4900.
      if (offset > file->size) return fail("fileIOBuffered_seek() - offset before the start");
      target = file->size - offset;
      break;
    default: return fail("fileIOBuffered_seek() - invalid origin");
  }
  if (target > static_cast<uint64_t>(INT64_MAX)) return fail("fileIOBuffered_seek() - offset too large");
  // A target past the size is allowed: reading there finds an empty sector, and writing extends
  // the file.
  if (computeSector(file, target, true) < 0) return -1;
  file->position = target;
  return static_cast<int64_t>(target);
}

// The logical size, with header and fill excluded.
uint64_t fileIOBuffered_getSize(const BufferedFile* file) { return file == nullptr ? 0 : file->size; }

int fileIOBuffered_close(BufferedFile* file) {
  if (file == nullptr) return fail("bad file handle");
  // A record already closed reports success, so close may be called again, as destroy does.
  if (file->handle < 0) return 1;
  int result = 1;
  // Fill is brought up to date first so a clean sector still gets it; writeSector repeats the
  // update when it flushes data.
  if (hasHeader(file) && fileIOBuffered_writeFill(file) < 0) {
    fail("fileIOBuffered_close() - header error");
    result = -1;
  }
  if (fileIOBuffered_writeSector(file) < 0) {
    fail("fileIOBuffered_close() - write sector error");
    result = -1;
  }
  // The descriptor is closed even when flushing failed.
  fileIO_close(file->handle);
  file->handle = -1;
  return result;
}

void fileIOBuffered_destroy(BufferedFile* file) {
  if (file == nullptr) {
    fail("bad file handle");
    return;
  }
  // Closing first flushes any dirty sector while the buffer and cipher still exist.
  fileIOBuffered_close(file);
  if (file->ownsBuffer) std::free(file->buffer);
  file->buffer = file->buffer2 = nullptr;
  file->ownsBuffer = 0;
  // The context is released only when this record created it in initializeCrypt; a context passed
  // to initializeCryptPtr is left to its caller.
  if (file->ownsCipher && file->cipher != nullptr) {
    crypt_release(file->cipher);
    std::free(file->cipher);
  }
  file->cipher = nullptr;
  file->ownsCipher = 0;
  delete file->header;
  file->header = nullptr;
}
