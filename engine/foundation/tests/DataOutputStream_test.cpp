// DataOutputStream: growth in 64-byte blocks and the written bytes.
#include "engine/foundation/DataOutputStream.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/DataInputStream.h"

namespace {

// Builds the std::string from the reported length rather than stopping at the first zero byte, so
// zero bytes in the output, such as the high byte of a UTF length, survive the comparison.
std::string text(const SString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

TEST(DataOutputStream, StartsEmptyWithItsCapacity) {
  // Every request below one 64-byte block gives the 64-byte minimum, including zero and a negative
  // size. A request of 100 is kept as asked and not rounded up to 128.
  for (int requested : {64, 0, -5}) {
    DataOutputStream out(requested);
    // Starts non-empty so the check shows that getBuffer replaces the contents of its argument.
    SString written("x");
    out.getBuffer(written);
    EXPECT_TRUE(written.IsEmpty());
    EXPECT_EQ(out.getCapacity(), 64);
  }
  DataOutputStream wide(100);
  EXPECT_EQ(wide.getCapacity(), 100);
}

TEST(DataOutputStream, GrowsByWholeBlocksPastWhatIsNeeded) {
  DataOutputStream out(64);
  for (int i = 0; i < 64; ++i) out.writeByte(static_cast<uint8_t>(i));
  EXPECT_EQ(out.getCapacity(), 64);
  // The 65th byte overflows the 64 bytes of capacity, and exactly one more block is added.
  out.writeByte(64);
  EXPECT_EQ(out.getCapacity(), 128);

  // 70 missing bytes: 70 / 64 + 1 = 2 blocks.
  out.testBuffer(64 + 70 - 1);
  // Two blocks on top of 128 give 256. testBuffer only reserves room, so the written length below
  // stays 65.
  EXPECT_EQ(out.getCapacity(), 256);
  SString written;
  out.getBuffer(written);
  ASSERT_EQ(written.GetLength(), 65);
  for (int i = 0; i < 65; ++i) EXPECT_EQ(static_cast<unsigned char>(written.GetAt(i)), i);
}

TEST(DataOutputStream, WritesWhatTheInputStreamReads) {
  DataOutputStream out(4);
  out.writeInt(-2);
  out.writeShort(0x1234);
  out.writeUTF(SString("doc"));
  out.writeUTF(SString());
  SString written;
  out.getBuffer(written);
  // Ints and shorts come out big-endian: -2 is FF FF FF FE and 0x1234 is 12 34. A UTF string is a
  // two-byte big-endian length followed by its bytes, so "doc" is 00 03 d o c and the empty string
  // is 00 00, 13 bytes in all.
  EXPECT_EQ(text(written), std::string("\xFF\xFF\xFF\xFE\x12\x34\x00\x03" "doc\x00\x00", 13));

  DataInputStream in(written);
  EXPECT_EQ(in.readInt(), -2);
  EXPECT_EQ(in.readShort(), 0x1234);
  SString s;
  in.readUTF(s);
  EXPECT_EQ(text(s), "doc");
}

TEST(DataOutputStream, RefusesStringsTheReaderWouldTakeAsNegative) {
  DataOutputStream out;
  std::string big(32768, 'a');
  // 32768 is one past the largest length a signed 16-bit reader can take as positive.
  EXPECT_THROW(out.writeUTF(SString(big.data(), static_cast<int>(big.size()), -1)), DataOutputStreamException);
  // Position 0 shows that nothing was written before the throw, not even the length prefix.
  EXPECT_EQ(out.getPosition(), 0);
}

TEST(DataOutputStream, ResetEmptiesTheBuffer) {
  DataOutputStream out;
  out.writeByte(21);
  out.reset();
  // reset drops the storage altogether, so capacity is 0 rather than the 64-byte minimum.
  EXPECT_EQ(out.getCapacity(), 0);
  SString written;
  out.getBuffer(written);
  EXPECT_TRUE(written.IsEmpty());
  out.writeByte(21);
  out.getBuffer(written);
  EXPECT_EQ(text(written), "\x15");
  // The first write after reset allocates one 64-byte block again.
  EXPECT_EQ(out.getCapacity(), 64);
}

}  // namespace
