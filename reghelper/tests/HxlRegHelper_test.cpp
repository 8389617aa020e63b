// Tests of HxlRegHelp.HxlRegHelper, created by ProgID from the registered
// library: the root handles, values written and read back by kind (long
// texts through the second query), the setters on a missing key, the
// getters' nSuccess, conversion errors, and the deleters' result codes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/automation/Automation.h"
#include "platform/registry/RegKey.h"
#include "reghelper/tests/support/RegisteredRegHelp.h"

namespace {

using automation::AutomationError;
using automation::Ref;
using automation::Variant;
using plat::RegKey;

// The HKEY_CURRENT_USER handle as a signed 32-bit number, the same form in which the helper's
// rh... root properties answer it (as I4). Every call in these tests uses it as the root.
constexpr std::int32_t kHKCU = static_cast<std::int32_t>(0x80000001u);
const char kKey[] = "Software\\Corvane\\Test";

class HxlRegHelperTest : public testsupport::RegisteredRegHelp {
 protected:
  void SetUp() override {
    RegisteredRegHelp::SetUp();
    // The base SetUp has registered the library in the temporary registry first, so that the
    // ProgID can be resolved here.
    helper = automation::CreateObject("HxlRegHelp.HxlRegHelper");
  }
  void TearDown() override {
    // The helper is released before the base TearDown calls FreeUnusedLibraries. A live helper
    // object keeps the library loaded.
    helper = nullptr;
    RegisteredRegHelp::TearDown();
  }

  // Calls a getter; answers the result and sets |success| to nSuccess.
  Variant get(const char* getter, const std::string& key, const std::string& value,
              Variant* success) {
    // The fourth argument is passed by reference, so the value the getter writes into nSuccess
    // reaches *success.
    std::vector<Variant> args{kHKCU, key, value, Variant::byRef(*success)};
    return helper->callWith(getter, args);
  }
  // The key is created through the helper itself. When the ASSERT fails, it returns only from this
  // function; the test goes on.
  void makeKey() { ASSERT_TRUE(helper->call("RegistryCreateKey", kKey, kHKCU).toBool()); }
  // Writes raw data of any registry type directly, without the helper. This lets the getters be
  // tried on kinds their setters never write.
  void store(const std::string& name, plat::DWORD type, const plat::RegBytes& data) {
    RegKey key;
    ASSERT_EQ(key.create(plat::HKEY_CURRENT_USER, kKey), plat::ERROR_SUCCESS);
    ASSERT_EQ(key.setValue(name, type, data), plat::ERROR_SUCCESS);
  }
  // Uses EXPECT because gtest ASSERT macros can only be used in functions returning void. On
  // failure, REG_NONE is returned.
  plat::DWORD storedType(const std::string& name, plat::RegBytes* data) {
    RegKey key;
    plat::DWORD type = plat::REG_NONE;
    EXPECT_EQ(key.open(plat::HKEY_CURRENT_USER, kKey), plat::ERROR_SUCCESS);
    EXPECT_EQ(key.queryValue(name, &type, data), plat::ERROR_SUCCESS);
    return type;
  }

