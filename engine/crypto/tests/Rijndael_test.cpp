// The Rijndael core: FIPS-197 answers on both code paths, the system's CBC
// chaining, the batch operation, CFB1 and the reference result codes.
#include "engine/crypto/Rijndael.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/crypto/tests/support/CryptTestUtil.h"

using crypttest::hexBytes;
using crypttest::pattern;
using crypttest::toHex;

namespace {

struct KnownAnswer {
  const char* name;
  const char* key;
  const char* plain;
  const char* cipher;
};

// FIPS-197 Appendix B and C.1 to C.3.
const KnownAnswer kFips197[] = {
    {"B", "2b7e151628aed2a6abf7158809cf4f3c", "3243f6a8885a308d313198a2e0370734",
     "3925841d02dc09fbdc118597196a0b32"},
    {"C1", "000102030405060708090a0b0c0d0e0f", "00112233445566778899aabbccddeeff",
     "69c4e0d86a7b0430d8cdb78070b4c55a"},
    {"C2", "000102030405060708090a0b0c0d0e0f1011121314151617", "00112233445566778899aabbccddeeff",
     "dda97ca4864cdfe06eaf70a0ec0d7191"},
    {"C3", "000102030405060708090a0b0c0d0e0f101112131415161718191a1b1c1d1e1f",
     "00112233445566778899aabbccddeeff", "8ea2b7ca516745bfeafc49904b496089"},
};

// Runs each test once per code path. The AesNi run is skipped on processors without the
// instructions. TearDown sets Auto again so that later tests are not left pinned to one path.
class RijndaelPath : public ::testing::TestWithParam<RjPath> {
 protected:
  void SetUp() override {
    if (GetParam() == RjPath::AesNi && !rj_aesNiAvailable())
      GTEST_SKIP() << "processor has no AES instructions";
    ASSERT_EQ(rj_selectPath(GetParam()), GetParam());
  }
  void TearDown() override { rj_selectPath(RjPath::Auto); }

