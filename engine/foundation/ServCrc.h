// The package checksum: a CRC-32 with polynomial 0x04C11DB7, most significant
// bit first, no reflection and no final XOR, over bytes taken by their
// magnitude as signed 8-bit values (0x81..0xFF count as 256 - b).  Receivers
// check it, so the definition must not change.
#pragma once

#include <cstdint>

// Builds the 256-entry table (also done on the first serv_crc32).
void serv_crcInit();
const uint32_t* serv_crcTable();
// The checksum of |length| bytes continued from |start|; a length below 1
// (or no bytes) gives |start|.
uint32_t serv_crc32(uint32_t start, const void* bytes, int length);
