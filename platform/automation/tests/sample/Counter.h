// The sample component's main class, CorvaneSample.Counter: properties of
// every kind, methods with optional and by-reference parameters, a method
// that returns a new object, one that raises an error, and two events (one
// with a by-reference parameter). The runtime's tests and the Python
// client's test drive it after registering the library for real.
#pragma once

#include <string>

#include "platform/automation/Automation.h"

namespace sample {

using namespace automation;

extern const TypeLibInfo kSampleLib;

class Counter : public TypedObject<Counter> {
 public:
  static const MemberTable<Counter>& members();

  std::string name() const { return name_; }
  void setName(const std::string& name) { name_ = name; }
  std::int32_t count() const { return count_; }
  void setCount(std::int32_t count);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled) { enabled_ = enabled; }
  Date started() const { return started_; }
  void setStarted(Date started) { started_ = started; }
  NullableString note() const { return note_; }
  void setNote(NullableString note) { note_ = std::move(note); }
  std::int16_t step() const { return step_; }
  void setStep(std::int16_t step) { step_ = step; }
  std::int32_t total() const { return total_; }
  Bytes data() const { return data_; }
  void setData(Bytes data) { data_ = std::move(data); }
  Ref<Object> partner() const { return partner_; }
  void setPartner(Ref<Object> partner) { partner_ = std::move(partner); }

  // Adds |by| (else Step) to Count and answers the new count.
  std::int32_t increment(Optional<std::int16_t> by);
  // Splits |text| at its first ";" into |head| and |tail|; false when there is none.
  bool split(const std::string& text, std::string& head, std::string& tail);
  double average(double a, double b) const { return (a + b) / 2; }
  // A new Counter named after this one.
  Ref<Counter> child() const;
  void fail(std::int32_t number, const std::string& description);
  // Raises BeforeReset; resets Count unless a handler set its argument.
  bool reset();

  std::string tag;  // a plain field

 private:
  std::string name_;
  std::int32_t count_ = 0;
  bool enabled_ = false;
  Date started_;
  NullableString note_;
  std::int16_t step_ = 1;
  std::int32_t total_ = 0;
  Bytes data_;
  Ref<Object> partner_;
};

}  // namespace sample
