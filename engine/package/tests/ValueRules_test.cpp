// Tests of the password, recipient-ID and version rules.
#include "engine/package/ValueRules.h"

#include <gtest/gtest.h>

TEST(ValueRulesTest, PasswordRule) {
  struct Case {
    const char* password;
    bool valid;
  } cases[] = {
      {"Abcdef1!", true},        {"Abcde1!", false},        // 8 passes, 7 fails
      {"Abcdefgh1!xy", true},    {"Abcdefgh1!xyz", false},  // 12 passes, 13 fails
      {"1Abcdef!", false},       {"!Abcdef1", false},       // must start with a letter
      {"Abcdefgh!", false},      {"Abcdefg1", false},       // no digit / no symbol
      {"abcdef1!", false},       {"ABCDEF1!", false},       // no upper / no lower
      {"Abc def1", true},        {"Abcdef1~", true},        // space and ~ are symbols
      {"Abcdef1\x7f", false},    {"Abcdef1\xe9", false},    // neither is printable
      {"Ab1!Ab1!", false},       {"Ab1!Ab1!Ab1!", false},   // period 4
      {"Ab1!cAb1!c", false},     {"Ab1!cdAb1!cd", false},   // periods 5 and 6
      {"Ab1!Ab1!Ab", true},      // no period of 2..5 dividing 10 repeats it
      {"zZ9#zZ9#zZ9", true},     // 11: no divisor period
  };
  for (const Case& c : cases) EXPECT_EQ(isValidPassword(SString(c.password)), c.valid) << c.password;
}

TEST(ValueRulesTest, RecipientIdRule) {
  struct Case {
    const char* id;
    bool valid;
  } cases[] = {
      {"0f8fad5b-d9cb-469f-a165-70867728950e", true},
      {"0F8FAD5B-D9CB-469F-A165-70867728950E", true},
      {"0f8fad5b-d9cb-469f-a165-70867728950", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950e1", false},
      {"0f8fad5bd-9cb-469f-a165-70867728950e", false},
      {"0f8fad5b-d9cb-469f-a165-70867728950g", false},
      {"0f8fad5b0d9cb0469f0a165070867728950e", false},
      {"xyz", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidRecipientId(SString(c.id)), c.valid) << c.id;
}

TEST(ValueRulesTest, VersionRule) {
  struct Case {
    const char* version;
    bool valid;
  } cases[] = {
      {"2.8.7.3", true},   {"3.2.4.4", true},    {"2.6.0.0", true},  {"3.2.4.5", false},
      {"2.5.9.9", false},  {"3.2.4", false},     {"2.8.7.3.1", false}, {"a.b.c.d", false},
      {"3.0.0.0", true},   {"2.6.0.0x", false},  {"10.0.0.0", false},
  };
  for (const Case& c : cases) EXPECT_EQ(isValidVersion(SString(c.version)), c.valid) << c.version;
}
