// The plain front end: sizing, messages in the last error, per-call modes,
// the system's CBC seen from outside, and batches.
#include "engine/crypto/CryptContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/crypto/KeyTables.h"
#include "engine/crypto/tests/support/CryptTestUtil.h"
#include "platform/LastError.h"

using crypttest::pattern;
using crypttest::toHex;

namespace {

class CryptContextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    plat::clearLastError();
    crypt_init(&ctx, -1);
  }
  void TearDown() override { crypt_release(&ctx); }
  void key() { ASSERT_EQ(crypt_initMatrix(&ctx, keytable_package(3), -1), 1); }
  CryptContext ctx;
};

TEST(CryptContextInit, ModulusIsAtLeastSixteen) {
  // Each pair is a requested modulus and its result. Anything below 16, including -1 and 0,
  // becomes 16; 32 is kept.
  const int cases[][2] = {{-1, 16}, {0, 16}, {8, 16}, {16, 16}, {32, 32}};
  for (const auto& c : cases) {
    CryptContext ctx;
    crypt_init(&ctx, c[0]);
    EXPECT_EQ(crypt_getModulus(&ctx), c[1]);
    EXPECT_EQ(crypt_getKeyLen(&ctx), 128);
    EXPECT_EQ(ctx.allocated, -1);
    EXPECT_EQ(crypt_getBuffer(&ctx), nullptr);
    EXPECT_EQ(ctx.cipher.mode, RJ_MODE_CBC);
  }
  CryptContext wide;
  crypt_init(&wide, 32);
  plat::clearLastError();
  // crypt_init accepts a modulus of 32, but crypt_setSize then refuses it, returning -1 with the
  // message below.
  EXPECT_EQ(crypt_setSize(&wide, 100, 16), -1);
  EXPECT_STREQ(plat::lastErrorText(), "crypt_setSize() - invalid modulus size for Rijndael: 32");
}

TEST_F(CryptContextTest, SetSizeRoundsPadsAndKeepsSameSizedBuffer) {
  // 100 rounds up to the next multiple of 16, which is 112, leaving 12 bytes of pad.
  EXPECT_EQ(crypt_setSize(&ctx, 100, 16), 112);
  EXPECT_EQ(crypt_getSize(&ctx), 112);
  EXPECT_EQ(crypt_getPad(&ctx), 12);
  EXPECT_EQ(crypt_setSize(&ctx, 4096, 16), 4096);
  EXPECT_EQ(crypt_getPad(&ctx), 0);
  EXPECT_EQ(ctx.bitLength, 4096 * 8);
  crypt_getBuffer(&ctx)[4095] = 0x77;
  // 4090 pads to the same 4096, so the buffer and its byte 4095 survive, while the pad becomes 6.
  EXPECT_EQ(crypt_setSize(&ctx, 4090, 16), 4096);  // same padded size: kept
  EXPECT_EQ(crypt_getBuffer(&ctx)[4095], 0x77);
  EXPECT_EQ(crypt_getPad(&ctx), 6);
  // 4112 differs from 4096, so a new zeroed buffer replaces the old one.
  EXPECT_EQ(crypt_setSize(&ctx, 4112, 16), 4112);  // new size: new zeroed buffer
  EXPECT_EQ(crypt_getBuffer(&ctx)[4095], 0);
  EXPECT_EQ(crypt_setSize(&ctx, -5, 16), -1);
  // A zero size is accepted and still leaves a buffer.
  EXPECT_EQ(crypt_setSize(&ctx, 0, 16), 0);
  EXPECT_NE(crypt_getBuffer(&ctx), nullptr);
}

TEST(CryptComputePadding, Cases) {
  // Each row is length, modulus, padded length and pad. A zero or negative modulus gives 0 and 0.
  const int cases[][4] = {{100, 16, 112, 12}, {4096, 16, 4096, 0}, {4080, 16, 4080, 0},
                          {1, 16, 16, 15},    {0, 16, 0, 0},       {5, 0, 0, 0},
                          {5, -3, 0, 0}};
  for (const auto& c : cases) {
    int padded = -1, pad = -1;
    crypt_computePadding(c[0], c[1], &padded, &pad);
    EXPECT_EQ(padded, c[2]) << c[0] << "/" << c[1];
    EXPECT_EQ(pad, c[3]) << c[0] << "/" << c[1];
  }
}

