// Little-endian loads and stores of 32-bit words at any byte address: the
// byte order of the shared-memory channels, whatever the host's order and
// alignment.
#pragma once

#include <cstdint>

namespace le {

inline uint32_t loadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline int32_t loadI32(const unsigned char* p) { return static_cast<int32_t>(loadU32(p)); }

inline void storeU32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
inline void storeI32(unsigned char* p, int32_t v) { storeU32(p, static_cast<uint32_t>(v)); }

}  // namespace le
