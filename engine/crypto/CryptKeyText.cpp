// The key-text rule (see CryptKeyText.h).
#include "engine/crypto/CryptKeyText.h"

#include <cstring>

// Example: 'A' (0x41) and '1' (0x31) give 0x41 & 0xE8 = 0x40, shifted to 0x80, XOR 0x01 = 0x81;
// the final mask drops any bit shifted out of a high first character.
uint8_t cryptText_pairToByte(char c0, char c1) {
  const unsigned hi = static_cast<unsigned char>(c0);
  const unsigned lo = static_cast<unsigned char>(c1);
  return static_cast<uint8_t>((((hi & 0xE8U) << 1) ^ (lo & 0x0FU)) & 0xFFU);
}

// |out| receives exactly |pairs| bytes, and |text| must hold at least 2 x |pairs| characters,
// taken two at a time in order.
void cryptText_pairsToBytes(const char* text, int pairs, uint8_t* out) {
  for (int i = 0; i < pairs; ++i) out[i] = cryptText_pairToByte(text[2 * i], text[2 * i + 1]);
}

char cryptText_sanitise(char c) {
  const unsigned value = static_cast<unsigned char>(c);
  // Printable ASCII passes unchanged; everything else, NUL included, is folded into that range: a
  // tab (9) becomes 9 + 0x20 = ')' and NUL becomes a space.
  if (value >= 0x20 && value <= 0x7E) return c;
  return static_cast<char>(value % 94 + 0x20);
}

int cryptText_hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  // Example: 'g' (0x67) gives 7 and 'z' (0x7A) gives 10.
  return static_cast<unsigned char>(c) & 0x0F;
}

int cryptText_prepareKey(const char* keyText, int keyLen, char* work) {
  std::memset(work, 0, kCryptKeyTextMax + 1);
  int length = 0;
  if (keyText != nullptr) {
    while (length < kCryptKeyTextMax && keyText[length] != '\0') ++length;
    std::memcpy(work, keyText, static_cast<size_t>(length));
  }
  // The key length in bits decides how many characters are used: 128 gives 32, so "abc" becomes
  // "abc" followed by 29 '0'. Only these first keyLen/4 characters are sanitised.
  int chars = keyLen / 4;
  if (chars > kCryptKeyTextMax) chars = kCryptKeyTextMax;
  for (int i = length; i < chars; ++i) work[i] = '0';
  for (int i = 0; i < chars; ++i) work[i] = cryptText_sanitise(work[i]);
  return length;
}

bool cryptText_ivTextFromKey(const char* work, int length, char* ivText) {
  if (length <= kCryptIvTextLength) return false;
  if (length > kCryptKeyTextMax) length = kCryptKeyTextMax;
  const int h = cryptText_hexValue(work[0]);
  // The first character picks the start: 40 characters beginning with '5' start at 6 (6 + 32 <=
  // 40); beginning with 'f', 16 + 32 > 40, so the start falls back to 40 - 32 = 8.
  const int start = (h + 1 + kCryptIvTextLength <= length) ? h + 1 : length - kCryptIvTextLength;
  for (int i = 0; i < kCryptIvTextLength; ++i) ivText[i] = cryptText_sanitise(work[start + i]);
  ivText[kCryptIvTextLength] = '\0';
  return true;
}

void cryptText_prepareIv(const char* text, char* ivText) {
  int length = 0;
  if (text != nullptr)
    while (length < kCryptIvTextLength && text[length] != '\0') ++length;
  for (int i = 0; i < kCryptIvTextLength; ++i)
    ivText[i] = cryptText_sanitise(i < length ? text[i] : '0');
  ivText[kCryptIvTextLength] = '\0';
}