TEST_F(CryptContextTest, BadLengthsAndPointersAreRefusedWithTheirMessages) {
  key();
  auto data = pattern(32, 1);
  const auto before = data;
  // 20 is not a multiple of the 16-byte modulus, so the call is refused and the data left as it
  // was.
  EXPECT_EQ(crypt_encrypt(&ctx, data.data(), 20, -1), -1);
  EXPECT_STREQ(plat::lastErrorText(), "crypt_encrypt() - modulus size error");
  EXPECT_EQ(plat::lastErrorCode(), -1);
  EXPECT_EQ(data, before);
  EXPECT_EQ(crypt_decrypt(&ctx, data.data(), 20, -1), -1);
  EXPECT_STREQ(plat::lastErrorText(), "crypt_decrypt() - modulus size error");
  EXPECT_EQ(crypt_encrypt(&ctx, nullptr, 16, -1), -1);
  EXPECT_STREQ(plat::lastErrorText(), "crypt_encrypt() - null data pointer");
  EXPECT_EQ(crypt_decrypt(&ctx, nullptr, 16, -1), -1);
  EXPECT_STREQ(plat::lastErrorText(), "crypt_decrypt() - null data pointer");
  EXPECT_EQ(data, before);
}

TEST_F(CryptContextTest, UnkeyedContextDoesNotEncrypt) {
  auto data = pattern(32, 1);
  const auto before = data;
  plat::clearLastError();
  // Without crypt_initMatrix, both directions fail.
  EXPECT_EQ(crypt_encrypt(&ctx, data.data(), 32, -1), -1);
  EXPECT_EQ(crypt_decrypt(&ctx, data.data(), 32, -1), -1);
  EXPECT_FALSE(plat::hasLastError());  // a core failure carries no message
  EXPECT_EQ(data, before);
}

TEST_F(CryptContextTest, EveryCallIsAnIndependentMessage) {
  key();
  auto a = pattern(32, 9), b = pattern(32, 9);
  ASSERT_EQ(crypt_encrypt(&ctx, a.data(), 32, -1), 1);
  ASSERT_EQ(crypt_encrypt(&ctx, b.data(), 32, -1), 1);
  // Equal plaintexts give equal ciphertexts, so no chain carries over from one call to the next.
  EXPECT_EQ(a, b);
  ASSERT_EQ(crypt_decrypt(&ctx, a.data(), 32, -1), 1);
  EXPECT_EQ(a, pattern(32, 9));
}

TEST_F(CryptContextTest, OnlyIvBytesZeroToThreeMatterInCbc) {
  key();
  auto encryptWith = [&](const char* iv) {
    EXPECT_EQ(crypt_setCipherMode(&ctx, RJ_MODE_CBC, iv), 1);
    auto data = pattern(64, 5);
    crypt_encrypt(&ctx, data.data(), 64, -1);
    return data;
  };
  // Characters 8..31 make IV bytes 4..15.
  const auto base = encryptWith("0123456789abcdefABCDEF0123456789");
  // This IV differs from base only in characters 8..31, so the ciphertexts must match.
  const auto tail = encryptWith("01234567ffffffffffffffffffffffff");
  const auto head = encryptWith("a123456789abcdefABCDEF0123456789");  // byte 0 differs
  EXPECT_EQ(base, tail);
  // Only the first block is compared, since a change in IV byte 0 must alter it.
  EXPECT_NE(toHex(base.data(), 16), toHex(head.data(), 16));
}

TEST_F(CryptContextTest, SetCipherModeIvTextAndErrors) {
  ASSERT_EQ(crypt_setCipherMode(&ctx, RJ_MODE_ECB, "12"), 1);
  EXPECT_EQ(ctx.cipher.mode, RJ_MODE_ECB);
  std::string expected = "42";
  for (int i = 0; i < 15; ++i) expected += "40";  // ('1','2') then 15 pairs of '0'
  EXPECT_EQ(toHex(ctx.cipher.IV, 16), expected);
  // A null IV text gives an all-zero IV.
  ASSERT_EQ(crypt_setCipherMode(&ctx, RJ_MODE_CBC, nullptr), 1);
  EXPECT_EQ(toHex(ctx.cipher.IV, 16), std::string(32, '0'));
  // Mode 7 is refused with rj_cipherInit's -4, and the mode set earlier stays.
  EXPECT_EQ(crypt_setCipherMode(&ctx, 7, nullptr), -1);
  EXPECT_STREQ(plat::lastErrorText(), "crypt_setCipherMode() -- rj_cipherInit() failed: -4");
  EXPECT_EQ(ctx.cipher.mode, RJ_MODE_CBC);
}