  Ref<automation::Object> helper;
};

TEST_F(HxlRegHelperTest, RootHandlesAreThePredefinedKeys) {
  struct Case {
    const char* name;
    std::uint32_t value;
  } cases[] = {{"rhHKEY_CLASSES_ROOT", 0x80000000u},     {"rhHKEY_CURRENT_USER", 0x80000001u},
               {"rhHKEY_LOCAL_MACHINE", 0x80000002u},    {"rhHKEY_USERS", 0x80000003u},
               {"rhHKEY_PERFORMANCE_DATA", 0x80000004u}, {"rhHKEY_CURRENT_CONFIG", 0x80000005u},
               {"rhHKEY_DYN_DATA", 0x80000006u}};
  for (const Case& c : cases) {
    Variant v = helper->get(c.name);
    EXPECT_EQ(v.type(), automation::VarType::I4) << c.name;
    EXPECT_EQ(static_cast<std::uint32_t>(v.toInt32()), c.value) << c.name;
    // Each root handle is read-only, so putting it raises AutomationError.
    EXPECT_THROW(helper->put(c.name, 1), AutomationError) << c.name << " is read-only";
  }
}

TEST_F(HxlRegHelperTest, MembersAreDeclaredInOrder) {
  const char* names[] = {"rhHKEY_CURRENT_USER", "rhHKEY_CURRENT_CONFIG", "rhHKEY_USERS",
                         "rhHKEY_CLASSES_ROOT", "rhHKEY_DYN_DATA", "rhHKEY_LOCAL_MACHINE",
                         "rhHKEY_PERFORMANCE_DATA", "SetRegistryValueInt", "SetRegistryValueLong",
                         "SetRegistryValueString", "GetRegistryValueInt", "GetRegistryValueLong",
                         "GetRegistryValueString", "RegistryCreateKey", "RegistryDeleteKeyRecurse",
                         "RegistryDeleteKeyValue"};
  const auto& members = helper->typeInfo().members();
  ASSERT_EQ(members.size(), std::size(names));
  // Dispatch ids run from 1 to 16 in declaration order. The root handles come in this listed
  // order, which is not the order of their values.
  for (std::size_t i = 0; i < members.size(); ++i) {
    EXPECT_EQ(members[i].name, names[i]);
    EXPECT_EQ(members[i].id, static_cast<automation::DispId>(i + 1));
  }
}

TEST_F(HxlRegHelperTest, ValuesAreStoredByKindAndReadBack) {
  makeKey();
  // The Int -2 is stored sign-extended as a 32-bit REG_DWORD, 0xFFFFFFFE, which is FE FF FF FF in
  // little-endian bytes.
  EXPECT_EQ(helper->call("SetRegistryValueInt", kHKCU, kKey, "Int", std::int16_t{-2}).toInt32(), 1);
  EXPECT_EQ(helper->call("SetRegistryValueLong", kHKCU, kKey, "Long", 70000).toInt32(), 1);
  EXPECT_EQ(helper->call("SetRegistryValueString", kHKCU, kKey, "Text", "ümlaut").toInt32(), 1);
  // The empty name writes the key's default value.
  EXPECT_EQ(helper->call("SetRegistryValueString", kHKCU, kKey, "", "default").toInt32(), 1);

  plat::RegBytes data;
  EXPECT_EQ(storedType("Int", &data), plat::REG_DWORD);
  EXPECT_EQ(data, (plat::RegBytes{0xFE, 0xFF, 0xFF, 0xFF}));
  EXPECT_EQ(storedType("Long", &data), plat::REG_DWORD);
  EXPECT_EQ(data, plat::encodeRegDword(70000));
  EXPECT_EQ(storedType("Text", &data), plat::REG_SZ);
  EXPECT_EQ(data, plat::encodeRegString("ümlaut"));

  // Starts at 7 so the check below shows that the getter overwrote it with 1.
  Variant ok(std::int16_t{7});
  EXPECT_EQ(get("GetRegistryValueInt", kKey, "Int", &ok), Variant(std::int16_t{-2}));
  EXPECT_EQ(ok, Variant(std::int16_t{1}));
  EXPECT_EQ(get("GetRegistryValueLong", kKey, "Long", &ok), Variant(70000));
  EXPECT_EQ(get("GetRegistryValueString", kKey, "Text", &ok), Variant("ümlaut"));
  EXPECT_EQ(get("GetRegistryValueString", kKey, "", &ok), Variant("default"));
  // The string getter reads a REG_DWORD as its decimal text.
  EXPECT_EQ(get("GetRegistryValueString", kKey, "Long", &ok), Variant("70000"));
  EXPECT_EQ(ok, Variant(std::int16_t{1}));
}

TEST_F(HxlRegHelperTest, LongTextsAreReadWholeThroughTheSecondQuery) {
  makeKey();
  // The lengths fall on both sides of 1024 and reach 1 MiB. The final 'E' shows that the tail is
  // read and not cut off.
  for (std::size_t length : {0u, 1u, 1023u, 1024u, 5000u, 1u << 20}) {
    std::string text(length, 'x');
    if (length > 0) text.back() = 'E';
    ASSERT_EQ(helper->call("SetRegistryValueString", kHKCU, kKey, "Long", text).toInt32(), 1);
    Variant ok;
    EXPECT_EQ(get("GetRegistryValueString", kKey, "Long", &ok).toString(), text) << length;
    EXPECT_EQ(ok.toInt32(), 1) << length;
  }
}

TEST_F(HxlRegHelperTest, SettersOnAMissingKeyWriteNothingAndCreateNothing) {
  const char* missing = "Software\\Corvane\\Missing";
  // A setter never creates the key. Failure answers 0, and the string setter answers it as an
  // Int16.
  EXPECT_EQ(helper->call("SetRegistryValueString", kHKCU, missing, "V", "x"), Variant(std::int16_t{0}));
  EXPECT_EQ(helper->call("SetRegistryValueInt", kHKCU, missing, "V", std::int16_t{1}).toInt32(), 0);
  EXPECT_EQ(helper->call("SetRegistryValueLong", kHKCU, missing, "V", 1).toInt32(), 0);
  RegKey key;
  EXPECT_EQ(key.open(plat::HKEY_CURRENT_USER, missing), plat::ERROR_FILE_NOT_FOUND);

  ASSERT_TRUE(helper->call("RegistryCreateKey", missing, kHKCU).toBool());
  EXPECT_EQ(helper->call("SetRegistryValueString", kHKCU, missing, "V", "x").toInt32(), 1);
  // Creating a key that already exists still answers true.
  EXPECT_TRUE(helper->call("RegistryCreateKey", missing, kHKCU).toBool()) << "exists already";
}

TEST_F(HxlRegHelperTest, MissingValuesAnswerNothingWithZeroSuccess) {
  makeKey();
  for (const char* key : {kKey, "Software\\Corvane\\Missing"}) {
    // ok is reset to 1 before each getter, so a 0 proves the getter wrote it. Both a missing value
    // in an existing key and a missing key are tried.
    Variant ok(std::int16_t{1});
    EXPECT_EQ(get("GetRegistryValueInt", key, "None", &ok), Variant(std::int16_t{0}));
    EXPECT_EQ(ok, Variant(std::int16_t{0}));
    ok = std::int16_t{1};
    EXPECT_EQ(get("GetRegistryValueLong", key, "None", &ok), Variant(0));
    EXPECT_EQ(ok.toInt32(), 0);
    ok = std::int16_t{1};
    EXPECT_EQ(get("GetRegistryValueString", key, "None", &ok), Variant(""));
    EXPECT_EQ(ok.toInt32(), 0);
  }
}

TEST_F(HxlRegHelperTest, StoredKindsReadAsTheHelperDefinesThem) {
  // Written with store because the setters only ever write REG_DWORD and REG_SZ.
  store("Expand", plat::REG_EXPAND_SZ, plat::encodeRegString("%HOME%\\x"));
  store("Multi", plat::REG_MULTI_SZ, plat::encodeRegMultiString({"a", "bc"}));
  store("Binary", plat::REG_BINARY, {'h', 'i', 0, '!'});
  store("Empty", plat::REG_SZ, {});
  store("Qword", plat::REG_QWORD, plat::encodeRegQword(5));
  store("BigEndian", plat::REG_DWORD_BIG_ENDIAN, {0, 0, 0, 5});
  store("ShortDword", plat::REG_DWORD, {5, 0});
  store("Number", plat::REG_SZ, plat::encodeRegString("12"));

  struct Case {
    const char* getter;
    const char* name;
    Variant result;
    int success;
  } cases[] = {
      {"GetRegistryValueString", "Expand", Variant("%HOME%\\x"), 1},
      {"GetRegistryValueString", "Multi", Variant(std::string("a\0bc", 4)), 1},
      {"GetRegistryValueString", "Binary", Variant(std::string("hi\0!", 4)), 1},
      {"GetRegistryValueString", "Empty", Variant(""), 1},
      {"GetRegistryValueLong", "Qword", Variant(0), 0},
      {"GetRegistryValueLong", "BigEndian", Variant(0), 0},
      {"GetRegistryValueLong", "ShortDword", Variant(0), 0},
      {"GetRegistryValueInt", "Number", Variant(std::int16_t{12}), 1},
  };
  for (const Case& c : cases) {
    // Starts at -1, so both a 0 and a 1 show as written by the getter.
    Variant ok(std::int16_t{-1});
    EXPECT_EQ(get(c.getter, kKey, c.name, &ok), c.result) << c.name;
    EXPECT_EQ(ok.toInt32(), c.success) << c.name;
  }
}

TEST_F(HxlRegHelperTest, AValueTheGetterCannotConvertIsAnErrorAndLeavesSuccessAlone) {
  makeKey();
  ASSERT_EQ(helper->call("SetRegistryValueString", kHKCU, kKey, "Word", "abc").toInt32(), 1);
  ASSERT_EQ(helper->call("SetRegistryValueLong", kHKCU, kKey, "Big", 70000).toInt32(), 1);
  struct Case {
    const char* getter;
    const char* name;
    // The VB error numbers expected are 13, type mismatch, for "abc" read as a number, and 6,
    // overflow, for 70000 read as an Int, whose range is -32768 to 32767.
    int number;
  } cases[] = {{"GetRegistryValueInt", "Word", 13},
               {"GetRegistryValueLong", "Word", 13},
               {"GetRegistryValueInt", "Big", 6}};
  for (const Case& c : cases) {
    Variant ok(std::int16_t{5});
    try {
      get(c.getter, kKey, c.name, &ok);
      ADD_FAILURE() << c.getter << " " << c.name << " converted";
    } catch (const AutomationError& e) {
      EXPECT_EQ(e.number(), c.number) << c.name;
    }
    // nSuccess keeps its 5 because the error is raised before the getter writes it.
    EXPECT_EQ(ok, Variant(std::int16_t{5})) << c.name;
  }
}

TEST_F(HxlRegHelperTest, DeletersAnswerTheRegistryResult) {
  makeKey();
  ASSERT_TRUE(helper->call("RegistryCreateKey", std::string(kKey) + "\\Sub\\Deeper", kHKCU).toBool());
  ASSERT_EQ(helper->call("SetRegistryValueString", kHKCU, kKey, "V", "x").toInt32(), 1);

  EXPECT_EQ(helper->call("RegistryDeleteKeyValue", kHKCU, kKey, "V").toInt32(), plat::ERROR_SUCCESS);
  EXPECT_EQ(helper->call("RegistryDeleteKeyValue", kHKCU, kKey, "V").toInt32(),
            plat::ERROR_FILE_NOT_FOUND);
  // A key that cannot be opened answers -1 rather than a registry error code.
  EXPECT_EQ(helper->call("RegistryDeleteKeyValue", kHKCU, "Software\\Missing", "V").toInt32(), -1);

  // Deletes kKey with its subkeys Sub and Deeper. The second call finds nothing and answers
  // ERROR_FILE_NOT_FOUND.
  EXPECT_EQ(helper->call("RegistryDeleteKeyRecurse", kHKCU, kKey).toInt32(), plat::ERROR_SUCCESS);
  RegKey key;
  EXPECT_EQ(key.open(plat::HKEY_CURRENT_USER, kKey), plat::ERROR_FILE_NOT_FOUND);
  EXPECT_EQ(helper->call("RegistryDeleteKeyRecurse", kHKCU, kKey).toInt32(),
            plat::ERROR_FILE_NOT_FOUND);
}

TEST_F(HxlRegHelperTest, RecursiveDeletionOfNoNameLeavesTheRootAlone) {
  makeKey();
  // An empty key name answers ERROR_BAD_PATHNAME. The check below that kKey still opens shows
  // HKEY_CURRENT_USER was not emptied.
  EXPECT_EQ(helper->call("RegistryDeleteKeyRecurse", kHKCU, "").toInt32(), plat::ERROR_BAD_PATHNAME);
  RegKey key;
  EXPECT_EQ(key.open(plat::HKEY_CURRENT_USER, kKey), plat::ERROR_SUCCESS);
}

}  // namespace
