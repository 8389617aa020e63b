// The cooker's state during one build and the writing helpers its steps
// share: trailers, encrypted content, name blocks and diagnostics.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/crypto/CryptContext.h"
#include "engine/package/PackageFormat.h"

#include "engine/package/BuildRequest.h"

class PackageOutput;
struct CCryptPwdBlock;

// One per build, zero-filled, from the private pool.
struct CookerContext {
  char keyText[128];     // the package key: a key-table text of 64 digits
  int32_t keyIndex;      // 0..1023
  int32_t formatVersion; // from the request's version text
  CryptContext cipher;   // keyed with keyText, modulus 16
  uint32_t trailer[8];   // work area of the last trailer
  uint8_t guid[16];      // the package GUID, made by the verification step
  uint8_t setUp;         // 1 once the cipher is keyed
  PackageOutput* output;
};

using CookerStep = bool (*)(struct Cooker& cooker);

struct Cooker {
  BuildRequest request;  // the driver's request; step 0 turns empty texts into absent ones
  CookerContext* context;
  const CookerStep* steps;
  int stepCount;
  CCryptPwdBlock* pwdBlock;
  uint8_t* chunkBuffer;  // reusable buffer for encrypted content
};

// The 20 steps, in order.
extern const CookerStep kCookerSteps[];
extern const int kCookerStepCount;

// The fixed sources installed for reproducible packages, or null.
const struct CookerFixedSources* cookerFixedSources();

// Reports to the installed log hook.
void cookerReport(int level, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Reports "%s exception (%04d)" with "ircp0211" at level 5, records |message|
// (or the diagnostic itself) in the last error unless one is set, and
// returns false, so a step can "return cookerFail(...)".
bool cookerFail(int code, const char* message);

// Starts the progress count of a new cook at 0.
void cookerResetProgress();
// Encrypts |size| bytes (a multiple of 16) in place with the package key.
void cookerEncrypt(Cooker& cooker, uint8_t* data, int size);
// Writes plain bytes; false (code reported) on a short write.
bool cookerWrite(Cooker& cooker, const void* data, size_t size, int code);
// Fills, encrypts (unless |plain|) and writes the trailer of one entry.
bool cookerWriteTrailer(Cooker& cooker, uint32_t tag, uint32_t pad, uint32_t flag,
                        uint32_t extra, uint32_t size, bool plain = false);
// Encrypts (unless |plain|) and writes the trailer work area as it stands.
bool cookerWriteTrailerWords(Cooker& cooker, bool plain);
// Writes the content of the file |path| (Windows-form or native) in
// encrypted chunks of at most 4,080 bytes; gives the bytes written and the
// last chunk's pad.
bool cookerWriteEncryptedFile(Cooker& cooker, const char* path, uint32_t* written,
                              uint32_t* pad);
// Copies the file |path| in plain; gives its size.
bool cookerWritePlainFile(Cooker& cooker, const char* path, uint32_t* written, int openCode);
// The fixed 256-byte name block (name and zero fill), encrypted.
bool cookerWriteNameBlock256(Cooker& cooker, const char* name, int code);
// A name block of the name and its zero padded to a multiple of 16,
// encrypted; gives its size.
bool cookerWriteNameBlock(Cooker& cooker, const char* name, uint32_t* size, int code);
// Encrypts |size| bytes (zero-padded to a multiple of 16 into a pool buffer)
// and writes them; gives the padded size.
bool cookerWriteEncrypted(Cooker& cooker, const void* data, size_t size, uint32_t* padded,
                          int code);
