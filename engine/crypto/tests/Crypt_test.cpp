// The class front end: its exceptions, and agreement with the plain front
// end on the same key text.
#include "engine/crypto/Crypt.h"

#include <gtest/gtest.h>

#include <functional>

#include <string>
#include <vector>

#include "engine/crypto/CryptContext.h"
#include "engine/crypto/KeyTables.h"
#include "engine/crypto/tests/support/CryptTestUtil.h"

using crypttest::pattern;

namespace {

// Returns the message of a CryptException thrown by f. Any other exception type is not caught and
// passes to the caller.
std::string thrown(const std::function<void()>& f) {
  try {
    f();
  } catch (const CryptException& e) {
    return e.getMessage();
  }
  return "(nothing thrown)";
}

// Work asked of a Crypt that never had InitMatrix called is refused with the exception message
// shown.
TEST(Crypt, RefusesWorkBeforeInitMatrix) {
  Crypt c(-1);
  c.SetSize(32, 0, 16);
  EXPECT_EQ(thrown([&] { c.Decrypt(c.GetBuffer(), 32, 255); }),
            "Crypt::Encrypt() -- cipher not initialized");
}

TEST(Crypt, ArgumentErrors) {
  Crypt c(16);
  c.InitMatrix(keytable_package(0), 128);
  EXPECT_EQ(thrown([&] { c.Decrypt(nullptr, 32, 255); }),
            "Crypt::Decrypt() -- use SetSize() to create a buffer & GetBuffer() to populate it");
  c.SetSize(32, 0, 16);
  // A length of 20 bytes is not a multiple of the 16-byte modulus.
  EXPECT_EQ(thrown([&] { c.Decrypt(c.GetBuffer(), 20, 255); }),
            "Crypt::Decrypt() -- modulus size error");
  // Mode 9 is passed through to rj_cipherInit, and that function's -4 result appears in the
  // message.
  EXPECT_EQ(thrown([&] { c.SetCipherMode(9, nullptr); }),
            "Crypt::SetCipherMode() -- rj_cipherInit() failed: -4");
  // A key length of 200 bits makes rj_makeKey return -2.
  EXPECT_EQ(thrown([&] { c.InitMatrix("abc", 200); }),
            "Crypt::InitMatrix() -- rj_makeKey() failed: -2");
  // A modulus of 32 is accepted by the constructor and refused only when SetSize runs.
  Crypt wide(32);
  EXPECT_EQ(thrown([&] { wide.SetSize(100, 0, 16); }),
            "Crypt::SetSize() -- invalid modulus size for Rijndael: 32");
}

TEST(Crypt, SetSizeWithReserve) {
  Crypt c(-1);
  // 100 bytes plus 8 reserved bytes is 108, which rounds up to 112 at modulus 16. The pad reported
  // is 112 - 100 = 12.
  EXPECT_EQ(c.SetSize(100, 8, 16), 112);
  EXPECT_EQ(c.GetPad(), 12);
  c.GetBuffer()[111] = 9;
  // 97 + 8 = 105, which also rounds to 112.
  EXPECT_EQ(c.SetSize(97, 8, 16), 112);  // same total: kept
  EXPECT_EQ(c.GetBuffer()[111], 9);
  EXPECT_EQ(c.SetSize(97, 0, 16), 112);  // different total: new buffer
  EXPECT_EQ(c.GetBuffer()[111], 0);
}

TEST(Crypt, DecryptsWhatThePlainFrontEndEncrypted) {
  // 70 characters: only 64 count, and the caller's text stays as it was.
  std::string key = std::string(keytable_sectorFile(99)) + "EXTRA!";
  const std::string before = key;
  const auto plain = pattern(256, 77);

  CryptContext ctx;
  crypt_init(&ctx, -1);
  ASSERT_EQ(crypt_initMatrix(&ctx, keytable_sectorFile(99), -1), 1);
  auto cipherText = plain;
  // Mode -1 uses the default mode.
  crypt_encrypt(&ctx, cipherText.data(), 256, -1);
  crypt_release(&ctx);

  Crypt c(-1);
  c.SetSize(256, 0, 16);
  std::copy(cipherText.begin(), cipherText.end(), c.GetBuffer());
  EXPECT_TRUE(c.DecryptWithKey(key.c_str(), 255));
  EXPECT_EQ(std::vector<uint8_t>(c.GetBuffer(), c.GetBuffer() + 256), plain);
  EXPECT_EQ(key, before);

  // Encrypting the plaintext again must give the earlier ciphertext byte for byte. That can only
  // hold if each call starts again from the same IV.
  EXPECT_TRUE(c.Encrypt(c.GetBuffer(), 256, 255));
  EXPECT_EQ(std::vector<uint8_t>(c.GetBuffer(), c.GetBuffer() + 256), cipherText);
}

}  // namespace
