// The package checksum.
#include "engine/foundation/ServCrc.h"

namespace {

constexpr uint32_t kPolynomial = 0x04C11DB7u;
// serv_crcInit fills this table; gBuilt tells serv_crcTable whether that has happened yet.
uint32_t gTable[256];
bool gBuilt = false;

}  // namespace

void serv_crcInit() {
  for (uint32_t i = 0; i < 256; ++i) {
    // Each entry is its byte placed in the top eight bits and run through eight shift-and-XOR
    // steps, most significant bit first.
    uint32_t v = i << 24;
    for (int bit = 0; bit < 8; ++bit) v = (v & 0x80000000u) ? (v << 1) ^ kPolynomial : v << 1;
    gTable[i] = v;
  }
  gBuilt = true;
}

const uint32_t* serv_crcTable() {
  if (!gBuilt) serv_crcInit();
  return gTable;
}

uint32_t serv_crc32(uint32_t start, const void* bytes, int length) {
  if (bytes == nullptr || length < 1) return start;
  const uint32_t* table = serv_crcTable();
  const unsigned char* p = static_cast<const unsigned char*>(bytes);
  uint32_t crc = start;
  for (int i = 0; i < length; ++i) {
    // The stored checksums were made over the bytes' signed magnitude.
    uint32_t b = p[i] > 0x80 ? 256u - p[i] : p[i];
    // The running value's top byte XOR the input byte picks the entry; for example, input 0xFF is
    // taken as 1, while 0x80 stays 0x80.
    crc = (crc << 8) ^ table[(b ^ (crc >> 24)) & 0xFF];
  }
  return crc;
}
