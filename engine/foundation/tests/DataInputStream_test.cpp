// DataInputStream: big-endian reads and the refusal of short data.
#include "engine/foundation/DataInputStream.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Builds the SString from the explicit size, so zero bytes inside the input are kept.
SString bytes(const std::string& text) { return SString(text.data(), static_cast<int>(text.size()), -1); }

// Copies GetLength bytes rather than stopping at a NUL, so results containing zero bytes compare
// in full.
std::string text(const SString& s) { return std::string(s.GetData(), static_cast<size_t>(s.GetLength())); }

TEST(DataInputStream, ReadsBigEndianIntegers) {
  // The bytes split into 00 00 01 02 = 258, then FF FE = -2 as a signed short, then 80 00 00 01
  // read as signed, then 7F. That uses all 11 bytes.
  DataInputStream in(bytes(std::string("\x00\x00\x01\x02\xFF\xFE\x80\x00\x00\x01\x7F", 11)));
  EXPECT_EQ(in.readInt(), 258);
  EXPECT_EQ(in.readShort(), -2);
  EXPECT_EQ(in.readInt(), static_cast<int32_t>(0x80000001u));
  EXPECT_EQ(in.readByte(), 0x7F);
  EXPECT_EQ(in.available(), 0);
}

// readUTF reads a two-byte big-endian length, then copies that many bytes unchanged over the old
// contents. The position ends at 2 + length, which leaves "rest" unread in the third case.
TEST(DataInputStream, ReadsUtfStrings) {
  struct Case {
    std::string input;
    std::string expected;
    int position;
  };
  const Case cases[] = {
      {std::string("\x00\x03" "abc", 5), "abc", 5},
      {std::string("\x00\x00", 2), "", 2},
      {std::string("\x00\x02\x00\xFF" "rest", 8), std::string("\x00\xFF", 2), 4},  // bytes as they are
  };
  for (const Case& c : cases) {
    DataInputStream in(bytes(c.input));
    SString out("old");
    in.readUTF(out);
    EXPECT_EQ(text(out), c.expected);
    EXPECT_EQ(in.getPosition(), c.position);
  }
}

// A failed int or short read leaves the position unchanged. readUTF consumes its length prefix
// once those two bytes exist, even when the length is too big or negative (FF FE).
TEST(DataInputStream, ShortDataThrowsAndKeepsThePosition) {
  struct Case {
    const char* name;
    std::string input;
    int skip;  // bytes consumed before the failing read
    int read;  // 0 int, 1 short, 2 UTF
    const char* message;
    int positionAfter;
  };
  const Case cases[] = {
      {"int from 3 bytes", std::string("\x00\x00\x01", 3), 0, 0, "DataInputStream::readGenericValueWSwap : not enough data", 0},
      {"int after a short", std::string("\x00\x01\x00\x00\x01", 5), 2, 0,
       "DataInputStream::readGenericValueWSwap : not enough data", 2},
      {"short from 1 byte", std::string("\x05", 1), 0, 1, "DataInputStream::readGenericValueWSwap : not enough data", 0},
      {"UTF without length", std::string("\x00", 1), 0, 2, "DataInputStream::readUTF() : Read string length error", 0},
      {"UTF longer than the data", std::string("\x00\x05" "ab", 4), 0, 2, "DataInputStream::readUTF(): not enough data", 2},
      {"UTF with negative length", std::string("\xFF\xFE" "abcdef", 8), 0, 2, "DataInputStream::readUTF(): not enough data", 2},
      {"UTF on an empty buffer", std::string(), 0, 2, "DataInputStream::readUTF() : Read string length error", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    DataInputStream in(bytes(c.input));
    // Reads single bytes to move the position before the read that is meant to fail.
    for (int i = 0; i < c.skip; ++i) in.readByte();
    try {
      SString out;
      if (c.read == 0) in.readInt();
      if (c.read == 1) in.readShort();
      if (c.read == 2) in.readUTF(out);
      // This line is reached only when the read did not throw.
      ADD_FAILURE() << "no exception";
    } catch (const DataInputStreamException& e) {
      EXPECT_STREQ(e.getMessage(), c.message);
    }
    EXPECT_EQ(in.getPosition(), c.positionAfter);
  }
}

}  // namespace
