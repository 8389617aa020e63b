// Rijndael (AES, FIPS-197) core with the shape of the reference programming
// interface: key instances from rj_makeKey, cipher instances from
// rj_cipherInit, and rj_blockEncrypt / rj_blockDecrypt in ECB, CBC or CFB1.
//
// Two things differ from the textbook modes and a receiver must copy them:
// key material is a key text turned into bytes pairwise (see CryptKeyText.h),
// and CBC chains only the first four bytes of the chain block, each XORed
// into the low byte of one 32-bit little-endian word of the next block.
// Every call starts again from the IV stored in the cipher instance.
//
// The rounds run either on the portable table code or on the processor's AES
// instructions, picked once at run time; both give the same bytes.
#pragma once

#include <cstddef>
#include <cstdint>

// Directions, modes and result codes of the reference interface.
constexpr uint8_t RJ_DIR_ENCRYPT = 0;
constexpr uint8_t RJ_DIR_DECRYPT = 1;
constexpr uint8_t RJ_MODE_ECB = 1;
constexpr uint8_t RJ_MODE_CBC = 2;
constexpr uint8_t RJ_MODE_CFB1 = 3;

constexpr int RJ_TRUE = 1;
constexpr int RJ_BAD_KEY_DIR = -1;
constexpr int RJ_BAD_KEY_MAT = -2;
constexpr int RJ_BAD_KEY_INSTANCE = -3;
constexpr int RJ_BAD_CIPHER_MODE = -4;
constexpr int RJ_BAD_CIPHER_STATE = -5;
constexpr int RJ_BAD_DATA = -8;

constexpr int RJ_MAX_KEY_SIZE = 64;  // characters of key text
constexpr int RJ_MAX_IV_SIZE = 16;   // bytes
constexpr int RJ_MAX_ROUNDS = 14;
constexpr int RJ_SCHEDULE_WORDS = 4 * (RJ_MAX_ROUNDS + 1);

// Fixed values of the core, each with its accessor.
int rj_blockModulus();      // 16
int rj_defaultKeyLength();  // 128 bits
int rj_defaultMode();       // RJ_MODE_CBC
int rj_ivTextLength();      // 32 characters

struct RjKeyInstance {
  uint8_t direction;
  int keyLen;                          // bits: 128, 192 or 256
  char keyMaterial[RJ_MAX_KEY_SIZE + 1];  // wiped once the key bytes are taken
  int Nr;                              // rounds: 10, 12 or 14
  uint32_t rk[RJ_SCHEDULE_WORDS];      // schedule for |direction|
  uint32_t ek[RJ_SCHEDULE_WORDS];      // encryption schedule (CFB1 runs forwards)
  // The same two schedules as bytes in memory order, for the AES instructions.
  alignas(16) uint8_t rkBytes[16 * (RJ_MAX_ROUNDS + 1)];
  alignas(16) uint8_t ekBytes[16 * (RJ_MAX_ROUNDS + 1)];
};

struct RjCipherInstance {
  uint8_t mode;
  uint8_t IV[RJ_MAX_IV_SIZE];
};

// Makes |key| from the first keyLen/4 characters of |keyMaterial|, converted
// pairwise by the system's key rule.  Padding and sanitising are the caller's
// (CryptKeyText.h); |keyMaterial| must hold keyLen/4 characters.
int rj_makeKey(RjKeyInstance* key, uint8_t direction, int keyLen, const char* keyMaterial);

// The same from raw key bytes (keyLen/8 of them): the FIPS-197 form, used by
// tests and tools that hold plain AES keys.
int rj_makeKeyBytes(RjKeyInstance* key, uint8_t direction, int keyLen, const uint8_t* keyBytes);

// Sets mode and IV.  |IV| is an IV text of 32 characters converted by the
// pairwise rule, or null for an all-zero IV.
int rj_cipherInit(RjCipherInstance* cipher, uint8_t mode, const char* IV);

// |inputLen| is in bits.  Returns the bits processed (128 per whole block),
// 0 for a null input or a length below 1, or a negative result code.
int rj_blockEncrypt(const RjCipherInstance* cipher, const RjKeyInstance* key,
                    const uint8_t* input, int inputLen, uint8_t* outBuffer);
int rj_blockDecrypt(const RjCipherInstance* cipher, const RjKeyInstance* key,
                    const uint8_t* input, int inputLen, uint8_t* outBuffer);

// Byte-counted forms of the two calls above for large buffers: |blocks| whole
// 16-byte blocks.  Same checks and result codes, but the result is 1 on
// success.
int rj_encryptBlocks(const RjCipherInstance* cipher, const RjKeyInstance* key,
                     const uint8_t* input, size_t blocks, uint8_t* outBuffer);
int rj_decryptBlocks(const RjCipherInstance* cipher, const RjKeyInstance* key,
                     const uint8_t* input, size_t blocks, uint8_t* outBuffer);

// One independent CBC message of a batch, worked in place.
struct RjMessage {
  uint8_t* data;
  size_t blocks;  // whole 16-byte blocks
};

// Encrypts or decrypts |count| independent messages under one key and the
// cipher instance's IV, several at a time (their rounds interleaved), in
// CBC mode whatever the instance's mode.  Same checks as rj_blockEncrypt;
// returns 1 on success.
int rj_encryptBatch(const RjCipherInstance* cipher, const RjKeyInstance* key,
                    RjMessage* messages, size_t count);
int rj_decryptBatch(const RjCipherInstance* cipher, const RjKeyInstance* key,
                    RjMessage* messages, size_t count);

// Which code runs the rounds.  Auto picks the AES instructions when the
// processor has them.  Forcing the instructions on a processor without them
// falls back to the portable code; the call answers the path now in use.
enum class RjPath { Auto, Portable, AesNi };
RjPath rj_selectPath(RjPath wanted);
RjPath rj_currentPath();
bool rj_aesNiAvailable();
