/*
 * Implements the sample Counter: a member table binding names and dispatch ids to its accessors
 * and methods, plus the methods that carry logic. The table is built once, on the first call to
 * members(). Setting Count raises Changed, and Increment goes through setCount so it raises the
 * event too. Reset raises BeforeReset with a by-reference Variant, letting a handler veto the
 * reset before Count is cleared.
 */
#include "Counter.h"

namespace sample {

// Shared with Plain, whose table also names kSampleLib, so both interfaces belong to one type
// library.
const TypeLibInfo kSampleLib{"CorvaneSampleLib", "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C001}", 1, 0,
                             0x409, "Corvane Sample 1.0 Type Library"};

const MemberTable<Counter>& Counter::members() {
  // A function-local static, so the chained builder runs once and later calls return the same
  // table. "Value" reads count too, so Count doubles as the object's default value; Tag binds the
  // public field directly.
  static const MemberTable<Counter> table =
      MemberTable<Counter>(kSampleLib, "_Counter", "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C002}",
                           "Counter Interface")
          .property("Name", 1, &Counter::name, &Counter::setName, "property Name")
          .property("Count", 2, &Counter::count, &Counter::setCount, "property Count")
          .property("Enabled", 3, &Counter::enabled, &Counter::setEnabled, "property Enabled")
          .property("Started", 4, &Counter::started, &Counter::setStarted, "property Started")
          .property("Note", 5, &Counter::note, &Counter::setNote, "property Note")
          .property("Step", 6, &Counter::step, &Counter::setStep, "property Step")
          .propertyGet("Total", 7, &Counter::total, "property Total")
          .field("Tag", 8, &Counter::tag, "property Tag")
          .property("Data", 9, &Counter::data, &Counter::setData, "property Data")
          .property("Partner", 10, &Counter::partner, &Counter::setPartner, "property Partner")
          .propertyGet("Value", DISPID_VALUE, &Counter::count, "property Value")
          .method("Increment", 0x10, &Counter::increment, "method Increment")
          .method("Split", 0x11, &Counter::split, "method Split")
          .method("Child", 0x12, &Counter::child, "method Child")
          .method("Fail", 0x13, &Counter::fail, "method Fail")
          .method("Reset", 0x14, &Counter::reset, "method Reset")
          .method("Average", 0x15, &Counter::average, "method Average")
          .events("__Counter", "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C003}")
          .event<std::int32_t>("Changed", 1, "event Changed")
          .event<bool&>("BeforeReset", 2, "event BeforeReset");
  return table;
}

void Counter::setCount(std::int32_t count) {
  count_ = count;
  // Raised after storing, so a handler that reads Count sees the new value.
  raise("Changed", count_);
}

std::int32_t Counter::increment(Optional<std::int16_t> by) {
  // With |by| absent and Step 1, a count of 4 becomes 5. Total adds every increment and is never
  // cleared by reset.
  std::int32_t add = by.value_or(step_);
  total_ += add;
  setCount(count_ + add);
  return count_;
}

bool Counter::split(const std::string& text, std::string& head, std::string& tail) {
  // Only the first ';' splits: "a;b;c" gives head "a" and tail "b;c".
  std::size_t at = text.find(';');
  if (at == std::string::npos) {
    head = text;
    tail.clear();
    return false;
  }
  head = text.substr(0, at);
  tail = text.substr(at + 1);
  return true;
}

Ref<Counter> Counter::child() const {
  // The child copies only the name ("x" becomes "x.child"); every other property starts at its
  // default.
  Ref<Counter> c = make<Counter>();
  c->setName(name_ + ".child");
  return c;
}

void Counter::fail(std::int32_t number, const std::string& description) {
  // The number is passed on unchanged, and the source is fixed as "CorvaneSample".
  throw AutomationError(number, description, "CorvaneSample");
}

bool Counter::reset() {
  Variant cancel(false);
  // Handlers write through the slot into |cancel|, which is read only after all of them have run.
  raise("BeforeReset", Variant::byRef(cancel));
  if (cancel.toBool()) return false;
  // Clears count_ directly, so a reset raises no Changed event.
  count_ = 0;
  return true;
}

}  // namespace sample
