// Tests of GUID texts.
#include "platform/automation/Guid.h"

#include <gtest/gtest.h>

#include <set>

using automation::Guid;

namespace {

// A lowercase, braced text turned into a Guid in a constant expression; the tests below compare
// parsed and generated values against it.
constexpr Guid kLiteral = "{cf509497-c116-430b-b9b5-effc67f84469}";

TEST(GuidTest, ParsesBothFormsAndWritesBracedUppercase) {
  EXPECT_EQ(kLiteral.toString(), "{CF509497-C116-430B-B9B5-EFFC67F84469}");
  EXPECT_EQ(kLiteral.data1, 0xCF509497u);
  EXPECT_EQ(kLiteral.data4[7], 0x69);
  EXPECT_EQ(Guid::parse("CF509497-C116-430B-B9B5-EFFC67F84469"), kLiteral);
  EXPECT_EQ(Guid::parse("{CF509497-C116-430B-B9B5-EFFC67F84469}"), kLiteral);
  // Each text is wrong in exactly one way: empty, empty braces, one digit short, an unclosed
  // brace, parentheses, a missing hyphen with an extra digit, a non-hex digit, or trailing text.
  for (const char* bad : {"", "{}", "CF509497-C116-430B-B9B5-EFFC67F8446", "{CF509497-C116-430B-B9B5-EFFC67F84469",
                          "(CF509497-C116-430B-B9B5-EFFC67F84469)", "CF509497C116-430B-B9B5-EFFC67F844690",
                          "CF509497-C116-430B-B9B5-EFFC67F8446G", "{CF509497-C116-430B-B9B5-EFFC67F84469}x"}) {
    EXPECT_EQ(Guid::parse(bad), std::nullopt) << bad;
  }
  EXPECT_TRUE(Guid().isNull());
}

TEST(GuidTest, NewIdentifiersAreVersionFourAndDistinct) {
  std::set<Guid> seen;
  for (int i = 0; i < 100; ++i) {
    Guid g = Guid::create();
    // The top four bits of data3 carry the version and the top two bits of data4[0] must be 10, as
    // RFC 4122 random identifiers require.
    EXPECT_EQ(g.data3 >> 12, 4);
    EXPECT_EQ(g.data4[0] & 0xC0, 0x80);
    seen.insert(g);
  }
  // The set orders by Guid's operator<, so 100 entries means no duplicates were generated.
  EXPECT_EQ(seen.size(), 100u);
}

}  // namespace
