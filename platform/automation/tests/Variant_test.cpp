// Tests of the Variant conversions by the automation rules.
#include "platform/automation/Variant.h"

#include <gtest/gtest.h>

#include <functional>

#include "platform/automation/AutomationError.h"

using namespace automation;

namespace {

// Runs f and answers the number of the AutomationError it throws, or 0 when it throws nothing; any
// other exception propagates to the test.
int errorNumber(const std::function<void()>& f) {
  try {
    f();
  } catch (const AutomationError& e) {
    return e.number();
  }
  return 0;
}

TEST(VariantTest, KindsAndExactEquality) {
  EXPECT_EQ(Variant().type(), VarType::Empty);
  EXPECT_EQ(Variant::null().type(), VarType::Null);
  EXPECT_EQ(Variant(true).type(), VarType::Bool);
  EXPECT_EQ(Variant(std::int16_t{1}).type(), VarType::I2);
  EXPECT_EQ(Variant(1).type(), VarType::I4);
  EXPECT_EQ(Variant(1.0).type(), VarType::R8);
  EXPECT_EQ(Variant(Date(1.0)).type(), VarType::Date);
  EXPECT_EQ(Variant("x").type(), VarType::String);
  EXPECT_EQ(Variant::nothing().type(), VarType::Object);
  EXPECT_EQ(Variant::error(DISP_E_PARAMNOTFOUND).type(), VarType::Error);
  EXPECT_EQ(Variant(Bytes{1}).type(), VarType::Bytes);
  // Equality compares the kind as well as the value: 1 as I4 differs from 1 as I2, and an empty
  // string differs from a null string.
  EXPECT_NE(Variant(1), Variant(std::int16_t{1}));
  EXPECT_NE(Variant(""), Variant::nullString());
  EXPECT_TRUE(Variant(static_cast<const char*>(nullptr)).isNullString());
}

// The cases show these rules. Empty becomes 0, "" or false. True is -1 as an integer. Text reads
// as bool when it is a trimmed, case-insensitive "true" or a number, with nonzero meaning true.
// Doubles round half to even (2.5→2, 3.5→4, -2.5→-2). "&H" and "&O" read hex and octal, and
// &HFFFFFFFF wraps to -1. Numbers print with 15 significant digits, in exponent form for 1e16 and
// 1e-05. A date with no time prints only the date, and one on day 0 prints only the time.
TEST(VariantTest, ConversionsFollowTheAutomationRules) {
  struct Case {
    Variant in;
    VarType to;
    Variant out;
  } cases[] = {
      {Variant(), VarType::I4, Variant(0)},
      {Variant(), VarType::String, Variant("")},
      {Variant(), VarType::Bool, Variant(false)},
      {Variant(true), VarType::I4, Variant(-1)},
      {Variant(true), VarType::String, Variant("True")},
      {Variant(false), VarType::String, Variant("False")},
      {Variant(" tRUE "), VarType::Bool, Variant(true)},
      {Variant("0"), VarType::Bool, Variant(false)},
      {Variant("-2.5"), VarType::Bool, Variant(true)},
      {Variant(2.5), VarType::I4, Variant(2)},
      {Variant(3.5), VarType::I4, Variant(4)},
      {Variant(-2.5), VarType::I2, Variant(std::int16_t{-2})},
      {Variant(" 1,234.5e1 "), VarType::R8, Variant(12345.0)},
      {Variant("&HFF"), VarType::I4, Variant(255)},
      {Variant("&HFFFFFFFF"), VarType::I4, Variant(-1)},
      {Variant("&O17"), VarType::I2, Variant(std::int16_t{15})},
      {Variant(0.1), VarType::String, Variant("0.1")},
      {Variant(1.0 / 3), VarType::String, Variant("0.333333333333333")},
      {Variant(1e16), VarType::String, Variant("1E+16")},
      {Variant(123456789012345.0), VarType::String, Variant("123456789012345")},
      {Variant(0.00001), VarType::String, Variant("1E-05")},
      {Variant(-0.0), VarType::String, Variant("0")},
      {Variant(std::int16_t{-7}), VarType::String, Variant("-7")},
      {Variant(Date(38748.896006944445)), VarType::String, Variant("1/31/2006 9:30:15 PM")},
      {Variant(Date(38748.0)), VarType::String, Variant("1/31/2006")},
      {Variant(Date(0.5)), VarType::String, Variant("12:00:00 PM")},
      {Variant(Date(0.0)), VarType::String, Variant("12:00:00 AM")},
      {Variant("2006-01-31"), VarType::Date, Variant(Date(38748.0))},
      {Variant(38748), VarType::Date, Variant(Date(38748.0))},
      {Variant(Date(1.75)), VarType::R8, Variant(1.75)},
      {Variant(Date(1.75)), VarType::I4, Variant(2)},
      {Variant::nullString(), VarType::String, Variant::nullString()},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.in.changeType(c.to), c.out) << c.in.describe() << " -> " << varTypeName(c.to);
  }
}

