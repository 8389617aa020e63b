// Helpers shared by the cipher tests.
#include "engine/crypto/tests/support/CryptTestUtil.h"

#include <cstdio>

namespace crypttest {

// Reads two characters per byte, and an odd trailing character is dropped. std::stoul throws when
// a pair does not start with a hex digit.
std::vector<uint8_t> hexBytes(const std::string& hex) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < hex.size(); i += 2)
    out.push_back(static_cast<uint8_t>(std::stoul(hex.substr(i, 2), nullptr, 16)));
  return out;
}

// Each byte becomes two lowercase digits, so the result is 2 * size characters long.
std::string toHex(const uint8_t* data, size_t size) {
  std::string out;
  char cell[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(cell, sizeof cell, "%02x", data[i]);
    out += cell;
  }
  return out;
}

// Keeps the low byte of each xorshift32 state. The +1 makes seed 0 start from 1 rather than from
// the all-zero state, which would stay zero.
std::vector<uint8_t> pattern(size_t size, uint32_t seed) {
  std::vector<uint8_t> out(size);
  uint32_t x = seed * 2654435761u + 1;
  for (auto& b : out) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return out;
}

std::vector<uint8_t> ruleBytes(const std::string& text) {
  std::vector<uint8_t> out;
  for (size_t i = 0; i + 1 < text.size(); i += 2) {
    const unsigned c0 = static_cast<unsigned char>(text[i]);
    const unsigned c1 = static_cast<unsigned char>(text[i + 1]);
    // Example: 'A' (0x41) and '3' (0x33) give (0x40 << 1) | 0x3 = 0x83. The shifted bits land
    // above the low nibble, so the two parts never overlap.
    out.push_back(static_cast<uint8_t>(((c0 & 0x68) << 1) | (c1 & 0x0F)));
  }
  return out;
}

}  // namespace crypttest
