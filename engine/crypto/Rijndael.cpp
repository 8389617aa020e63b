// Rijndael core: argument checks, key and cipher instances, the modes, and
// the choice between the portable rounds and the AES instructions.
#include "engine/crypto/Rijndael.h"

#include <cstring>

#include "engine/crypto/CryptKeyText.h"
#include "engine/crypto/RijndaelImpl.h"

namespace {

// __builtin_cpu_init runs first so that the feature query is valid even when it is reached during
// static initialisation. On other architectures the instruction path is never taken.
bool cpuHasAesNi() {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_cpu_init();
  return __builtin_cpu_supports("aes") && __builtin_cpu_supports("sse4.1");
#else
  return false;
#endif
}

// Auto and AesNi both take the instruction code when it exists and the processor supports it.
// Portable, or a processor without the instructions, gets the table code.
const RjImpl* pick(RjPath wanted) {
  if (wanted != RjPath::Portable && rj_aesNiAvailable()) return rjAesNiImpl();
  return &rjPortableImpl();
}

// The engine keeps its process-wide state unguarded (one build per process);
// the path is chosen once, before any cipher work, or by a test.
const RjImpl*& currentImpl() {
  // The pointer is handed out by reference so that rj_selectPath can replace it. The first call
  // installs the Auto choice.
  static const RjImpl* impl = pick(RjPath::Auto);
  return impl;
}

// Forwards always means ek. Decryption in ECB and CBC reads rk, which holds the inverse schedule
// only for a key made in the decrypt direction.
RjSchedule scheduleOf(const RjKeyInstance* key, bool forwards) {
  if (forwards) return RjSchedule{key->ek, key->ekBytes, key->Nr};
  return RjSchedule{key->rk, key->rkBytes, key->Nr};
}

// Each word is written most significant byte first. For example, 0x01020304 becomes the bytes 01
// 02 03 04, the layout that the instruction path loads.
void wordsToBytes(const uint32_t* words, int count, uint8_t* bytes) {
  for (int i = 0; i < count; ++i) {
    bytes[4 * i] = static_cast<uint8_t>(words[i] >> 24);
    bytes[4 * i + 1] = static_cast<uint8_t>(words[i] >> 16);
    bytes[4 * i + 2] = static_cast<uint8_t>(words[i] >> 8);
    bytes[4 * i + 3] = static_cast<uint8_t>(words[i]);
  }
}

bool validKeyLength(int keyLen) { return keyLen == 128 || keyLen == 192 || keyLen == 256; }

// A zeroed or never-made key instance has no rounds: refuse it rather than
// encrypt under an all-zero schedule.
bool keyMade(const RjKeyInstance* key) { return key->Nr == 10 || key->Nr == 12 || key->Nr == 14; }

// Standard 1-bit cipher feedback; the shift register starts from the stored
// IV on every call and is never written back.
void cfb1(const RjSchedule& forwards, const uint8_t* iv, const uint8_t* in, uint8_t* out,
          size_t blocks, bool decrypt) {
  // The register starts from a copy of the IV, so the instance's IV is left unchanged.
  uint8_t reg[16];
  std::memcpy(reg, iv, sizeof reg);
  const RjImpl& impl = *currentImpl();
  for (size_t b = 0; b < blocks; ++b) {
    uint8_t src[16];
    std::memcpy(src, in + 16 * b, sizeof src);
    uint8_t dst[16];
    std::memcpy(dst, src, sizeof dst);
    for (int k = 0; k < 128; ++k) {
      uint8_t stream[16];
      impl.encryptEcb(forwards, reg, stream, 1);
      // Bit k is counted from the top bit of byte 0. For k = 9, the keystream's top bit is shifted
      // to mask 0x40 and XORed into byte 1.
      dst[k >> 3] ^= static_cast<uint8_t>((stream[0] & 0x80U) >> (k & 7));
      // The feedback bit is always the ciphertext bit.
      const uint8_t* cipherText = decrypt ? src : dst;
      const uint8_t bit = static_cast<uint8_t>((cipherText[k >> 3] >> (7 - (k & 7))) & 1);
      // The 128-bit register shifts left by one bit across all its bytes, carrying each byte's top
      // bit into the one before. The ciphertext bit then enters at the bottom of byte 15.
      for (int t = 0; t < 15; ++t) reg[t] = static_cast<uint8_t>((reg[t] << 1) | (reg[t + 1] >> 7));
      reg[15] = static_cast<uint8_t>((reg[15] << 1) | bit);
    }
    std::memcpy(out + 16 * b, dst, sizeof dst);
  }
}

int checkEncrypt(const RjCipherInstance* cipher, const RjKeyInstance* key) {
  // Instance problems are reported before the data arguments are looked at. A bad key with a null
  // input therefore still answers a negative code.
  if (cipher == nullptr || key == nullptr || key->direction == RJ_DIR_DECRYPT)
    return RJ_BAD_CIPHER_STATE;
  if (!keyMade(key)) return RJ_BAD_KEY_INSTANCE;
  if (cipher->mode < RJ_MODE_ECB || cipher->mode > RJ_MODE_CFB1) return RJ_BAD_CIPHER_MODE;
  return RJ_TRUE;
}

int checkDecrypt(const RjCipherInstance* cipher, const RjKeyInstance* key) {
  if (cipher == nullptr || key == nullptr) return RJ_BAD_CIPHER_STATE;
  // Only CFB1 accepts an encrypt-direction key, because it decrypts with the forward schedule that
  // every key holds in ek.
  if (cipher->mode != RJ_MODE_CFB1 && key->direction == RJ_DIR_ENCRYPT)
    return RJ_BAD_CIPHER_STATE;
  if (!keyMade(key)) return RJ_BAD_KEY_INSTANCE;
  if (cipher->mode < RJ_MODE_ECB || cipher->mode > RJ_MODE_CFB1) return RJ_BAD_CIPHER_MODE;
  return RJ_TRUE;
}

void encryptChecked(const RjCipherInstance* cipher, const RjKeyInstance* key, const uint8_t* in,
                    size_t blocks, uint8_t* out) {
  const RjImpl& impl = *currentImpl();
  switch (cipher->mode) {
    case RJ_MODE_ECB: impl.encryptEcb(scheduleOf(key, true), in, out, blocks); break;
    case RJ_MODE_CBC: impl.encryptCbc(scheduleOf(key, true), cipher->IV, in, out, blocks); break;
    // Only CFB1 reaches this default, since checkEncrypt has already limited the mode to 1..3.
    default: cfb1(scheduleOf(key, true), cipher->IV, in, out, blocks, false); break;
  }
}

void decryptChecked(const RjCipherInstance* cipher, const RjKeyInstance* key, const uint8_t* in,
                    size_t blocks, uint8_t* out) {
  const RjImpl& impl = *currentImpl();
  switch (cipher->mode) {
    case RJ_MODE_ECB: impl.decryptEcb(scheduleOf(key, false), in, out, blocks); break;
    case RJ_MODE_CBC: impl.decryptCbc(scheduleOf(key, false), cipher->IV, in, out, blocks); break;
    default: cfb1(scheduleOf(key, true), cipher->IV, in, out, blocks, true); break;
  }
}

}  // namespace

