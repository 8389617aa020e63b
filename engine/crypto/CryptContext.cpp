// The plain-function front end of the cipher (see CryptContext.h).
#include "engine/crypto/CryptContext.h"

#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/crypto/CryptKeyText.h"
#include "platform/LastError.h"

namespace {

// Rijndael's block size; crypt_setSize accepts no other modulus.
constexpr int kModulus = 16;

// Accepts RJ_MODE_ECB through RJ_MODE_CFB1. Other values, such as the -1 that the buffer and batch
// calls pass, keep the context's own mode.
bool validMode(int mode) { return mode >= RJ_MODE_ECB && mode <= RJ_MODE_CFB1; }

// Checks shared by crypt_encrypt and crypt_decrypt; the names go into the
// messages.
bool checkData(const CryptContext* ctx, const uint8_t* data, int length, const char* name) {
  // The checks run in this order, and the first failure is the one reported.
  if (ctx == nullptr) {
    plat::setLastError(-1, "%s() - null context", name);
    return false;
  }
  if (data == nullptr) {
    plat::setLastError(-1, "%s() - null data pointer", name);
    return false;
  }
  // A non-positive modulus is refused before the %, which would otherwise divide by zero. A length
  // of 0 passes and means no blocks.
  if (ctx->modulus <= 0 || length < 0 || length % ctx->modulus != 0) {
    plat::setLastError(-1, "%s() - modulus size error", name);
    return false;
  }
  return true;
}

// Works on a copy, so the per-call mode never changes ctx->cipher.
RjCipherInstance callCipher(const CryptContext* ctx, int mode) {
  RjCipherInstance cipher = ctx->cipher;
  if (validMode(mode)) cipher.mode = static_cast<uint8_t>(mode);
  return cipher;
}

}  // namespace

int crypt_keysFromText(const char* keyText, int keyLen, RjKeyInstance* encryptKey,
                       RjKeyInstance* decryptKey, RjCipherInstance* cipher, int* step) {
  // Applies the same floor as crypt_initMatrix, so direct callers get it too.
  if (keyLen < 128) keyLen = 128;
  char work[kCryptKeyTextMax + 1];
  // work receives the prepared key text and length its length, which the IV step uses again.
  const int length = cryptText_prepareKey(keyText, keyLen, work);
  // Build into locals so that a failure leaves the caller's keys as they were.
  auto* keys = static_cast<RjKeyInstance*>(std::malloc(2 * sizeof(RjKeyInstance)));
  if (keys == nullptr) {
    *step = 1;
    return RJ_BAD_KEY_INSTANCE;
  }
  // The decrypt schedule is made only when the encrypt one succeeded. A failure in either sets
  // step 1, as a failed allocation does.
  int result = rj_makeKey(&keys[0], RJ_DIR_ENCRYPT, keyLen, work);
  if (result == RJ_TRUE) result = rj_makeKey(&keys[1], RJ_DIR_DECRYPT, keyLen, work);
  if (result != RJ_TRUE) {
    *step = 1;
  } else {
    char ivText[kCryptIvTextLength + 1];
    // The IV comes from the key text when cryptText_ivTextFromKey yields one; otherwise the cipher
    // starts with none.
    const bool hasIv = cryptText_ivTextFromKey(work, length, ivText);
    RjCipherInstance made{};
    result = rj_cipherInit(&made, RJ_MODE_CBC, hasIv ? ivText : nullptr);
    std::memset(ivText, 0, sizeof ivText);
    // The caller's three outputs are written together, and only when both schedules and the cipher
    // were made.
    if (result != RJ_TRUE) {
      *step = 2;
    } else {
      *encryptKey = keys[0];
      *decryptKey = keys[1];
      *cipher = made;
    }
  }
  // The key text copy and both schedules are wiped on every path before the memory is freed.
  std::memset(work, 0, sizeof work);
  std::memset(static_cast<void*>(keys), 0, 2 * sizeof(RjKeyInstance));
  std::free(keys);
  return result;
}

int crypt_init(CryptContext* ctx, int modulus) {
  if (ctx == nullptr) return plat::setLastError(-1, "crypt_init() - null context");
  // Zeroes the whole context, buffer pointer included, so a context that holds a buffer must go
  // through crypt_release instead.
  std::memset(static_cast<void*>(ctx), 0, sizeof *ctx);
  ctx->allocated = -1;
  ctx->keyLen = rj_defaultKeyLength();
  ctx->bypass = 0;
  rj_cipherInit(&ctx->cipher, RJ_MODE_CBC, nullptr);
  // Same modulus rule as Crypt's constructor: 0 or -3 give 16, 8 is raised to 16, and 32 is kept
  // and later refused by crypt_setSize.
  ctx->modulus = modulus < 1 ? kModulus : modulus;
  if (ctx->modulus < kModulus) ctx->modulus = kModulus;
  ctx->bitLength = 0;
  return 1;
}

