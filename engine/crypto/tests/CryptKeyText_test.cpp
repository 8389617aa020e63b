// The key-text rule: key bytes, padding, sanitising and the IV window, seen
// through crypt_initMatrix as a receiver would have to reproduce them.
#include "engine/crypto/CryptKeyText.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/crypto/CryptContext.h"
#include "engine/crypto/tests/support/CryptTestUtil.h"

using crypttest::pattern;
using crypttest::ruleBytes;
using crypttest::toHex;

namespace {

// Keys one context from a key text on construction and releases it on destruction, so each test
// reads the schedule and IV that crypt_initMatrix produced. The default keyLen of -1 selects the
// default key length.
struct Keyed {
  CryptContext ctx;
  explicit Keyed(const std::string& key, int keyLen = -1) {
    crypt_init(&ctx, -1);
    // The tests expect 1 here for a key text that was accepted.
    result = crypt_initMatrix(&ctx, key.c_str(), keyLen);
  }
  ~Keyed() { crypt_release(&ctx); }
  // Gives 32 hex characters, so an all-zero IV reads as 32 '0' characters.
  std::string iv() const { return toHex(ctx.cipher.IV, 16); }
  // ECB encryption of a fixed block: tells whether two contexts hold the
  // same key.
  std::string probe() {
    // This is the same 16-byte block that probeWithBytes uses. Equal hex from the two means the
    // two contexts hold the same encryption key.
    auto block = pattern(16, 42);
    crypt_encrypt(&ctx, block.data(), 16, RJ_MODE_ECB);
    return toHex(block);
  }
  int result = 0;
};

// Raw-key ECB of the same probe block, for comparison.
std::string probeWithBytes(const std::vector<uint8_t>& key) {
  // Builds the schedule straight from key bytes, at 8 bits per byte. The key text is not involved,
  // so this gives the reference that Keyed::probe is checked against.
  RjKeyInstance enc;
  rj_makeKeyBytes(&enc, RJ_DIR_ENCRYPT, static_cast<int>(key.size() * 8), key.data());
  RjCipherInstance ecb;
  rj_cipherInit(&ecb, RJ_MODE_ECB, nullptr);
  auto block = pattern(16, 42);
  // Lengths passed to rj_blockEncrypt are in bits, so 128 means exactly one block.
  rj_blockEncrypt(&ecb, &enc, block.data(), 128, block.data());
  return toHex(block);
}

// The pair rule turns two key-text characters into one byte: the first character sets the high
// half and the second the low half. Each expected value below is the rule's output for that input,
// not a value worked out from ASCII codes.
TEST(CryptKeyText, PairRuleForHexadecimalDigits) {
  struct Case {
    char first;
    uint8_t high;
  } firsts[] = {{'0', 0x40}, {'7', 0x40}, {'8', 0x50}, {'9', 0x50}, {'a', 0xC0},
                {'f', 0xC0}, {'A', 0x80}, {'F', 0x80}};
  // The second character is '0', which adds nothing to the low half, so the whole byte must equal
  // the high value listed for each first character.
  for (const auto& c : firsts) EXPECT_EQ(cryptText_pairToByte(c.first, '0'), c.high) << c.first;
  struct Low {
    char second;
    uint8_t low;
  } seconds[] = {{'0', 0}, {'9', 9}, {'a', 1}, {'f', 6}, {'A', 1}, {'F', 6}};
  // With '0' as the first character the high half is 0x40, so for example 'f' must give 0x46 and
  // '9' must give 0x49. Letters give the same low value in either case.
  for (const auto& c : seconds) EXPECT_EQ(cryptText_pairToByte('0', c.second), 0x40 | c.low);
  // Bit 7 of the first character shifts out.
  EXPECT_EQ(cryptText_pairToByte(static_cast<char>(0xE8), '0'), 0xD0);
}

// Printable characters from ' ' to '~' pass through unchanged. Any other byte becomes c % 94 +
// 0x20: 127 % 94 = 33, and 33 + 0x20 = 'A'. Hex digits in either case give 0 to 15, and a non-hex
// character such as 'z' (0x7A) gives its low four bits, 10.
TEST(CryptKeyText, SanitiseAndHexValue) {
  EXPECT_EQ(cryptText_sanitise('A'), 'A');
  EXPECT_EQ(cryptText_sanitise(' '), ' ');
  EXPECT_EQ(cryptText_sanitise('~'), '~');
  EXPECT_EQ(cryptText_sanitise('\x01'), '!');                   // 1 % 94 + 0x20
  EXPECT_EQ(cryptText_sanitise('\x7F'), static_cast<char>(127 % 94 + 0x20));
  EXPECT_EQ(cryptText_sanitise(static_cast<char>(200)), ',');   // 200 % 94 = 12
  EXPECT_EQ(cryptText_hexValue('7'), 7);
  EXPECT_EQ(cryptText_hexValue('c'), 12);
  EXPECT_EQ(cryptText_hexValue('C'), 12);
  EXPECT_EQ(cryptText_hexValue('z'), 'z' & 0x0F);
}

// The first character '5' has hex value 5, so the IV window starts at 5 + 1 = 6. The key bytes
// come from characters 0 to 31, 16 bytes for a 128-bit key.
TEST(CryptKeyText, SixtyFourCharactersGiveKeyFromFirstHalfAndIvFromWindow) {
  // h = 5: the IV text starts at position 6.
  const std::string key = "5A0f9B3c7D1e8F2a6C4b0E9d3F7a1B5c8D2e6F0a4C9b3E7d1F5a8B2c6D0e4F9a";
  ASSERT_EQ(key.size(), 64u);
  Keyed k(key);
  ASSERT_EQ(k.result, 1);
  EXPECT_EQ(k.probe(), probeWithBytes(ruleBytes(key.substr(0, 32))));
  EXPECT_EQ(k.iv(), toHex(ruleBytes(key.substr(6, 32))));
  // keyLen -1 resolves to a 128-bit key.
  EXPECT_EQ(crypt_getKeyLen(&k.ctx), 128);
}

// The expected starts fit one rule: the window starts at h + 1 when h + 1 + 32 fits in the text,
// and otherwise at length - 32. For example, 'f' gives h = 15, and 16 + 32 > 40, so the window
// starts at 40 - 32 = 8. With 33 characters and h = 0, both forms give 1.
TEST(CryptKeyText, IvWindowTable) {
  struct Case {
    std::string key;
    size_t start;
  } cases[] = {
      {"f" + std::string(63, '3'), 16},                       // h = 15, 16 + 32 <= 64
      {"f" + std::string(39, '3') , 8},                        // 40 chars: 16 + 32 > 40
      {"0123456789abcdefABCDEF0123456789a", 1},              // 33 chars, h = 0
      {"9123456789abcdefABCDEF0123456789abcd", 4},           // 36 chars: 10 + 32 > 36
      {"z" + std::string(63, '7'), 11},                       // 'z' & 0x0F = 10
  };
  for (const auto& c : cases) {
    std::string key = c.key;
    // Vary the tail so that a wrong window shows.
    for (size_t i = 1; i < key.size(); ++i) key[i] = "0123456789abcdefABCDEF"[(i * 7) % 22];
    Keyed k(key);
    EXPECT_EQ(k.iv(), toHex(ruleBytes(key.substr(c.start, 32)))) << key;
  }
}

// A 3-character text keys exactly like the same text padded with '0' to 32 characters. Neither
// text is long enough for an IV window, so both get an all-zero IV.
TEST(CryptKeyText, ShortTextsArePaddedAndHaveZeroIv) {
  Keyed shortKey("abc");
  Keyed padded("abc" + std::string(29, '0'));
  EXPECT_EQ(shortKey.probe(), padded.probe());
  EXPECT_EQ(shortKey.iv(), std::string(32, '0'));
  EXPECT_EQ(padded.iv(), std::string(32, '0'));
  Keyed empty("");
  // An empty text also pads to 32 '0' characters. The temporary Keyed is built and released inside
  // the expression.
  EXPECT_EQ(empty.probe(), Keyed(std::string(32, '0')).probe());
}

TEST(CryptKeyText, CharactersOutsidePrintableAreReplacedInKeyAndIv) {
  std::string raw = "0123456789abcdefABCDEF0123456789abcdefABCDEF0123456789abcdefABCD";
  std::string clean = raw;
  // Positions 3 and 20 lie in the first 32 characters, so sanitising affects the key bytes as well
  // as the IV window.
  raw[3] = '\x01';
  clean[3] = '!';
  raw[20] = static_cast<char>(200);
  clean[20] = ',';
  raw[40] = static_cast<char>(0x90);  // inside the IV window 1..32
  clean[40] = static_cast<char>(0x90 % 94 + 0x20);
  Keyed a(raw), b(clean);
  EXPECT_EQ(a.probe(), b.probe());
  EXPECT_EQ(a.iv(), b.iv());
  // The first character '0' gives h = 0, and a 64-character text fits the window, so the IV is
  // read from characters 1 to 32.
  EXPECT_EQ(a.iv(), toHex(ruleBytes(clean.substr(1, 32))));
}

// Characters past the 64th are ignored. The test also checks that the caller's string is not
// written to.
TEST(CryptKeyText, LongerTextsCountOnlySixtyFourAndStayUntouched) {
  const std::string base = "7Ab3" + std::string(60, 'e');
  std::string longer = base + "XYZ123";
  // The copy taken before keying is the reference for the check that the input text was not
  // altered.
  const std::string before = longer;
  Keyed a(base), b(longer);
  EXPECT_EQ(a.probe(), b.probe());
  EXPECT_EQ(a.iv(), b.iv());
  EXPECT_EQ(longer, before);
}

// Each key byte takes two characters, so a 192-bit key reads 48 characters and a 256-bit key reads
// all 64.
TEST(CryptKeyText, LongerKeyLengthsUseMoreText) {
  const std::string key = "0123456789abcdefABCDEF0123456789abcdefABCDEF0123456789abcdefABCD";
  Keyed k192(key, 192), k256(key, 256);
  ASSERT_EQ(k192.result, 1);
  ASSERT_EQ(k256.result, 1);
  EXPECT_EQ(k192.probe(), probeWithBytes(ruleBytes(key.substr(0, 48))));
  EXPECT_EQ(k256.probe(), probeWithBytes(ruleBytes(key.substr(0, 64))));
}

// The buffer holds 32 IV characters plus the terminating NUL. Short text is padded with '0', and
// text past 32 characters is cut off.
TEST(CryptKeyText, PrepareIvCutsAndPads) {
  char iv[33];
  cryptText_prepareIv("12", iv);
  EXPECT_EQ(std::string(iv), "12" + std::string(30, '0'));
  cryptText_prepareIv("0123456789abcdef0123456789abcdefTAIL", iv);
  EXPECT_EQ(std::string(iv), "0123456789abcdef0123456789abcdef");
}

}  // namespace
