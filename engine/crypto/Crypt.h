// Crypt: the class front end of the cipher, used where fixed-size records
// are decrypted (the access-ID reader).  Same keying and modes as the plain
// CryptContext functions, but failures throw CryptException.
#pragma once

#include <cstdint>

#include "engine/crypto/CryptException.h"
#include "engine/crypto/Rijndael.h"

class Crypt {
 public:
  explicit Crypt(int modulus = -1);
  ~Crypt();
  Crypt(const Crypt&) = delete;
  Crypt& operator=(const Crypt&) = delete;

  // Sizes the buffer to |size| rounded up to 16, plus |reserve| bytes in
  // front of the data; the same total keeps the buffer and its contents.
  // Returns the rounded size.
  int SetSize(int size, int reserve, int modulus);
  // Where the caller writes the data: the buffer plus the reserve.
  uint8_t* GetBuffer() const;
  int GetSize() const { return size_; }
  int GetPad() const { return pad_; }

  void SetCipherMode(int mode, const char* ivText);
  // The caller's text is copied first and never altered.
  void InitMatrix(const char* keyText, int keyLen);
  // In place; |mode| 1..3 overrides the cipher's mode for this call.
  bool Decrypt(uint8_t* data, int length, uint8_t mode);
  bool Encrypt(uint8_t* data, int length, uint8_t mode);
  // InitMatrix(keyText, 128), then Decrypt of the whole buffer.
  bool DecryptWithKey(const char* keyText, uint8_t mode);

 private:
  uint8_t* buffer_ = nullptr;
  int32_t size_ = 0;
  int32_t modulus_ = 16;
  int32_t reserve_ = 0;
  int32_t pad_ = 0;
  int32_t allocated_ = -1;
  int32_t keyLen_ = 128;
  uint8_t bypass_ = 0;
  uint8_t initialised_ = 0;
  RjKeyInstance encryptKey_{};
  RjKeyInstance decryptKey_{};
  RjCipherInstance cipher_{};
  int32_t bitLength_ = 0;
};