int rj_blockModulus() { return 16; }
int rj_defaultKeyLength() { return 128; }
int rj_defaultMode() { return RJ_MODE_CBC; }
int rj_ivTextLength() { return 32; }

bool rj_aesNiAvailable() {
  // Computed once and cached. The instruction table must exist, and the processor must report both
  // AES and SSE4.1.
  static const bool available = rjAesNiImpl() != nullptr && cpuHasAesNi();
  return available;
}

RjPath rj_selectPath(RjPath wanted) {
  // Answers the path actually installed, so asking for AesNi on a processor without the
  // instructions answers Portable.
  currentImpl() = pick(wanted);
  return rj_currentPath();
}

RjPath rj_currentPath() {
  // Any table other than the portable one is reported as the instruction path.
  return currentImpl() == &rjPortableImpl() ? RjPath::Portable : RjPath::AesNi;
}

int rj_makeKeyBytes(RjKeyInstance* key, uint8_t direction, int keyLen, const uint8_t* keyBytes) {
  if (key == nullptr) return RJ_BAD_KEY_INSTANCE;
  if (direction != RJ_DIR_ENCRYPT && direction != RJ_DIR_DECRYPT) return RJ_BAD_KEY_DIR;
  if (!validKeyLength(keyLen) || keyBytes == nullptr) return RJ_BAD_KEY_MAT;
  key->direction = direction;
  key->keyLen = keyLen;
  std::memset(key->keyMaterial, 0, sizeof key->keyMaterial);
  // Nr comes from rjKeySetupEnc and later lets keyMade accept the instance. An encrypt key's rk is
  // a copy of ek; a decrypt key gets its own inverse schedule.
  key->Nr = rjKeySetupEnc(key->ek, keyBytes, keyLen);
  if (direction == RJ_DIR_ENCRYPT)
    std::memcpy(key->rk, key->ek, sizeof key->rk);
  else
    rjKeySetupDec(key->rk, keyBytes, keyLen);
  // Each round key is four words. A 128-bit key gives Nr 10, so each schedule holds 44 words, or
  // 176 bytes.
  const int words = 4 * (key->Nr + 1);
  wordsToBytes(key->ek, words, key->ekBytes);
  wordsToBytes(key->rk, words, key->rkBytes);
  return RJ_TRUE;
}

