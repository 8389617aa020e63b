// Internal to the Rijndael core: the code paths that run the rounds.
//
// Each path offers the same operations over whole 16-byte blocks; the
// front of the core (Rijndael.cpp) checks arguments and picks one path.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/crypto/Rijndael.h"

// One round-key schedule, in both forms the paths read.
struct RjSchedule {
  const uint32_t* words;  // big-endian words, for the table code
  const uint8_t* bytes;   // memory order, for the AES instructions
  int rounds;
};

struct RjImpl {
  void (*encryptEcb)(const RjSchedule& s, const uint8_t* in, uint8_t* out, size_t blocks);
  void (*decryptEcb)(const RjSchedule& s, const uint8_t* in, uint8_t* out, size_t blocks);
  // The system's CBC: only iv/chain bytes 0..3 take part (see Rijndael.h).
  void (*encryptCbc)(const RjSchedule& s, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                     size_t blocks);
  void (*decryptCbc)(const RjSchedule& s, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                     size_t blocks);
  void (*encryptBatch)(const RjSchedule& s, const uint8_t* iv, RjMessage* messages, size_t count);
  void (*decryptBatch)(const RjSchedule& s, const uint8_t* iv, RjMessage* messages, size_t count);
};

const RjImpl& rjPortableImpl();
// Null when this build has no AES-instruction path.
const RjImpl* rjAesNiImpl();

// Key expansion (FIPS-197 section 5.2) and the equivalent inverse cipher's
// schedule, as big-endian words.  Return the number of rounds.
int rjKeySetupEnc(uint32_t* rk, const uint8_t* key, int keyBits);
int rjKeySetupDec(uint32_t* rk, const uint8_t* key, int keyBits);
