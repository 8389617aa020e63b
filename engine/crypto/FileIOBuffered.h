// fileIOBuffered_: a file read and written one sector at a time through a
// buffer, either plain (sectors laid end to end) or as an encrypted sector
// file:
//
//   offset 0  int16 fill     filler bytes at the end of the last sector
//          2  zero
//          4  uint32 magic   0xA4CF3DEA
//          8  int32 sector size (a multiple of 16)
//         12  zero
//         14  int16 key index into the sector-file key table (0..1023)
//         16  zero (16 bytes)
//         32  sectors, each one CBC message under the key of the key index
//
// All integers little-endian.  Failures record their message in the last
// error (code -1) and answer -1, 0 or false; the record stays usable for
// close and destroy.  One thread uses a record at a time.
#pragma once

#include <cstdint>

#include "engine/crypto/CryptContext.h"
#include "engine/foundation/SString.h"

constexpr uint32_t kSectorFileMagic = 0xA4CF3DEAu;
constexpr int kSectorFileHeaderSize = 32;
constexpr int kBufferedFileMinBuffer = 10;
constexpr int kBufferedFileMaxBuffer = 8192;

// In-memory copy of the header's fields.
struct SectorFileHeader {
  int16_t fill;
  uint32_t magic;
  int32_t sectorSize;
  int16_t keyIndex;  // -1: to be chosen when the header is made
};

// A record made with its default values is closed and owns nothing, so it
// may be destroyed or initialised straight away.
struct BufferedFile {
  uint8_t ownsBuffer = 0;
  int32_t bufferSize = 0;      // bytes per sector
  uint8_t* buffer = nullptr;   // the current sector's plain data
  uint8_t* buffer2 = nullptr;  // the same buffer
  int32_t handle = -1;         // -1 when closed
  uint8_t readAhead = 0;       // load the next sector when the buffer is used up
  uint8_t dirty = 0;
  uint64_t position = 0;       // in the data
  uint64_t size = 0;           // data length (without header and fill)
  uint64_t currentSector = 0;
  int32_t offset = 0;          // within the buffer
  int32_t valid = 0;           // bytes of the buffer that hold data
  uint8_t encrypted = 0;
  uint8_t ownsCipher = 0;
  uint8_t headerFlag = 0;      // the file carries the 32-byte header
  CryptContext* cipher = nullptr;
  SectorFileHeader* header = nullptr;
  int32_t allocated = -1;      // bytes allocated for |buffer|: no sector may be larger
};

// A plain buffered file.  |bufferSize| is clamped to 10..8192.
bool fileIOBuffered_initialize(BufferedFile* file, int bufferSize, const SString& path, int flags,
                               int mode);
// With a null or empty key text, a plain buffered file; otherwise an
// encrypted sector file with its own cipher context.  The key text only
// switches encryption on: the key comes from the header's key index.
bool fileIOBuffered_initializeCrypt(BufferedFile* file, int bufferSize, const SString* keyText,
                                    const SString& path, int flags, int mode, bool headerFlag);
// The same with a caller's cipher context (null: plain).  |bufferSize| must
// be a multiple of 16.
bool fileIOBuffered_initializeCryptPtr(BufferedFile* file, int bufferSize, CryptContext* cipher,
                                       const SString& path, int flags, int mode, bool headerFlag);
// Opens the record again after fileIOBuffered_close.
bool fileIOBuffered_open(BufferedFile* file, const SString& path, int flags, int mode);

// Bytes read (fewer at the end of the data) or written, or -1.  A position
// of 0 or more is sought first.
int fileIOBuffered_read(BufferedFile* file, void* buffer, int count, int64_t position = -1);
int fileIOBuffered_Write(BufferedFile* file, const void* buffer, int count,
                         int64_t position = -1);
int fileIOBuffered_putByte(BufferedFile* file, uint8_t value);
int fileIOBuffered_putLong(BufferedFile* file, int32_t value);
// origin 0: |offset|; 1: position + |offset|; 2: size - |offset|.  Loads the
// sector of the new position; returns it, or -1.
int64_t fileIOBuffered_seek(BufferedFile* file, uint64_t offset, int origin);
uint64_t fileIOBuffered_getSize(const BufferedFile* file);

// Writes the fill word (encrypted) and the current sector if dirty, then
// closes the descriptor.  1, or -1 when a step failed (the close completes).
int fileIOBuffered_close(BufferedFile* file);
// Close, then free what the record made.
void fileIOBuffered_destroy(BufferedFile* file);

// The steps below are reachable for the layers that need them.
int fileIOBuffered_readHeader(BufferedFile* file);
int fileIOBuffered_writeHeader(BufferedFile* file, int sectorSize, int fill, int keyIndex);
int fileIOBuffered_writeFill(BufferedFile* file);
int fileIOBuffered_readSector(BufferedFile* file, uint64_t sector);
int fileIOBuffered_writeSector(BufferedFile* file);
