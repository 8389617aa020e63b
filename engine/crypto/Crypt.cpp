// The class front end of the cipher (see Crypt.h).
#include "engine/crypto/Crypt.h"

#include <climits>
#include <cstring>
#include <new>

#include "engine/crypto/CryptContext.h"
#include "engine/crypto/CryptKeyText.h"

namespace {
// Rijndael's block size in bytes; Encrypt and Decrypt count blocks as length / 16.
constexpr int kModulus = 16;
bool validMode(int mode) { return mode >= RJ_MODE_ECB && mode <= RJ_MODE_CFB1; }
}  // namespace

// A modulus below 1 means the default of 16, and anything under 16 is raised to 16. A larger
// modulus is kept, but SetSize then throws, since it accepts only 16. The cipher starts in CBC
// mode with no IV.
Crypt::Crypt(int modulus) {
  modulus_ = modulus < 1 ? kModulus : modulus;
  if (modulus_ < kModulus) modulus_ = kModulus;
  rj_cipherInit(&cipher_, RJ_MODE_CBC, nullptr);
}

// The buffer and both key schedules are zeroed before the object goes.
Crypt::~Crypt() {
  if (buffer_ != nullptr) std::memset(buffer_, 0, static_cast<size_t>(allocated_));
  delete[] buffer_;
  std::memset(static_cast<void*>(&encryptKey_), 0, sizeof encryptKey_);
  std::memset(static_cast<void*>(&decryptKey_), 0, sizeof decryptKey_);
}

int Crypt::SetSize(int size, int reserve, int modulus) {
  if (modulus_ < 0) modulus_ = modulus < kModulus ? kModulus : modulus;
  if (modulus_ != kModulus)
    throw CryptException("Crypt::SetSize() -- invalid modulus size for Rijndael: %d", modulus_);
  // The bound keeps padded + reserve within int. Example: size 100 with reserve 8 gives padded
  // 112, pad 12, total 120 and a zeroed buffer of 136 bytes.
  if (size < 0 || reserve < 0 || size > INT_MAX - kModulus - reserve)
    throw CryptException("Crypt::SetSize() -- invalid size: %d", size);
  int padded = 0;
  int pad = 0;
  crypt_computePadding(size, modulus_, &padded, &pad);
  size_ = padded;
  pad_ = pad;
  reserve_ = reserve;
  const int total = padded + reserve;
  if (total == allocated_ && buffer_ != nullptr) return padded;
  delete[] buffer_;
  buffer_ = nullptr;
  // allocated_ is -1 while no buffer exists, so a throw from the allocation leaves no stale size
  // behind.
  allocated_ = -1;
  buffer_ = new (std::nothrow) uint8_t[static_cast<size_t>(total) + kModulus]();
  if (buffer_ == nullptr) throw CryptException("Crypt::SetSize() -- new failed");
  allocated_ = total;
  // bitLength_ is 0 when the bit count would overflow int.
  bitLength_ = padded <= INT_MAX / 8 ? padded * 8 : 0;
  return padded;
}

// Null before the first SetSize; otherwise the data begin after the reserve bytes.
uint8_t* Crypt::GetBuffer() const { return buffer_ == nullptr ? nullptr : buffer_ + reserve_; }

void Crypt::SetCipherMode(int mode, const char* ivText) {
  char iv[kCryptIvTextLength + 1];
  if (ivText != nullptr) cryptText_prepareIv(ivText, iv);
  // An invalid mode skips rj_cipherInit, so cipher_ keeps its mode and IV and the call throws with
  // RJ_BAD_CIPHER_MODE.
  const int result =
      validMode(mode) ? rj_cipherInit(&cipher_, static_cast<uint8_t>(mode),
                                      ivText != nullptr ? iv : nullptr)
                      : RJ_BAD_CIPHER_MODE;
  if (result != RJ_TRUE)
    throw CryptException("Crypt::SetCipherMode() -- rj_cipherInit() failed: %d", result);
}

void Crypt::InitMatrix(const char* keyText, int keyLen) {
  // Key lengths under 128 are raised to 128, and a null key text is treated as empty.
  if (keyLen < 128) keyLen = 128;
  // crypt_keysFromText reads at most 64 characters into its own copy.
  int step = 0;
  const int result = crypt_keysFromText(keyText != nullptr ? keyText : "", keyLen, &encryptKey_,
                                        &decryptKey_, &cipher_, &step);
  // step tells which stage failed: 1 for the key schedules, otherwise the cipher set-up. Either
  // way the keys made earlier stay, and initialised_ is set only on success.
  if (result != RJ_TRUE) {
    if (step == 1) throw CryptException("Crypt::InitMatrix() -- rj_makeKey() failed: %d", result);
    throw CryptException("Crypt::InitMatrix() -- rj_cipherInit() failed: %d", result);
  }
  keyLen_ = keyLen;
  initialised_ = 1;
}

bool Crypt::Decrypt(uint8_t* data, int length, uint8_t mode) {
  // With bypass_ set, the data are left untouched and true comes back.
  if (bypass_) return true;
  if (!initialised_) throw CryptException("Crypt::Encrypt() -- cipher not initialized");
  if (data == nullptr)
    throw CryptException(
        "Crypt::Decrypt() -- use SetSize() to create a buffer & GetBuffer() to populate it");
  // length must be a whole number of 16-byte blocks: 48 means three blocks, while 40 throws.
  if (length < 0 || length % modulus_ != 0)
    throw CryptException("Crypt::Decrypt() -- modulus size error");
  // A copy of cipher_ carries the mode for this call, so neither the override nor any change the
  // call makes to the instance outlives it.
  RjCipherInstance cipher = cipher_;
  if (validMode(mode)) cipher.mode = mode;
  return rj_decryptBlocks(&cipher, &decryptKey_, data, static_cast<size_t>(length) / 16, data) ==
         RJ_TRUE;
}

// Makes the same checks as Decrypt, then encrypts in place with the encrypt schedule.
bool Crypt::Encrypt(uint8_t* data, int length, uint8_t mode) {
  if (bypass_) return true;
  if (!initialised_) throw CryptException("Crypt::Encrypt() -- cipher not initialized");
  if (data == nullptr)
    throw CryptException(
        "Crypt::Encrypt() -- use SetSize() to create a buffer & GetBuffer() to populate it");
  if (length < 0 || length % modulus_ != 0)
    throw CryptException("Crypt::Encrypt() -- modulus size error");
  RjCipherInstance cipher = cipher_;
  if (validMode(mode)) cipher.mode = mode;
  return rj_encryptBlocks(&cipher, &encryptKey_, data, static_cast<size_t>(length) / 16, data) ==
         RJ_TRUE;
}

bool Crypt::DecryptWithKey(const char* keyText, uint8_t mode) {
  // Needs a buffer from SetSize first; otherwise buffer_ is null and Decrypt throws. The whole
  // rounded size is decrypted from the buffer's start.
  InitMatrix(keyText, 128);
  return Decrypt(buffer_, size_, mode);
}
