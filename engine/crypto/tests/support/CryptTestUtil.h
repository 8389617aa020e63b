// Helpers shared by the cipher tests.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace crypttest {

// Bytes of a hexadecimal text ("00ff..").
std::vector<uint8_t> hexBytes(const std::string& hex);
std::string toHex(const uint8_t* data, size_t size);
inline std::string toHex(const std::vector<uint8_t>& data) { return toHex(data.data(), data.size()); }

// Deterministic filler bytes.
std::vector<uint8_t> pattern(size_t size, uint32_t seed);

// The key rule written out independently of the engine:
// ((c0 & 0x68) << 1) | (c1 & 0x0F) for each pair.
std::vector<uint8_t> ruleBytes(const std::string& text);

}  // namespace crypttest