  // Builds both directions from the same raw bytes, at 8 bits per byte. A failed ASSERT here
  // returns only from this helper.
  static void makeKeys(const std::vector<uint8_t>& key, RjKeyInstance& enc, RjKeyInstance& dec) {
    const int bits = static_cast<int>(key.size() * 8);
    ASSERT_EQ(rj_makeKeyBytes(&enc, RJ_DIR_ENCRYPT, bits, key.data()), RJ_TRUE);
    ASSERT_EQ(rj_makeKeyBytes(&dec, RJ_DIR_DECRYPT, bits, key.data()), RJ_TRUE);
  }
};

TEST_P(RijndaelPath, Fips197KnownAnswersInEcb) {
  for (const auto& v : kFips197) {
    SCOPED_TRACE(v.name);
    RjKeyInstance enc, dec;
    makeKeys(hexBytes(v.key), enc, dec);
    RjCipherInstance ecb;
    ASSERT_EQ(rj_cipherInit(&ecb, RJ_MODE_ECB, nullptr), RJ_TRUE);
    // 11 copies: one full group of eight blocks and a tail of three.
    std::vector<uint8_t> data;
    for (int i = 0; i < 11; ++i) {
      auto p = hexBytes(v.plain);
      data.insert(data.end(), p.begin(), p.end());
    }
    // Lengths are in bits, and the return value is the number of bits processed: 11 blocks of 128.
    ASSERT_EQ(rj_blockEncrypt(&ecb, &enc, data.data(), 11 * 128, data.data()), 11 * 128);
    // ECB treats each block on its own, so every copy must give the same answer.
    for (int i = 0; i < 11; ++i) EXPECT_EQ(toHex(data.data() + 16 * i, 16), v.cipher);
    ASSERT_EQ(rj_blockDecrypt(&ecb, &dec, data.data(), 11 * 128, data.data()), 11 * 128);
    for (int i = 0; i < 11; ++i) EXPECT_EQ(toHex(data.data() + 16 * i, 16), v.plain);
  }
}

// The chaining written out block by block on top of ECB: only chain bytes
// 0..3 go into the block, each into the first byte of one 32-bit word.
std::vector<uint8_t> referenceCbc(const RjKeyInstance& enc, const uint8_t* iv,
                                  std::vector<uint8_t> data) {
  RjCipherInstance ecb;
  rj_cipherInit(&ecb, RJ_MODE_ECB, nullptr);
  uint8_t chain[16];
  std::memcpy(chain, iv, 16);
  for (size_t off = 0; off < data.size(); off += 16) {
    // Chain bytes 0 to 3 are XORed into data bytes 0, 4, 8 and 12.
    for (int w = 0; w < 4; ++w) data[off + 4 * w] ^= chain[w];
    rj_blockEncrypt(&ecb, &enc, data.data() + off, 128, data.data() + off);
    // The next chain value is the ciphertext block just produced.
    std::memcpy(chain, data.data() + off, 16);
  }
  return data;
}

TEST_P(RijndaelPath, CbcChainsOnlyFourBytesAndRestartsEveryCall) {
  for (int bits : {128, 192, 256}) {
    SCOPED_TRACE(bits);
    RjKeyInstance enc, dec;
    makeKeys(pattern(bits / 8, bits), enc, dec);
    RjCipherInstance cbc;
    ASSERT_EQ(rj_cipherInit(&cbc, RJ_MODE_CBC, nullptr), RJ_TRUE);
    auto iv = pattern(16, 7);
    std::memcpy(cbc.IV, iv.data(), 16);
    const auto plain = pattern(16 * 37, 3);
    const auto expected = referenceCbc(enc, cbc.IV, plain);
    // Both rounds must give the same ciphertext, and the IV check afterwards shows the cipher's IV
    // is not changed by a call.
    for (int round = 0; round < 2; ++round) {  // no chaining between calls
      auto data = plain;
      ASSERT_EQ(rj_blockEncrypt(&cbc, &enc, data.data(), 37 * 128, data.data()), 37 * 128);
      EXPECT_EQ(toHex(data), toHex(expected));
      ASSERT_EQ(rj_blockDecrypt(&cbc, &dec, data.data(), 37 * 128, data.data()), 37 * 128);
      EXPECT_EQ(toHex(data), toHex(plain));
    }
    EXPECT_EQ(toHex(cbc.IV, 16), toHex(iv));
  }
}

TEST_P(RijndaelPath, BatchGivesTheSameBytesAsOneMessageAtATime) {
  RjKeyInstance enc, dec;
  makeKeys(pattern(16, 11), enc, dec);
  RjCipherInstance cbc;
  rj_cipherInit(&cbc, RJ_MODE_CBC, nullptr);
  std::memcpy(cbc.IV, pattern(16, 12).data(), 16);
  // Uneven lengths so that lanes finish at different times and refill.
  const size_t blocks[] = {255, 1, 0, 7, 8, 9, 255, 3, 100, 2, 255, 17, 64};
  std::vector<std::vector<uint8_t>> plain, batch, single;
  for (size_t i = 0; i < std::size(blocks); ++i) plain.push_back(pattern(16 * blocks[i], 100 + i));
  batch = plain;
  single = plain;
  std::vector<RjMessage> messages;
  for (auto& m : batch) messages.push_back(RjMessage{m.data(), m.size() / 16});
  // A message with a null data pointer is passed over, and the batch still succeeds.
  messages.push_back(RjMessage{nullptr, 4});  // skipped
  ASSERT_EQ(rj_encryptBatch(&cbc, &enc, messages.data(), messages.size()), RJ_TRUE);
  for (size_t i = 0; i < single.size(); ++i) {
    // rj_encryptBlocks counts in 16-byte blocks, not bits. Each message alone must match its bytes
    // from the batch.
    ASSERT_EQ(rj_encryptBlocks(&cbc, &enc, single[i].data(), single[i].size() / 16,
                               single[i].data()),
              RJ_TRUE);
    EXPECT_EQ(toHex(batch[i]), toHex(single[i])) << "message " << i;
  }
  // Decrypting the batch in place must restore every message.
  ASSERT_EQ(rj_decryptBatch(&cbc, &dec, messages.data(), messages.size()), RJ_TRUE);
  for (size_t i = 0; i < plain.size(); ++i) EXPECT_EQ(toHex(batch[i]), toHex(plain[i]));
  // A key made for the other direction makes either batch call fail with RJ_BAD_CIPHER_STATE.
  EXPECT_EQ(rj_encryptBatch(&cbc, &dec, messages.data(), messages.size()), RJ_BAD_CIPHER_STATE);
  EXPECT_EQ(rj_decryptBatch(&cbc, &enc, messages.data(), messages.size()), RJ_BAD_CIPHER_STATE);
}

// SP 800-38A F.3.1: CFB1-AES128, first 16 bits.
TEST_P(RijndaelPath, Cfb1RunsTheCipherForwardsBothWays) {
  RjKeyInstance enc, dec;
  makeKeys(hexBytes("2b7e151628aed2a6abf7158809cf4f3c"), enc, dec);
  RjCipherInstance cfb;
  ASSERT_EQ(rj_cipherInit(&cfb, RJ_MODE_CFB1, nullptr), RJ_TRUE);
  auto iv = hexBytes("000102030405060708090a0b0c0d0e0f");
  std::memcpy(cfb.IV, iv.data(), 16);
  std::vector<uint8_t> data(32, 0);
  // Only the first two bytes carry plaintext bits. The remaining 30 bytes are zero.
  data[0] = 0x6b;
  data[1] = 0xc1;
  const auto plain = data;
  // 256 bits is the whole 32-byte buffer, but only its first 16 bits are checked against the known
  // answer.
  ASSERT_EQ(rj_blockEncrypt(&cfb, &enc, data.data(), 256, data.data()), 256);
  EXPECT_EQ(toHex(data.data(), 2), "68b3");
  auto copy = data;
  ASSERT_EQ(rj_blockDecrypt(&cfb, &dec, data.data(), 256, data.data()), 256);
  EXPECT_EQ(toHex(data), toHex(plain));
  // CFB1 decryption may use the encryption key as well.
  ASSERT_EQ(rj_blockDecrypt(&cfb, &enc, copy.data(), 256, copy.data()), 256);
  EXPECT_EQ(toHex(copy), toHex(plain));
  // The cipher's IV is the same after both calls.
  EXPECT_EQ(toHex(cfb.IV, 16), toHex(iv));
}

INSTANTIATE_TEST_SUITE_P(Paths, RijndaelPath, ::testing::Values(RjPath::Portable, RjPath::AesNi),
                         [](const auto& info) {
                           return info.param == RjPath::Portable ? "Portable" : "AesNi";
                         });

TEST(Rijndael, ConstantsAndDefaults) {
  EXPECT_EQ(rj_blockModulus(), 16);
  EXPECT_EQ(rj_defaultKeyLength(), 128);
  EXPECT_EQ(rj_defaultMode(), RJ_MODE_CBC);
  EXPECT_EQ(rj_ivTextLength(), 32);
}

TEST(Rijndael, ResultCodes) {
  RjKeyInstance enc, dec;
  const char* text = "0123456789abcdefABCDEF0123456789";
  EXPECT_EQ(rj_makeKey(nullptr, RJ_DIR_ENCRYPT, 128, text), RJ_BAD_KEY_INSTANCE);
  // Direction 2 is neither encrypt nor decrypt.
  EXPECT_EQ(rj_makeKey(&enc, 2, 128, text), RJ_BAD_KEY_DIR);
  // 64 and 100 are not accepted key lengths.
  EXPECT_EQ(rj_makeKey(&enc, RJ_DIR_ENCRYPT, 64, text), RJ_BAD_KEY_MAT);
  EXPECT_EQ(rj_makeKey(&enc, RJ_DIR_ENCRYPT, 100, text), RJ_BAD_KEY_MAT);
  ASSERT_EQ(rj_makeKey(&enc, RJ_DIR_ENCRYPT, 128, text), RJ_TRUE);
  ASSERT_EQ(rj_makeKey(&dec, RJ_DIR_DECRYPT, 128, text), RJ_TRUE);
  // Once the key is made, the key material the instance holds reads as an empty string.
  EXPECT_EQ(std::string(enc.keyMaterial), "");  // wiped once used

  RjCipherInstance cipher;
  // Modes 0 and 4 are refused.
  EXPECT_EQ(rj_cipherInit(&cipher, 0, nullptr), RJ_BAD_CIPHER_MODE);
  EXPECT_EQ(rj_cipherInit(&cipher, 4, nullptr), RJ_BAD_CIPHER_MODE);
  EXPECT_EQ(rj_cipherInit(nullptr, RJ_MODE_CBC, nullptr), RJ_BAD_CIPHER_STATE);
  ASSERT_EQ(rj_cipherInit(&cipher, RJ_MODE_CBC, nullptr), RJ_TRUE);

  uint8_t data[48] = {};
  // A key made for the opposite direction is refused as a bad cipher state.
  EXPECT_EQ(rj_blockEncrypt(&cipher, &dec, data, 128, data), RJ_BAD_CIPHER_STATE);
  EXPECT_EQ(rj_blockDecrypt(&cipher, &enc, data, 128, data), RJ_BAD_CIPHER_STATE);
  EXPECT_EQ(rj_blockEncrypt(nullptr, &enc, data, 128, data), RJ_BAD_CIPHER_STATE);
  EXPECT_EQ(rj_blockEncrypt(&cipher, nullptr, data, 128, data), RJ_BAD_CIPHER_STATE);
  // A length of 120 bits is refused as bad data.
  EXPECT_EQ(rj_blockEncrypt(&cipher, &enc, data, 120, data), RJ_BAD_DATA);
  // A null input, a zero or negative length, and 64 bits (less than one block) all return 0 bits
  // processed.
  EXPECT_EQ(rj_blockEncrypt(&cipher, &enc, nullptr, 128, data), 0);
  EXPECT_EQ(rj_blockEncrypt(&cipher, &enc, data, 0, data), 0);
  EXPECT_EQ(rj_blockEncrypt(&cipher, &enc, data, -128, data), 0);
  EXPECT_EQ(rj_blockEncrypt(&cipher, &enc, data, 64, data), 0);  // no whole block
  // 3 * 128 + 64 bits processes only the three whole blocks and returns 384.
  EXPECT_EQ(rj_blockEncrypt(&cipher, &enc, data, 3 * 128 + 64, data), 3 * 128);

  // A key instance that was never made is refused, not used as all zeros.
  RjKeyInstance blank{};
  // A zero-initialised key instance is refused with RJ_BAD_KEY_INSTANCE and is not used as a key.
  EXPECT_EQ(rj_blockEncrypt(&cipher, &blank, data, 128, data), RJ_BAD_KEY_INSTANCE);
}

TEST(Rijndael, KeyTextGoesThroughThePairwiseRule) {
  // Key bytes 00 01 .. 0f of FIPS-197 C.1, written as text: a first
  // character without bits 0x68 gives 0 in the high half.
  std::string text;
  for (int i = 0; i < 16; ++i) {
    text += '\x10';
    // Characters 0x30 to 0x3F have low four bits 0 to 15, so pair i gives byte i.
    text += "0123456789:;<=>?"[i];
  }
  RjKeyInstance enc;
  ASSERT_EQ(rj_makeKey(&enc, RJ_DIR_ENCRYPT, 128, text.c_str()), RJ_TRUE);
  RjCipherInstance ecb;
  rj_cipherInit(&ecb, RJ_MODE_ECB, nullptr);
  auto data = hexBytes("00112233445566778899aabbccddeeff");
  rj_blockEncrypt(&ecb, &enc, data.data(), 128, data.data());
  // This is the expected ciphertext of the 128-bit known-answer vector, which shows the text
  // produced those key bytes.
  EXPECT_EQ(toHex(data), "69c4e0d86a7b0430d8cdb78070b4c55a");
}

TEST(Rijndael, AutoPicksTheInstructionsWhenPresent) {
  // Auto must pick AesNi exactly when the processor has the instructions. The last call sets Auto
  // again for the tests that follow.
  EXPECT_EQ(rj_selectPath(RjPath::Auto),
            rj_aesNiAvailable() ? RjPath::AesNi : RjPath::Portable);
  EXPECT_EQ(rj_selectPath(RjPath::Portable), RjPath::Portable);
  rj_selectPath(RjPath::Auto);
}

}  // namespace
