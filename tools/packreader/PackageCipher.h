// PackageCipher: the package key (or a password key) as the cooker uses it:
// a cipher context keyed from a key text with key length -1, every buffer
// handled as one independent CBC message.  Owns and releases its context.
#pragma once

#include <cstdint>

#include "engine/crypto/CryptContext.h"

class PackageCipher {
 public:
  // Throws PackageReaderException when the key cannot be made.
  explicit PackageCipher(const char* keyText);
  ~PackageCipher();
  PackageCipher(const PackageCipher&) = delete;
  PackageCipher& operator=(const PackageCipher&) = delete;

  // In place; |length| must be a multiple of 16.  Throw on failure.
  void decrypt(uint8_t* data, int length);
  void encrypt(uint8_t* data, int length);
  // Each message decrypted as one CBC message of its own.
  void decryptBatch(CryptMessage* messages, int count);

 private:
  CryptContext context_{};
};