// 13 comes from texts and kinds that don't convert, including &H1FFFFFFFF, which is too wide for
// I4. 6 comes from values outside the target's range (40000 as I2, 3e9 as I4, 1e7 days as a Date).
// Null gives 94, a non-object to Object gives 424, and Nothing to a number gives 91.
TEST(VariantTest, FailingConversionsRaiseTheScriptErrors) {
  struct Case {
    Variant in;
    VarType to;
    int number;
  } cases[] = {
      {Variant("abc"), VarType::I4, 13},       {Variant("1.2.3"), VarType::R8, 13},
      {Variant("yes"), VarType::Bool, 13},     {Variant("12/45/2006"), VarType::Date, 13},
      {Variant(""), VarType::I2, 13},          {Variant(Bytes{}), VarType::String, 13},
      {Variant::error(5), VarType::I4, 13},    {Variant(1), VarType::Bytes, 13},
      {Variant(40000), VarType::I2, 6},        {Variant(3e9), VarType::I4, 6},
      {Variant("&H1FFFFFFFF"), VarType::I4, 13}, {Variant(1e7), VarType::Date, 6},
      {Variant::null(), VarType::I4, 94},      {Variant::null(), VarType::String, 94},
      {Variant::null(), VarType::Bool, 94},    {Variant(1), VarType::Object, 424},
      {Variant::nothing(), VarType::I4, 91},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(errorNumber([&] { c.in.changeType(c.to); }), c.number)
        << c.in.describe() << " -> " << varTypeName(c.to);
  }
  // These reads don't throw: Null to a nullable string gives no value, and Empty to an object
  // gives an empty reference.
  EXPECT_FALSE(Variant::null().toNullableString().has_value());
  EXPECT_FALSE(Variant().toObject());
}

TEST(VariantTest, ByReferenceSlotsReadAndWriteTheirTarget) {
  Variant target(5);
  Variant slot = Variant::byRef(target);
  EXPECT_TRUE(slot.isByRef());
  EXPECT_EQ(slot.toInt32(), 5);
  EXPECT_EQ(slot.toString(), "5");
  slot.deref() = Variant("changed");
  EXPECT_EQ(target, Variant("changed"));
  // Taking a reference to a reference resolves to the original target, so writes through either
  // slot land in |target|.
  Variant again = Variant::byRef(slot);  // a slot of a slot names the same target
  again.deref() = Variant(7);
  EXPECT_EQ(target, Variant(7));
}

TEST(AutomationErrorTest, NumbersAndResultCodes) {
  AutomationError own(1001, "Unsupported value type");
  // A script number is carried in the low 16 bits under the 0x800A prefix: 1001 is 0x3E9, giving
  // 0x800A03E9, and numberFromHresult recovers it.
  EXPECT_EQ(own.hresult(), static_cast<HRESULT>(0x800A03E9));
  EXPECT_EQ(AutomationError::numberFromHresult(own.hresult()), 1001);
  EXPECT_EQ(AutomationError(13).description(), "Type mismatch");
  EXPECT_EQ(AutomationError::fromHresult(DISP_E_MEMBERNOTFOUND).number(), 438);
  EXPECT_EQ(AutomationError::fromHresult(REGDB_E_CLASSNOTREG).number(), 429);
  // An HRESULT without a known script number keeps its own value as the number and gets the
  // generic description.
  AutomationError unknown = AutomationError::fromHresult(static_cast<HRESULT>(0x80041234));
  EXPECT_EQ(unknown.number(), static_cast<int>(0x80041234));
  EXPECT_EQ(unknown.description(), "Automation error");
  EXPECT_STREQ(AutomationError(438).setDetail("x.y").what(),
               "Error 438: Object doesn't support this property or method (x.y)");
}

}  // namespace
