// The embedded key tables: shape of every entry and the index range.
#include "engine/crypto/KeyTables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>

namespace {

using Accessor = const char* (*)(int);

// Pairs a label for SCOPED_TRACE with the accessor, so one loop checks all three tables.
struct Table {
  const char* name;
  Accessor get;
};

const Table kTables[] = {{"pwdBlock", keytable_pwdBlock},
                         {"sectorFile", keytable_sectorFile},
                         {"package", keytable_package}};

// Every entry must be 64 hex digits. Both letter cases must appear somewhere in each table, and
// all 1024 entries must differ.
TEST(KeyTables, EveryEntryIsSixtyFourHexDigitsInMixedCase) {
  for (const auto& t : kTables) {
    SCOPED_TRACE(t.name);
    bool lower = false, upper = false;
    std::set<std::string> distinct;
    for (int i = 0; i < kKeyTableEntries; ++i) {
      const char* e = t.get(i);
      ASSERT_NE(e, nullptr);
      ASSERT_EQ(std::strlen(e), 64u) << i;
      for (int k = 0; k < 64; ++k) {
        // The cast to unsigned char keeps isxdigit defined for any char value.
        ASSERT_TRUE(std::isxdigit(static_cast<unsigned char>(e[k]))) << i;
        lower |= (e[k] >= 'a' && e[k] <= 'f');
        upper |= (e[k] >= 'A' && e[k] <= 'F');
      }
      distinct.insert(e);
    }
    EXPECT_TRUE(lower && upper);
    EXPECT_EQ(distinct.size(), 1024u);
    // Entries lie 65 bytes apart, NUL-terminated.
    EXPECT_EQ(t.get(1) - t.get(0), 65);
  }
  EXPECT_STRNE(keytable_pwdBlock(0), keytable_sectorFile(0));
  EXPECT_STRNE(keytable_sectorFile(0), keytable_package(0));
}

// Out-of-range indexes, down to the smallest int, give null. 1023 is the last index that gives an
// entry.
TEST(KeyTables, IndexesOutsideTheTableGiveNull) {
  for (const auto& t : kTables) {
    EXPECT_EQ(t.get(-1), nullptr);
    EXPECT_EQ(t.get(1024), nullptr);
    EXPECT_EQ(t.get(-2147483647 - 1), nullptr);
    EXPECT_NE(t.get(1023), nullptr);
  }
}

}  // namespace