int crypt_release(CryptContext* ctx) {
  if (ctx == nullptr) return plat::setLastError(-1, "crypt_release() - null context");
  if (ctx->buffer != nullptr) {
    // A context that was never sized has allocated -1, so nothing is wiped.
    std::memset(ctx->buffer, 0, static_cast<size_t>(ctx->allocated > 0 ? ctx->allocated : 0));
    std::free(ctx->buffer);
  }
  const int modulus = ctx->modulus;
  // Key schedules are wiped by the re-initialisation.
  return crypt_init(ctx, modulus);
}

int crypt_setSize(CryptContext* ctx, int size, int modulus) {
  if (ctx == nullptr) return plat::setLastError(-1, "crypt_setSize() - null context");
  if (ctx->modulus < 0) ctx->modulus = modulus < kModulus ? kModulus : modulus;
  if (ctx->modulus != kModulus)
    return plat::setLastError(-1, "crypt_setSize() - invalid modulus size for Rijndael: %d",
                              ctx->modulus);
  // Sizes past INT_MAX - 15 cannot be rounded up.
  if (size < 0 || size > INT_MAX - (kModulus - 1))
    return plat::setLastError(-1, "crypt_setSize() - invalid size: %d", size);
  int padded = 0;
  int pad = 0;
  // Example: size 33 gives padded 48 and pad 15; size 0 gives 0 and 0.
  crypt_computePadding(size, ctx->modulus, &padded, &pad);
  ctx->size = padded;
  ctx->pad = pad;
  // The same padded size keeps the buffer and its contents. Any other size frees it and makes a
  // fresh zeroed one.
  if (padded == ctx->allocated && ctx->buffer != nullptr) return padded;
  std::free(ctx->buffer);
  ctx->buffer = nullptr;
  ctx->allocated = -1;
  // One spare block keeps a zero-sized buffer a real allocation.
  ctx->buffer = static_cast<uint8_t*>(std::calloc(static_cast<size_t>(padded) + kModulus, 1));
  if (ctx->buffer == nullptr) return plat::setLastError(-1, "crypt_setSize() - heap failed");
  ctx->allocated = padded;
  // bitLength is 0 when padded * 8 would overflow int.
  ctx->bitLength = padded <= INT_MAX / 8 ? padded * 8 : 0;
  return padded;
}

// These getters read ctx without a null check, unlike the calls above, so ctx must not be null.
int crypt_getSize(const CryptContext* ctx) { return ctx->size; }
int crypt_getPad(const CryptContext* ctx) { return ctx->pad; }
int crypt_getModulus(const CryptContext* ctx) { return ctx->modulus; }
int crypt_getKeyLen(const CryptContext* ctx) { return ctx->keyLen; }
uint8_t* crypt_getBuffer(const CryptContext* ctx) { return ctx->buffer; }

void crypt_computePadding(int size, int modulus, int* paddedSize, int* pad) {
  if (modulus <= 0) {
    *paddedSize = 0;
    *pad = 0;
    return;
  }
  // long long keeps size + modulus - 1 from overflowing near INT_MAX. Example: size 20 with
  // modulus 16 gives 35 / 16 * 16 = 32 and pad 12; size 32 gives 32 and pad 0.
  const long long padded = (static_cast<long long>(size) + modulus - 1) / modulus * modulus;
  *paddedSize = static_cast<int>(padded);
  *pad = static_cast<int>(padded - size);
}

int crypt_initMatrix(CryptContext* ctx, const char* keyText, int keyLen) {
  if (ctx == nullptr) return plat::setLastError(-1, "crypt_initMatrix() - null context");
  // Unlike Crypt::InitMatrix, a null key text is refused here rather than treated as empty.
  if (keyText == nullptr) return plat::setLastError(-1, "crypt_initMatrix() - null key text");
  if (keyLen < 128) keyLen = 128;
  int step = 0;
  const int result =
      crypt_keysFromText(keyText, keyLen, &ctx->encryptKey, &ctx->decryptKey, &ctx->cipher, &step);
  if (result != RJ_TRUE) {
    if (step == 1)
      return plat::setLastError(-1, "crypt_initMatrix() -- rj_makeKey() failed: %d", result);
    return plat::setLastError(-1, "crypt_initMatrix() -- rj_cipherInit() failed: %d", result);
  }
  // keyLen is stored only on success. A failure leaves the keys, the cipher and keyLen as they
  // were.
  ctx->keyLen = keyLen;
  return 1;
}

