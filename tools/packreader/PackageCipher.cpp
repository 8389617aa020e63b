// PackageCipher: one keyed cipher context over the plain front end.
#include "tools/packreader/PackageCipher.h"

#include <cstring>

#include "platform/LastError.h"
#include "tools/packreader/PackageReaderException.h"

PackageCipher::PackageCipher(const char* keyText) {
  crypt_init(&context_, 16);
  // A null key text is refused without calling crypt_initMatrix; on any failure the context is
  // released here, since the destructor does not run for a constructor that throws.
  if (keyText == nullptr || crypt_initMatrix(&context_, keyText, -1) != 1) {
    crypt_release(&context_);
    throw PackageReaderException("cannot set up the package cipher: %s",
                                 keyText == nullptr ? "no key" : plat::lastErrorText());
  }
}

PackageCipher::~PackageCipher() {
  crypt_release(&context_);
  // The key schedules are secrets of the package.
  std::memset(static_cast<void*>(&context_), 0, sizeof context_);
}

void PackageCipher::decrypt(uint8_t* data, int length) {
  // A zero length returns before the cipher is called, so an empty buffer never throws.
  if (length == 0) return;
  if (crypt_decrypt(&context_, data, length, -1) != 1)
    throw PackageReaderException("cannot decrypt %d bytes of the package", length);
}

void PackageCipher::encrypt(uint8_t* data, int length) {
  if (length == 0) return;
  if (crypt_encrypt(&context_, data, length, -1) != 1)
    throw PackageReaderException("cannot encrypt %d bytes", length);
}

void PackageCipher::decryptBatch(CryptMessage* messages, int count) {
  // As in decrypt, zero messages return without a call.
  if (count == 0) return;
  if (crypt_decryptBatch(&context_, messages, count) != 1)
    throw PackageReaderException("cannot decrypt %d chunks of the package", count);
}
