// Little-endian loads and stores of 16-, 32- and 64-bit words at any byte
// address: the byte order of packages, sector files and the shared-memory
// channels, whatever the host's order and alignment.  The one place the
// engine and its tools spell it out (the package reader keeps its own, as an
// independent reading of the format).
#pragma once

#include <cstdint>

namespace le {

inline uint16_t loadU16(const unsigned char* p) {
  return static_cast<uint16_t>(static_cast<unsigned>(p[0]) | static_cast<unsigned>(p[1]) << 8);
}
inline uint32_t loadU32(const unsigned char* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
         static_cast<uint32_t>(p[3]) << 24;
}
inline uint64_t loadU64(const unsigned char* p) {
  return static_cast<uint64_t>(loadU32(p)) | static_cast<uint64_t>(loadU32(p + 4)) << 32;
}
inline int32_t loadI32(const unsigned char* p) { return static_cast<int32_t>(loadU32(p)); }

inline void storeU16(unsigned char* p, uint16_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
}
inline void storeU32(unsigned char* p, uint32_t v) {
  p[0] = static_cast<unsigned char>(v);
  p[1] = static_cast<unsigned char>(v >> 8);
  p[2] = static_cast<unsigned char>(v >> 16);
  p[3] = static_cast<unsigned char>(v >> 24);
}
inline void storeU64(unsigned char* p, uint64_t v) {
  storeU32(p, static_cast<uint32_t>(v));
  storeU32(p + 4, static_cast<uint32_t>(v >> 32));
}
inline void storeI32(unsigned char* p, int32_t v) { storeU32(p, static_cast<uint32_t>(v)); }

}  // namespace le