TEST_F(CryptContextTest, ModeArgumentAppliesToOneCallOnly) {
  key();
  auto ecb = pattern(32, 2), cbc = pattern(32, 2), again = pattern(32, 2);
  crypt_encrypt(&ctx, ecb.data(), 32, RJ_MODE_ECB);
  crypt_encrypt(&ctx, cbc.data(), 32, -1);
  // Mode 2 gives the same bytes as -1, which uses the context's CBC mode.
  crypt_encrypt(&ctx, again.data(), 32, 2);
  EXPECT_NE(ecb, cbc);
  EXPECT_EQ(cbc, again);
  // A per-call mode leaves the stored mode unchanged.
  EXPECT_EQ(ctx.cipher.mode, RJ_MODE_CBC);
  // Two equal plain blocks give equal ECB blocks.
  auto twin = std::vector<uint8_t>(32, 0xAB);
  crypt_encrypt(&ctx, twin.data(), 32, RJ_MODE_ECB);
  EXPECT_EQ(toHex(twin.data(), 16), toHex(twin.data() + 16, 16));
}

TEST_F(CryptContextTest, InitMatrixFailuresKeepThePreviousKey) {
  key();
  auto before = pattern(16, 4);
  crypt_encrypt(&ctx, before.data(), 16, -1);
  // 200 is refused as a key length by rj_makeKey with -2.
  EXPECT_EQ(crypt_initMatrix(&ctx, "abc", 200), -1);
  EXPECT_STREQ(plat::lastErrorText(), "crypt_initMatrix() -- rj_makeKey() failed: -2");
  EXPECT_EQ(crypt_initMatrix(&ctx, nullptr, -1), -1);
  auto after = pattern(16, 4);
  crypt_encrypt(&ctx, after.data(), 16, -1);
  // Neither failure replaced the earlier key, so the same plaintext encrypts the same way.
  EXPECT_EQ(before, after);
}

TEST_F(CryptContextTest, BufferRoundTripAndRelease) {
  key();
  // -1 takes the context's modulus of 16, and 4080 needs no padding.
  ASSERT_EQ(crypt_setSize(&ctx, 4080, -1), 4080);
  auto plain = pattern(4080, 8);
  std::copy(plain.begin(), plain.end(), crypt_getBuffer(&ctx));
  EXPECT_EQ(crypt_encryptBuffer(&ctx), 1);
  EXPECT_NE(std::vector<uint8_t>(crypt_getBuffer(&ctx), crypt_getBuffer(&ctx) + 4080), plain);
  EXPECT_EQ(crypt_decryptBuffer(&ctx), 1);
  EXPECT_EQ(std::vector<uint8_t>(crypt_getBuffer(&ctx), crypt_getBuffer(&ctx) + 4080), plain);
  // Release returns the context to its freshly initialised state: no buffer, allocated -1 and
  // modulus 16.
  crypt_release(&ctx);
  EXPECT_EQ(crypt_getBuffer(&ctx), nullptr);
  EXPECT_EQ(ctx.allocated, -1);
  EXPECT_EQ(crypt_getModulus(&ctx), 16);
}

TEST_F(CryptContextTest, BatchMatchesOneByOneAndChecksAllLengthsFirst) {
  key();
  std::vector<std::vector<uint8_t>> batch, single;
  // Lengths cycle through 4080, 4064 and 4048, all whole blocks.
  for (int i = 0; i < 11; ++i) batch.push_back(pattern(4080 - 16 * (i % 3), 50 + i));
  single = batch;
  std::vector<CryptMessage> messages;
  for (auto& m : batch) messages.push_back(CryptMessage{m.data(), static_cast<int32_t>(m.size())});
  ASSERT_EQ(crypt_encryptBatch(&ctx, messages.data(), static_cast<int>(messages.size())), 1);
  for (size_t i = 0; i < single.size(); ++i) {
    crypt_encrypt(&ctx, single[i].data(), static_cast<int>(single[i].size()), -1);
    // Each batch result equals a separate crypt_encrypt call, so batch members are independent
    // messages from the same IV.
    EXPECT_EQ(batch[i], single[i]) << i;
  }
  ASSERT_EQ(crypt_decryptBatch(&ctx, messages.data(), static_cast<int>(messages.size())), 1);
  // Message 4 has length 4080 - 16 (since 4 % 3 = 1) and comes back to its plaintext.
  EXPECT_EQ(batch[4], pattern(4080 - 16, 54));

  const auto untouched = batch;
  // One bad length among eleven must fail the whole batch.
  messages[7].length = 100;
  EXPECT_EQ(crypt_encryptBatch(&ctx, messages.data(), static_cast<int>(messages.size())), -1);
  EXPECT_STREQ(plat::lastErrorText(), "crypt_encryptBatch() - modulus size error");
  // No message changed, so every length is checked before any message is encrypted.
  EXPECT_EQ(batch, untouched);
}

}  // namespace
