// The package checksum: table, the signed-magnitude byte rule and a
// reference computed bit by bit.
#include "engine/foundation/ServCrc.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Bitwise CRC, MSB first, over already-mapped bytes: independent of the table.
uint32_t reference(uint32_t crc, const std::vector<unsigned char>& bytes) {
  for (unsigned char raw : bytes) {
    uint32_t b = raw > 0x80 ? 256u - raw : raw;
    crc ^= b << 24;
    for (int i = 0; i < 8; ++i) crc = (crc & 0x80000000u) ? (crc << 1) ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

TEST(ServCrc, TableAndSingleBytes) {
  serv_crcInit();
  const uint32_t* table = serv_crcTable();
  EXPECT_EQ(table[0], 0u);
  EXPECT_EQ(table[1], 0x04C11DB7u);
  EXPECT_EQ(table[255], 0xB1F740B4u);

  unsigned char b01 = 0x01, bFF = 0xFF, b80 = 0x80, b81 = 0x81, b7F = 0x7F;
  EXPECT_EQ(serv_crc32(0, &b01, 0), 0u);
  EXPECT_EQ(serv_crc32(0x1234, &b01, -5), 0x1234u);
  EXPECT_EQ(serv_crc32(0, nullptr, 4), 0u);
  EXPECT_EQ(serv_crc32(0, &b01, 1), 0x04C11DB7u);
  EXPECT_EQ(serv_crc32(0, &bFF, 1), serv_crc32(0, &b01, 1));
  EXPECT_EQ(serv_crc32(0, &b80, 1), table[0x80]);
  EXPECT_EQ(serv_crc32(0, &b81, 1), serv_crc32(0, &b7F, 1));
}

// For text below 0x81 this is the published MPEG-2 variant.
TEST(ServCrc, StandardCheckValue) {
  EXPECT_EQ(serv_crc32(0xFFFFFFFFu, "123456789", 9), 0x0376E6E7u);
}

TEST(ServCrc, MatchesBitwiseReferenceAndContinues) {
  std::vector<unsigned char> bytes(1000);
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<unsigned char>(i * 37 + (i >> 3));
  uint32_t whole = serv_crc32(0, bytes.data(), static_cast<int>(bytes.size()));
  EXPECT_EQ(whole, reference(0, bytes));
  uint32_t head = serv_crc32(0, bytes.data(), 333);
  EXPECT_EQ(serv_crc32(head, bytes.data() + 333, 667), whole);
}

}  // namespace
