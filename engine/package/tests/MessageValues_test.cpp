// Tests of the package-name placeholders and the message-value rules.
#include "engine/package/MessageValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {
// Applies the path placeholder before the name placeholder on the same string, so each expected
// text reflects that order.
std::string withPlaceholders(const char* packageFile, const char* inputFile) {
  SString file(packageFile);
  replaceInputFilePath(file, SString(inputFile));
  replaceInputFileName(file, SString(inputFile));
  return file.GetData();
}
}  // namespace

// The rows show that both placeholders read only the input before the first ';'. The path is
// everything up to the last '\\' or '/', and the name drops only the last extension, so
// "c:\\docs\\report.final.doc" gives "c:\\docs" and "report.final". A separator or dot at position
// 0 counts as neither. Only the first occurrence is replaced, and case must match.
TEST(MessageValuesTest, PlaceholdersTakeTheFirstInputFile) {
  struct Case {
    const char* packageFile;
    const char* inputFile;
    const char* expected;
  } cases[] = {
      {"$INPUTFILEPATH\\$INPUTFILE.out", "c:\\docs\\report.final.doc;c:\\other\\x.txt",
       "c:\\docs\\report.final.out"},
      {"$INPUTFILE.pkg", "report.doc", "report.pkg"},
      {"$INPUTFILEPATH\\x", "report.doc", "\\x"},
      {"$INPUTFILE.qlx", "c:\\data.old\\notes", "notes.qlx"},
      {"$INPUTFILE-$INPUTFILE.qlx", "a.txt", "a-$INPUTFILE.qlx"},  // first one only
      {"$INPUTFILEPATH/$INPUTFILE.qlx", "/srv/in/a.b.c", "/srv/in/a.b.qlx"},
      {"$INPUTFILEPATH|$INPUTFILE", "\\a.txt", "|a"},     // a leading separator is no folder
      {"$INPUTFILE.qlx", ".profile", ".profile.qlx"},     // a leading dot is no extension
      {"$INPUTFILE.qlx", "c:\\dir\\", ".qlx"},
      {"$INPUTFILEPATH\\$INPUTFILE.qlx", "", "\\.qlx"},
      {"out.qlx", "c:\\a.txt", "out.qlx"},
      {"$inputfile.qlx", "a.txt", "$inputfile.qlx"},  // case-sensitive
  };
  // The streamed pair names the failing row, since the loop reports no index.
  for (const Case& c : cases) {
    EXPECT_EQ(withPlaceholders(c.packageFile, c.inputFile), c.expected)
        << c.packageFile << " / " << c.inputFile;
  }
}

// Per the table, the item is trimmed, the attribute before the first '=' is lowercased, and
// everything after that '=' is the value, so "domain=a=b" keeps "a=b". "phone" is rewritten yet
// fails. An item with no '=' or an empty attribute is left untouched.
TEST(MessageValuesTest, ValuePairRule) {
  struct Case {
    const char* item;
    bool passes;
    const char* rewritten;
    bool valueEmpty;
  } cases[] = {
      {" Name = Ann ", true, "name=Ann", false},
      {"EMAIL=\tann@x \r\n", true, "email=ann@x", false},
      {"ruid=", true, "ruid=", true},
      {"domain=a=b", true, "domain=a=b", false},
      {"phone=123", false, "phone=123", false},  // rewritten all the same
      {"", false, "", true},
      {"name", false, "name", true},
      {" =x", false, " =x", true},  // empty attribute: untouched
  };
  for (const Case& c : cases) {
    SString item(c.item);
    // The flag starts true so a pass reporting a non-empty value must have cleared it. On failure
    // the flag is not checked.
    bool valueEmpty = true;
    EXPECT_EQ(checkValuePair(item, &valueEmpty), c.passes) << c.item;
    EXPECT_STREQ(item.GetData(), c.rewritten) << c.item;
    if (c.passes) {
      EXPECT_EQ(valueEmpty, c.valueEmpty) << c.item;
    }
  }
}

// From-User values are '|'-separated pairs, and To-Users values also allow ',' inside a '|' group.
// Each pair goes through the pair rule. Blank ',' items are dropped, but an empty '|' item fails.
// When every value is empty the setting becomes "".
TEST(MessageValuesTest, FromUserAndToUsersRules) {
  struct Case {
    bool toUsers;
    const char* value;
    bool passes;
    const char* result;  // the setting after the rule, or the reason
  } cases[] = {
      {false, " Name = Ann | EMAIL=ann ", true, "name=Ann|email=ann"},
      {false, "name=|email=", true, ""},
      {false, "", true, ""},
      {false, "name=a||email=b", false, " is not a value pair for the 'From User' value"},
      {false, "name=a|Phone=123", false,
       "phone=123 is not a value pair for the 'From User' value"},
      {true, "name=A,   ,login=b|host=", true, "name=A,login=b|host="},
      {true, "name=,login=", true, ""},
      {true, " host = h | ruid = 1 , email=e", true, "host=h|ruid=1,email=e"},
      {true, "name=A,fax=1", false, "fax=1 is not a value pair for the 'To Users' value"},
  };
  for (const Case& c : cases) {
    // The reason is checked only for failing rows. For a passing row the rewritten value is the
    // result.
    SString value(c.value), reason;
    const bool passed = c.toUsers ? checkToUsers(value, reason) : checkFromUser(value, reason);
    EXPECT_EQ(passed, c.passes) << c.value;
    if (c.passes) {
      EXPECT_STREQ(value.GetData(), c.result) << c.value;
    } else {
      EXPECT_STREQ(reason.GetData(), c.result) << c.value;
      EXPECT_STREQ(value.GetData(), c.value) << "a failing rule leaves the setting";
    }
  }
}

// A body longer than 4096 is cut to 4095, and a subject longer than 256 is cut to 255. So 4096
// stays whole while 4097 loses two bytes. Each length here returns true.
TEST(MessageValuesTest, BodyAndSubjectAreCut) {
  struct Case {
    bool body;
    int length;
    int expected;
  } cases[] = {{true, 4096, 4096}, {true, 4097, 4095}, {true, 0, 0},
               {false, 256, 256},  {false, 257, 255},  {false, 9000, 255}};
  for (const Case& c : cases) {
    // Builds c.length bytes of 'b'; a length of 0 gives an empty value.
    SString value(std::string(static_cast<size_t>(c.length), 'b').c_str());
    EXPECT_TRUE(c.body ? checkBody(value) : checkSubject(value));
    EXPECT_EQ(value.GetLength(), c.expected) << (c.body ? "body " : "subject ") << c.length;
  }
}