int rj_makeKey(RjKeyInstance* key, uint8_t direction, int keyLen, const char* keyMaterial) {
  if (key == nullptr) return RJ_BAD_KEY_INSTANCE;
  if (direction != RJ_DIR_ENCRYPT && direction != RJ_DIR_DECRYPT) return RJ_BAD_KEY_DIR;
  if (!validKeyLength(keyLen) || keyMaterial == nullptr) return RJ_BAD_KEY_MAT;
  // A 128-bit key takes 32 characters, paired into 16 bytes. A 256-bit key takes 64 characters and
  // fills all 32 bytes of |bytes|.
  const int chars = keyLen / 4;
  std::memcpy(key->keyMaterial, keyMaterial, static_cast<size_t>(chars));
  key->keyMaterial[chars] = '\0';
  uint8_t bytes[32];
  cryptText_pairsToBytes(key->keyMaterial, chars / 2, bytes);
  const int result = rj_makeKeyBytes(key, direction, keyLen, bytes);  // wipes keyMaterial
  // The stack copy of the key bytes is cleared whether or not the key was made.
  std::memset(bytes, 0, sizeof bytes);
  return result;
}

int rj_cipherInit(RjCipherInstance* cipher, uint8_t mode, const char* IV) {
  if (cipher == nullptr) return RJ_BAD_CIPHER_STATE;
  if (mode < RJ_MODE_ECB || mode > RJ_MODE_CFB1) return RJ_BAD_CIPHER_MODE;
  cipher->mode = mode;
  // A null IV gives sixteen zero bytes. Otherwise 32 characters are converted pairwise into the 16
  // IV bytes.
  if (IV == nullptr)
    std::memset(cipher->IV, 0, sizeof cipher->IV);
  else
    cryptText_pairsToBytes(IV, RJ_MAX_IV_SIZE, cipher->IV);
  return RJ_TRUE;
}

int rj_blockEncrypt(const RjCipherInstance* cipher, const RjKeyInstance* key,
                    const uint8_t* input, int inputLen, uint8_t* outBuffer) {
  const int check = checkEncrypt(cipher, key);
  if (check != RJ_TRUE) return check;
  // A missing buffer or a length below 1 is not an error. Nothing is processed and the call
  // answers 0.
  if (input == nullptr || outBuffer == nullptr || inputLen <= 0) return 0;
  if (inputLen % 16 != 0) return RJ_BAD_DATA;
  // The length is in bits. For example, 384 bits give 3 blocks, and the call returns 384.
  const int blocks = inputLen / 128;
  encryptChecked(cipher, key, input, static_cast<size_t>(blocks), outBuffer);
  return 128 * blocks;
}

int rj_blockDecrypt(const RjCipherInstance* cipher, const RjKeyInstance* key,
                    const uint8_t* input, int inputLen, uint8_t* outBuffer) {
  const int check = checkDecrypt(cipher, key);
  if (check != RJ_TRUE) return check;
  if (input == nullptr || outBuffer == nullptr || inputLen <= 0) return 0;
  if (inputLen % 16 != 0) return RJ_BAD_DATA;
  const int blocks = inputLen / 128;
  decryptChecked(cipher, key, input, static_cast<size_t>(blocks), outBuffer);
  return 128 * blocks;
}

int rj_encryptBlocks(const RjCipherInstance* cipher, const RjKeyInstance* key,
                     const uint8_t* input, size_t blocks, uint8_t* outBuffer) {
  const int check = checkEncrypt(cipher, key);
  if (check != RJ_TRUE) return check;
  // Null buffers or zero blocks pass the checks, do nothing and still answer 1.
  if (input != nullptr && outBuffer != nullptr && blocks > 0)
    encryptChecked(cipher, key, input, blocks, outBuffer);
  return RJ_TRUE;
}

int rj_decryptBlocks(const RjCipherInstance* cipher, const RjKeyInstance* key,
                     const uint8_t* input, size_t blocks, uint8_t* outBuffer) {
  const int check = checkDecrypt(cipher, key);
  if (check != RJ_TRUE) return check;
  if (input != nullptr && outBuffer != nullptr && blocks > 0)
    decryptChecked(cipher, key, input, blocks, outBuffer);
  return RJ_TRUE;
}

int rj_encryptBatch(const RjCipherInstance* cipher, const RjKeyInstance* key,
                    RjMessage* messages, size_t count) {
  // No mode check here: the batch always runs CBC with the instance's IV, whatever mode the
  // instance holds.
  if (cipher == nullptr || key == nullptr || key->direction == RJ_DIR_DECRYPT)
    return RJ_BAD_CIPHER_STATE;
  if (!keyMade(key)) return RJ_BAD_KEY_INSTANCE;
  if (messages != nullptr && count > 0)
    currentImpl()->encryptBatch(scheduleOf(key, true), cipher->IV, messages, count);
  return RJ_TRUE;
}

int rj_decryptBatch(const RjCipherInstance* cipher, const RjKeyInstance* key,
                    RjMessage* messages, size_t count) {
  // A decrypt-direction key is required, because the batch reads rk, which holds the inverse
  // schedule only for such a key.
  if (cipher == nullptr || key == nullptr || key->direction == RJ_DIR_ENCRYPT)
    return RJ_BAD_CIPHER_STATE;
  if (!keyMade(key)) return RJ_BAD_KEY_INSTANCE;
  if (messages != nullptr && count > 0)
    currentImpl()->decryptBatch(scheduleOf(key, false), cipher->IV, messages, count);
  return RJ_TRUE;
}