int crypt_setCipherMode(CryptContext* ctx, int mode, const char* ivText) {
  if (ctx == nullptr) return plat::setLastError(-1, "crypt_setCipherMode() - null context");
  char iv[kCryptIvTextLength + 1];
  if (ivText != nullptr) cryptText_prepareIv(ivText, iv);
  // An invalid mode skips rj_cipherInit, leaving ctx->cipher as it was, and is reported as
  // RJ_BAD_CIPHER_MODE.
  const int result = validMode(mode)
                         ? rj_cipherInit(&ctx->cipher, static_cast<uint8_t>(mode),
                                         ivText != nullptr ? iv : nullptr)
                         : RJ_BAD_CIPHER_MODE;
  if (result != RJ_TRUE)
    return plat::setLastError(-1, "crypt_setCipherMode() -- rj_cipherInit() failed: %d", result);
  // Success returns RJ_TRUE itself.
  return result;
}

int crypt_encrypt(CryptContext* ctx, uint8_t* data, int length, signed char mode) {
  // Bypass is checked first, so it returns 1 even for null or misaligned data.
  if (ctx != nullptr && ctx->bypass) return 1;
  if (!checkData(ctx, data, length, "crypt_encrypt")) return -1;
  const RjCipherInstance cipher = callCipher(ctx, mode);
  // Works in place, with the same pointer for input and output, over length / 16 blocks.
  const int result = rj_encryptBlocks(&cipher, &ctx->encryptKey, data,
                                      static_cast<size_t>(length) / 16, data);
  return result == RJ_TRUE ? 1 : -1;
}

// Mirrors crypt_encrypt, using the decrypt schedule.
int crypt_decrypt(CryptContext* ctx, uint8_t* data, int length, signed char mode) {
  if (ctx != nullptr && ctx->bypass) return 1;
  if (!checkData(ctx, data, length, "crypt_decrypt")) return -1;
  const RjCipherInstance cipher = callCipher(ctx, mode);
  const int result = rj_decryptBlocks(&cipher, &ctx->decryptKey, data,
                                      static_cast<size_t>(length) / 16, data);
  return result == RJ_TRUE ? 1 : -1;
}

int crypt_encryptBuffer(CryptContext* ctx) {
  if (ctx == nullptr) return plat::setLastError(-1, "crypt_encrypt() - null context");
  // Covers the whole padded size in the context's own mode, so the pad bytes are encrypted with
  // the data.
  return crypt_encrypt(ctx, ctx->buffer, ctx->size, -1);
}

int crypt_decryptBuffer(CryptContext* ctx) {
  if (ctx == nullptr) return plat::setLastError(-1, "crypt_decrypt() - null context");
  return crypt_decrypt(ctx, ctx->buffer, ctx->size, -1);
}

namespace {

int runBatch(CryptContext* ctx, CryptMessage* messages, int count, bool encrypt) {
  const char* name = encrypt ? "crypt_encryptBatch" : "crypt_decryptBatch";
  // A null context, then bypass, then an empty batch are settled before the message array is
  // looked at. The last two succeed.
  if (ctx == nullptr) return plat::setLastError(-1, "%s() - null context", name);
  if (ctx->bypass) return 1;
  if (count <= 0) return 1;
  if (messages == nullptr) return plat::setLastError(-1, "%s() - null data pointer", name);
  // Every message is checked before any is processed, so one bad length leaves the whole batch
  // untouched.
  for (int i = 0; i < count; ++i) {
    if (!checkData(ctx, messages[i].data, messages[i].length, name)) return -1;
  }
  // Outside CBC, each message goes alone through crypt_encrypt or crypt_decrypt. A failure stops
  // there, with the earlier messages already processed.
  if (ctx->cipher.mode != RJ_MODE_CBC) {
    for (int i = 0; i < count; ++i) {
      const int r = encrypt ? crypt_encrypt(ctx, messages[i].data, messages[i].length, -1)
                            : crypt_decrypt(ctx, messages[i].data, messages[i].length, -1);
      if (r != 1) return -1;
    }
    return 1;
  }
  // In CBC the whole batch goes to the Rijndael batch call as one list of data pointers and block
  // counts. It uses ctx->cipher itself rather than a copy.
  std::vector<RjMessage> list(static_cast<size_t>(count));
  for (int i = 0; i < count; ++i)
    list[i] = RjMessage{messages[i].data, static_cast<size_t>(messages[i].length) / 16};
  const int result =
      encrypt ? rj_encryptBatch(&ctx->cipher, &ctx->encryptKey, list.data(), list.size())
              : rj_decryptBatch(&ctx->cipher, &ctx->decryptKey, list.data(), list.size());
  return result == RJ_TRUE ? 1 : -1;
}

}  // namespace

int crypt_encryptBatch(CryptContext* ctx, CryptMessage* messages, int count) {
  return runBatch(ctx, messages, count, true);
}

int crypt_decryptBatch(CryptContext* ctx, CryptMessage* messages, int count) {
  return runBatch(ctx, messages, count, false);
}
