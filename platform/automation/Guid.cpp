/*
 * Builds random version-4 identifiers from the kernel's random bytes and formats identifiers in
 * the braced uppercase registry form. Both read the 16 bytes as big-endian data1, data2 and data3,
 * then data4 in order, which is the same layout that Guid::parse fills.
 */
#include "platform/automation/Guid.h"

#include <stdio.h>
#include <sys/random.h>

namespace automation {

Guid Guid::create() {
  std::uint8_t bytes[16] = {};
  std::size_t have = 0;
  // getrandom may return fewer bytes than asked, or fail with n ≤ 0, so the loop retries until all
  // 16 bytes are filled.
  while (have < sizeof bytes) {
    ssize_t n = getrandom(bytes + have, sizeof bytes - have, 0);
    if (n > 0) have += static_cast<std::size_t>(n);
  }
  bytes[6] = static_cast<std::uint8_t>((bytes[6] & 0x0F) | 0x40);  // version 4
  bytes[8] = static_cast<std::uint8_t>((bytes[8] & 0x3F) | 0x80);  // variant 1
  Guid g;
  g.data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
            static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
  g.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  g.data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) g.data4[i] = bytes[8 + i];
  return g;
}

std::string Guid::toString() const {
  // 38 characters (two braces, 32 hex digits and four dashes) plus the terminating zero.
  char text[39];
  snprintf(text, sizeof text, "{%08X-%04X-%04X-%02X%02X-%02X%02X%02X%02X%02X%02X}", data1, data2,
           data3, data4[0], data4[1], data4[2], data4[3], data4[4], data4[5], data4[6], data4[7]);
  return text;
}

}  // namespace automation
