// CryptContext: the plain-function front end of the cipher.
//
// A context owns one data buffer whose size is a whole number of 16-byte
// blocks and holds an encryption key, a decryption key and a cipher instance
// made from one key text (CryptKeyText.h).  Encryption and decryption work in
// place.  Functions never throw: a failure records its message in the last
// error (code -1) and returns -1.
//
// In CBC mode every call is an independent message that starts again from
// the stored IV, which is why many chunks or sectors can be handed over at
// once with crypt_encryptBatch / crypt_decryptBatch.
#pragma once

#include <cstdint>

#include "engine/crypto/Rijndael.h"

struct CryptContext {
  uint8_t* buffer;    // owned, null until the first crypt_setSize
  int32_t size;       // data size rounded up to the modulus
  int32_t modulus;    // 16
  int32_t pad;        // bytes added by the last rounding
  int32_t allocated;  // size of the buffer, -1 when none
  int32_t keyLen;     // bits, 128 by default
  uint8_t bypass;     // nothing in the system sets it
  RjKeyInstance encryptKey;
  RjKeyInstance decryptKey;
  RjCipherInstance cipher;
  int32_t bitLength;  // size in bits, as given to the core
};

// One message of a batch: |length| bytes at |data|, a multiple of 16.
struct CryptMessage {
  uint8_t* data;
  int32_t length;
};

int crypt_init(CryptContext* ctx, int modulus);
int crypt_release(CryptContext* ctx);
int crypt_setSize(CryptContext* ctx, int size, int modulus);

int crypt_getSize(const CryptContext* ctx);
int crypt_getPad(const CryptContext* ctx);
int crypt_getModulus(const CryptContext* ctx);
int crypt_getKeyLen(const CryptContext* ctx);
uint8_t* crypt_getBuffer(const CryptContext* ctx);

// |size| rounded up to |modulus| and the bytes added; both 0 when the
// modulus is not positive.
void crypt_computePadding(int size, int modulus, int* paddedSize, int* pad);

// Keys the context from |keyText| (at most 64 characters count; the text is
// never altered) and resets the mode to CBC with the IV derived from it.
// A key length below 128 (-1 included) means 128.  Returns 1.
int crypt_initMatrix(CryptContext* ctx, const char* keyText, int keyLen);

// Sets the mode (1 ECB, 2 CBC, 3 CFB1) and the IV from |ivText| (cut or
// padded with '0' to 32 characters; null: all zero).  Returns 1.
int crypt_setCipherMode(CryptContext* ctx, int mode, const char* ivText);

// In place; |length| must be a multiple of the modulus.  |mode| 1..3 replaces
// the cipher's mode for this call only; any other value keeps it.  Returns 1.
int crypt_encrypt(CryptContext* ctx, uint8_t* data, int length, signed char mode);
int crypt_decrypt(CryptContext* ctx, uint8_t* data, int length, signed char mode);
int crypt_encryptBuffer(CryptContext* ctx);
int crypt_decryptBuffer(CryptContext* ctx);

// Each message encrypted (or decrypted) in place as by crypt_encrypt with
// mode -1, several at a time.  Every length is checked before any message is
// touched.  Returns 1.
int crypt_encryptBatch(CryptContext* ctx, CryptMessage* messages, int count);
int crypt_decryptBatch(CryptContext* ctx, CryptMessage* messages, int count);

// Shared by CryptContext and Crypt: makes both key instances and the CBC
// cipher instance from a key text.  Returns 1, or the failing core code with
// *step set to 1 (rj_makeKey) or 2 (rj_cipherInit).  The outputs are written
// only on success.
int crypt_keysFromText(const char* keyText, int keyLen, RjKeyInstance* encryptKey,
                       RjKeyInstance* decryptKey, RjCipherInstance* cipher, int* step);
