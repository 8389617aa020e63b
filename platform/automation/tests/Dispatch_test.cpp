// Late binding through the sample Counter created by ProgID: properties,
// methods, conversions of arguments and results, by-reference arguments,
// errors as a script sees them, events and the type description.
#include <gtest/gtest.h>

#include <vector>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/RegisteredSample.h"

using namespace automation;

namespace {

// Each test gets a fresh Counter, created by ProgID on top of the registered sample.
class DispatchTest : public testsupport::RegisteredSample {
 protected:
  void SetUp() override {
    RegisteredSample::SetUp();
    counter = CreateObject("CorvaneSample.Counter");
    ASSERT_TRUE(counter);
  }
  void TearDown() override {
    // The counter is released before the base teardown runs, so no object outlives the fixture's
    // setup.
    counter = nullptr;
    RegisteredSample::TearDown();
  }

  // The error a call throws (number 0 when it succeeds).
  template <class F>
  AutomationError errorOf(F&& f) {
    // A call that succeeds returns an error with number 0, so comparing numbers makes it fail
    // visibly.
    try {
      f();
    } catch (const AutomationError& e) {
      return e;
    }
    return AutomationError(0);
  }

  Ref<Object> counter;
};

// Names match without case, and a put value is converted to the property's declared kind: the text
// "42" reads back as a 32-bit integer.
TEST_F(DispatchTest, PropertiesByNameWithoutCaseAndById) {
  counter->put("name", "first");
  EXPECT_EQ(counter->get("NAME"), Variant("first"));
  counter->put("Count", "42");  // converted to the property's kind
  EXPECT_EQ(counter->get("count"), Variant(std::int32_t{42}));
  Variant args[] = {Variant(std::int32_t{7})};
  // Id 2 is written and read directly; DISPID_VALUE and converting the object itself read the same
  // 7 through the default member.
  counter->invoke(2, InvokeKind::PropertyPut, args);
  EXPECT_EQ(counter->invoke(2, InvokeKind::PropertyGet, {}).toInt32(), 7);
  EXPECT_EQ(counter->invoke(DISPID_VALUE, InvokeKind::PropertyGet, {}).toInt32(), 7);
  EXPECT_EQ(Variant(counter).toInt32(), 7) << "an object converts through its default member";

  // -1 is the automation True, so it reads back as Variant(true) and converts back to -1.
  counter->put("Enabled", -1);
  EXPECT_EQ(counter->get("Enabled"), Variant(true));
  EXPECT_EQ(counter->get("Enabled").toInt32(), -1);
  // The date text round-trips in the form formatDate writes.
  counter->put("Started", "1/31/2006 9:30:15 PM");
  EXPECT_EQ(counter->get("Started").toString(), "1/31/2006 9:30:15 PM");
  counter->put("Step", 2.5);
  EXPECT_EQ(counter->get("Step"), Variant(std::int16_t{2})) << "rounds to even";
  // A Boolean put into a text property reads back as "True".
  counter->put("Tag", true);
  EXPECT_EQ(counter->get("Tag"), Variant("True"));
  counter->put("Data", Bytes{1, 2, 3});
  EXPECT_EQ(counter->get("Data"), Variant(Bytes{1, 2, 3}));
}

// Note starts as a null string; an empty text is a different value, and putting Null makes it null
// again.
TEST_F(DispatchTest, NullableStringKeepsNullApartFromEmpty) {
  EXPECT_TRUE(counter->get("Note").isNullString());
  counter->put("Note", "");
  EXPECT_FALSE(counter->get("Note").isNullString());
  EXPECT_EQ(counter->get("Note"), Variant(""));
  counter->put("Note", Variant::null());
  EXPECT_TRUE(counter->get("Note").isNullString());
}

TEST_F(DispatchTest, ObjectsPassInAndOut) {
  Ref<Object> child = counter->call("Child").toObject();
  counter->put("Name", "parent");
  EXPECT_EQ(child->get("Name").toString(), ".child");
  // Partner is set by reference with putRef; putting Nothing clears it.
  counter->putRef("Partner", child);
  EXPECT_EQ(counter->get("Partner").toObject(), child);
  counter->put("Partner", Variant::nothing());
  EXPECT_FALSE(counter->get("Partner").toObject());
}

TEST_F(DispatchTest, MethodsWithOptionalAndByReferenceArguments) {
  counter->put("Step", 3);
  // Increment without an argument adds Step, 3; with 10 it adds 10 to 3 for 13, which Total also
  // reports.
  EXPECT_EQ(counter->call("Increment").toInt32(), 3);
  EXPECT_EQ(counter->call("increment", std::int16_t{10}).toInt32(), 13);
  EXPECT_EQ(counter->get("Total").toInt32(), 13);
  // The text "2" is converted for Average: (1 + 2) / 2 = 1.5.
  EXPECT_EQ(counter->call("Average", 1, "2").toDouble(), 1.5);

  Variant head, tail;
  // byRef wraps head and tail so Split can write its two results into them.
  std::vector<Variant> args = {Variant("left;right"), Variant::byRef(head), Variant::byRef(tail)};
  EXPECT_EQ(counter->callWith("Split", args), Variant(true));
  EXPECT_EQ(head, Variant("left"));
  EXPECT_EQ(tail, Variant("right"));
  // Passed by value, the out-parameters are computed and dropped.
  EXPECT_EQ(counter->call("Split", "none", "", ""), Variant(false));
}

// Each case expects a standard error number together with that number's standard description.
TEST_F(DispatchTest, ErrorsAreWhatAScriptSees) {
  struct Case {
    const char* what;
    std::function<void()> call;
    int number;
  } cases[] = {
      {"unknown member", [&] { counter->get("NoSuchMember"); }, 438},
      {"unknown id", [&] { counter->invoke(0x999, InvokeKind::Method, {}); }, 438},
      {"read-only property", [&] { counter->put("Total", 1); }, 438},
      {"too many arguments", [&] { counter->call("Average", 1, 2, 3); }, 450},
      {"too few arguments", [&] { counter->call("Average", 1); }, 450},
      {"text that is no number", [&] { counter->put("Count", "twelve"); }, 13},
      {"overflow", [&] { counter->put("Step", 40000); }, 6},
      {"Null into a number", [&] { counter->put("Count", Variant::null()); }, 94},
      {"no object", [&] { counter->putRef("Partner", 5); }, 424},
  };
  for (const Case& c : cases) {
    AutomationError e = errorOf(c.call);
    EXPECT_EQ(e.number(), c.number) << c.what << ": " << e.what();
    EXPECT_EQ(e.description(), AutomationError::standardDescription(c.number)) << c.what;
  }
  // A text that is no number, given as an argument, fails with DISP_E_TYPEMISMATCH and a detail
  // naming the argument, the member and both kinds.
  AutomationError mismatch = errorOf([&] { counter->call("Average", 1, "x"); });
  EXPECT_EQ(mismatch.hresult(), DISP_E_TYPEMISMATCH);
  EXPECT_EQ(mismatch.detail(), "argument 2 of _Counter.Average: String to Double");

  // Fail raises the number the caller chose; its HRESULT ends in 0x03E9, which is 1001.
  AutomationError raised = errorOf([&] { counter->call("Fail", 1001, "Unsupported value type"); });
  EXPECT_EQ(raised.number(), 1001);
  EXPECT_EQ(raised.hresult(), static_cast<HRESULT>(0x800A03E9));
  EXPECT_EQ(raised.description(), "Unsupported value type");
  EXPECT_EQ(raised.source(), "CorvaneSample");
}

TEST_F(DispatchTest, EventsReachConnectedSinksSynchronously) {
  std::vector<std::int32_t> seen;
  // The sink records the first argument of each "changed" event, for as long as a Connection to it
  // lives.
  Ref<EventHandler> sink = EventHandler::forSource(*counter)->on(
      "changed", [&](std::span<Variant> args) { seen.push_back(args[0].toInt32()); });
  {
    Connection connection = connectEvents(*counter, sink);
    counter->put("Count", 5);
    counter->call("Increment", std::int16_t{2});
    // Putting 5 reports 5, then Increment by 2 reports 7, each before the call returns.
    EXPECT_EQ(seen, (std::vector<std::int32_t>{5, 7}));

    // A second sink that only answers BeforeReset cancels the reset by
    // writing its by-reference argument.
    Ref<EventHandler> canceller = EventHandler::forSource(*counter)->on(
        "BeforeReset", [](std::span<Variant> args) { args[0].deref() = Variant(true); });
    Connection second = connectEvents(*counter, canceller);
    // The canceller sets the by-reference argument to true, so Reset returns false and Count stays
    // 7.
    EXPECT_EQ(counter->call("Reset"), Variant(false));
    EXPECT_EQ(counter->get("Count").toInt32(), 7);
    second.disconnect();
    // With the canceller disconnected, Reset goes ahead and clears Count.
    EXPECT_EQ(counter->call("Reset"), Variant(true));
    EXPECT_EQ(counter->get("Count").toInt32(), 0);
  }
  // connection went out of scope above, so this change reaches no sink.
  counter->put("Count", 9);
  EXPECT_EQ(seen.size(), 2u) << "nothing arrives after the connection is gone";

  Ref<Object> plain = CreateObject("CorvaneSample.Plain");
  // Plain has no event source, so connecting a sink to it throws.
  EXPECT_EQ(plain->eventSource(), nullptr);
  EXPECT_THROW(connectEvents(*plain, sink), AutomationError);
}

TEST_F(DispatchTest, TypeDescriptionListsMembersAndEvents) {
  const TypeInfo& type = counter->typeInfo();
  EXPECT_EQ(type.interfaceName(), "_Counter");
  EXPECT_EQ(type.iid().toString(), "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C002}");
  EXPECT_EQ(type.typeLib().name, "CorvaneSampleLib");
  EXPECT_EQ(type.typeLib().version(), "1.0");
  EXPECT_EQ(type.eventInterfaceName(), "__Counter");

  // findMember ignores case and also takes a dispatch id.
  const MemberInfo* name = type.findMember("name");
  ASSERT_TRUE(name);
  EXPECT_EQ(name->kind, MemberKind::Property);
  EXPECT_TRUE(name->canGet && name->canPut && !name->canPutRef);
  EXPECT_EQ(name->type, VarType::String);
  EXPECT_EQ(name->help, "property Name");
  // Id 7 finds a member that can be read but not put.
  const MemberInfo* total = type.findMember(7);
  ASSERT_TRUE(total);
  EXPECT_TRUE(total->canGet && !total->canPut);
  const MemberInfo* partner = type.findMember("Partner");
  // Partner can only be set by reference.
  EXPECT_TRUE(partner->canPutRef && !partner->canPut);

  const MemberInfo* split = type.findMember("Split");
  ASSERT_TRUE(split);
  EXPECT_EQ(split->type, VarType::Bool);
  ASSERT_EQ(split->params.size(), 3u);
  EXPECT_FALSE(split->params[0].byRef);
  EXPECT_TRUE(split->params[1].byRef && split->params[2].byRef);
  const MemberInfo* increment = type.findMember("Increment");
  // No argument is required, because Increment's parameter is optional.
  EXPECT_EQ(increment->requiredParams(), 0u);
  EXPECT_TRUE(increment->params[0].optional);
  // A member that returns nothing has type Empty.
  EXPECT_EQ(type.findMember("Fail")->type, VarType::Empty);

  // findEvent ignores case as well; BeforeReset has id 2 and a by-reference parameter, the one the
  // canceller writes.
  const MemberInfo* beforeReset = type.findEvent("beforereset");
  ASSERT_TRUE(beforeReset);
  EXPECT_EQ(beforeReset->id, 2);
  EXPECT_TRUE(beforeReset->params[0].byRef);
}

}  // namespace
