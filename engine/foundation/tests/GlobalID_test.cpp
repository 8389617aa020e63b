// GlobalID: fresh identifiers, the text form both ways and its errors.
#include "engine/foundation/GlobalID.h"

#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>

#include "engine/foundation/ServText.h"

namespace {

// ToString fills an SString, and its 36-character text holds no zero byte, so copying from GetData
// keeps it whole.
std::string text(const GlobalID& id) {
  SString out;
  id.ToString(out);
  return out.GetData();
}

// Returns the exception's message, or a marker that matches no expected message when SetGuid
// accepts the input.
std::string setGuidError(GlobalID& id, const char* input) {
  try {
    id.SetGuid(input);
  } catch (const GlobalIDException& e) {
    return e.getMessage();
  }
  return "<no exception>";
}

TEST(GlobalID, TextRoundTripIsLowerCase) {
  GlobalID id(0, 0, 0, 0);
  // Upper-case hex is accepted; ToString always gives lower case.
  id.SetGuid("CF509497-C116-430B-B9B5-EFFC67F84469");
  EXPECT_EQ(text(id), "cf509497-c116-430b-b9b5-effc67f84469");
  EXPECT_EQ(id.Data1, 0xCF509497u);
  EXPECT_EQ(id.Data2, 0xC116);
  EXPECT_EQ(id.Data3, 0x430B);
  // Data4 holds the last two groups byte by byte in text order: b9 b5, then ef fc 67 f8 44 69.
  const uint8_t data4[8] = {0xB9, 0xB5, 0xEF, 0xFC, 0x67, 0xF8, 0x44, 0x69};
  EXPECT_EQ(0, std::memcmp(id.Data4, data4, 8));
}

// The in-memory bytes agree with the cooker's own reader of the text.
TEST(GlobalID, BytesMatchParseGuid) {
  const char* input = "01234567-89ab-cdef-0011-223344556677";
  GlobalID id;
  id.SetGuid(input);
  unsigned char fromId[16], parsed[16];
  // GetBytes must give the same 16 bytes as serv_parseGuid reads from the text.
  id.GetBytes(fromId);
  ASSERT_EQ(serv_parseGuid(input, parsed), 0);
  EXPECT_EQ(0, std::memcmp(fromId, parsed, 16));
  EXPECT_EQ(fromId[0], 0x67);  // Data1 little-endian
  // Byte 8 is the first byte of the fourth group "0011", because Data4 is copied in text order.
  EXPECT_EQ(fromId[8], 0x00);
}

TEST(GlobalID, FromWords) {
  // The first word is Data1. The second word splits with its low half as Data2 and its high half
  // as Data3, so 0xAABBCCDD reads ccdd-aabb. The last two words go into Data4 lowest byte first,
  // so 0x04030201 becomes 01 02 03 04.
  GlobalID id(0x11223344u, 0xAABBCCDDu, 0x04030201u, 0x08070605u);
  EXPECT_EQ(text(id), "11223344-ccdd-aabb-0102-030405060708");
  EXPECT_FALSE(id.IsNull());
  EXPECT_TRUE(GlobalID(0, 0, 0, 0).IsNull());
}

TEST(GlobalID, FreshIdentifiersAreRandomVersion4) {
  std::set<std::string> seen;
  for (int i = 0; i < 50; ++i) {
    // Each default-constructed GlobalID gets a new identifier.
    std::string t = text(GlobalID());
    ASSERT_EQ(t.size(), 36u);
    // Index 14 is the first digit of the third group, which must be the version digit 4. Index 19
    // opens the fourth group, whose first digit must be 8, 9, a or b.
    EXPECT_EQ(t[14], '4') << t;
    EXPECT_NE(std::string("89ab").find(t[19]), std::string::npos) << t;
    seen.insert(t);
  }
  // Fifty distinct texts show that no two fresh identifiers collided.
  EXPECT_EQ(seen.size(), 50u);
}

TEST(GlobalID, SetGuidErrorsLeaveTheValue) {
  const std::string format = " does not have expected format\n";
  const std::string prefix = "GlobalID::SetGuid() - ";
  // A wrong length or misplaced dash gives the format message, which quotes the input. A non-hex
  // character such as 'g' or '{' and a missing dash each have their own message.
  struct Case {
    const char* input;
    std::string message;
  } cases[] = {
      {"0123456-789ab-cdef-0011-223344556677", prefix + "0123456-789ab-cdef-0011-223344556677" + format},
      {"01234567-89ab-cdef-0011-22334455667", prefix + "01234567-89ab-cdef-0011-22334455667" + format},
      {"01234567-89ab-cdef-0011-2233445566778", prefix + "01234567-89ab-cdef-0011-2233445566778" + format},
      {"01234567-89ab-cdef-0011-22334455-677", prefix + "01234567-89ab-cdef-0011-22334455-677" + format},
      {"01234567-89ab-cdef-0g11-223344556677", prefix + "expected alphanumberic values\n"},
      {"{1234567-89ab-cdef-0011-223344556677", prefix + "expected alphanumberic values\n"},
      {"0123456789abcdef00112233445566778899", prefix + "no '-' in GlobalID\n"},
      {"01234567-89ab-cdef-00112233445566778", prefix + "no '-' in GlobalID\n"},
  };
  GlobalID id;
  // A known value is set first, so each failing call can be shown to leave it unchanged.
  id.SetGuid("aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee");
  for (const Case& c : cases) {
    EXPECT_EQ(setGuidError(id, c.input), c.message) << c.input;
    EXPECT_EQ(text(id), "aaaaaaaa-bbbb-cccc-dddd-eeeeeeeeeeee") << c.input;
  }
  // Empty text is not an error: it sets the identifier to all zeros.
  id.SetGuid("");
  EXPECT_TRUE(id.IsNull());
  EXPECT_EQ(text(id), "00000000-0000-0000-0000-000000000000");
}

TEST(GlobalID, LongTextMessageIsCut) {
  GlobalID id;
  std::string message = setGuidError(id, std::string(300, 'x').c_str());
  // kSize is the size of the message buffer. One byte goes to the terminator, so a 300-character
  // input yields a message of kSize - 1 characters.
  EXPECT_EQ(message.size(), static_cast<size_t>(GlobalIDException::kSize - 1));
}

TEST(GlobalID, HexHelpers) {
  // char2hex joins a high digit and a low digit into one byte, taking either case.
  EXPECT_EQ(GlobalID::char2hex('a', 'F'), 0xAF);
  EXPECT_EQ(GlobalID::char2hex('0', '9'), 0x09);
  try {
    GlobalID::char2hex('z', '0');
    ADD_FAILURE();
  } catch (const GlobalIDException& e) {
    EXPECT_STREQ(e.getMessage(), "GlobalID::char2hex() - invalid hex value z\n");
  }
  char high = 0, low = 0;
  // hex2char splits a byte into two lower-case digits, high digit first.
  GlobalID::hex2char(0xB7, high, low);
  EXPECT_EQ(high, 'b');
  EXPECT_EQ(low, '7');
}

}  // namespace
