// Tests of the registry helper's shared routines where the public members
// cannot reach: a value of a kind the set routine does not store, and the
// decoding of stored data that is malformed.
#include "reghelper/VBRegistryModule.h"

#include <gtest/gtest.h>

#include "platform/automation/AutomationError.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/tests/support/TempRegistry.h"

namespace hxl {
namespace {

using automation::Variant;

TEST(VBRegistryModuleTest, UnsupportedKindsRaise1001AndWriteNothing) {
  testsupport::TempRegistry registry;
  plat::RegKey key;
  ASSERT_EQ(key.create(plat::HKEY_CURRENT_USER, "Software\\T"), plat::ERROR_SUCCESS);
  for (const Variant& value : {Variant(1.5), Variant(true), Variant::null(), Variant()}) {
    try {
      setRegistryValue(plat::HKEY_CURRENT_USER, "Software\\T", "V", value);
      ADD_FAILURE() << value.describe() << " was stored";
    } catch (const automation::AutomationError& e) {
      EXPECT_EQ(e.number(), 1001);
      EXPECT_EQ(e.description(), "Unsupported value type");
    }
  }
  std::vector<std::string> names;
  ASSERT_EQ(key.valueNames(&names), plat::ERROR_SUCCESS);
  EXPECT_TRUE(names.empty());
  // A key that cannot be opened answers before the kind is looked at.
  EXPECT_EQ(setRegistryValue(plat::HKEY_CURRENT_USER, "Software\\None", "V", Variant(1.5)),
            plat::ERROR_FILE_NOT_FOUND);
}

TEST(VBRegistryModuleTest, MalformedDataDecodesWithinItsBytes) {
  const std::uint8_t bytes[] = {'a', 0, 'b', 0, 0, 0};
  struct Case {
    plat::DWORD type;
    std::size_t size;
    Variant value;
  } cases[] = {
      {plat::REG_MULTI_SZ, 6, Variant(std::string("a\0b\0", 4))},  // only the last two go
      {plat::REG_MULTI_SZ, 3, Variant(std::string("a\0b", 3))},    // no terminators at all
      {plat::REG_MULTI_SZ, 1, Variant("a")},
      {plat::REG_MULTI_SZ, 0, Variant("")},
      {plat::REG_SZ, 1, Variant("a")},                                // no terminator
      {plat::REG_SZ, 0, Variant("")},
      {plat::REG_DWORD, 6, Variant()},
      {plat::REG_DWORD, 4, Variant(0x0062'0061)},
      {plat::REG_BINARY, 0, Variant(automation::Bytes())},
      {plat::REG_NONE, 6, Variant()},
      {plat::REG_LINK, 6, Variant()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(valueFromData(c.type, bytes, c.size), c.value) << c.type << "/" << c.size;
  }
  EXPECT_EQ(valueFromData(plat::REG_BINARY, nullptr, 0), Variant(automation::Bytes()));
  EXPECT_EQ(valueFromData(plat::REG_MULTI_SZ, nullptr, 0), Variant(""));
}

}  // namespace
}  // namespace hxl
