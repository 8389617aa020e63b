#include "platform/automation/Variant.h"

#include <cmath>

#include "platform/automation/AutomationError.h"
#include "platform/automation/Object.h"
#include "platform/automation/VariantConvert.h"

namespace automation {
namespace {

// The detail names both kinds, for example "String to Boolean".
[[noreturn]] void mismatch(const Variant& v, const char* to) {
  throw AutomationError::fromHresult(DISP_E_TYPEMISMATCH,
                                     std::string(varTypeName(v.type())) + " to " + to);
}
[[noreturn]] void invalidNull() { throw AutomationError(94); }
[[noreturn]] void overflow(const char* to) {
  throw AutomationError::fromHresult(DISP_E_OVERFLOW, std::string("value out of range for ") + to);
}

// A double rounded to even and checked against [lo, hi].
double roundChecked(double d, double lo, double hi, const char* to) {
  // Infinity and NaN are refused before rounding, since NaN would pass the range comparisons
  // below.
  if (!std::isfinite(d)) overflow(to);
  // Under the default rounding mode nearbyint rounds halves to even: 2.5 gives 2 and 3.5 gives 4.
  // The range is checked after rounding, so 32767.4 still fits Integer but 32767.6 overflows.
  double r = std::nearbyint(d);
  if (r < lo || r > hi) overflow(to);
  return r;
}

// The value of an object variant: its default member.
Variant defaultValue(const Ref<Object>& object) {
  if (!object) throw AutomationError(91);
  // Asks for dispatch id 0 both as a property read and as a method, with no arguments. Callers
  // convert the result again, so an object result recurses.
  return object->invoke(DISPID_VALUE, InvokeKind::PropertyGet | InvokeKind::Method, {});
}

}  // namespace

const char* varTypeName(VarType type) {
  switch (type) {
    case VarType::Empty: return "Empty";
    case VarType::Null: return "Null";
    case VarType::I2: return "Integer";
    case VarType::I4: return "Long";
    case VarType::R8: return "Double";
    case VarType::Date: return "Date";
    case VarType::String: return "String";
    case VarType::Object: return "Object";
    case VarType::Error: return "Error";
    case VarType::Bool: return "Boolean";
    case VarType::Variant: return "Variant";
    case VarType::Bytes: return "Byte()";
    case VarType::ByRef: return "ByRef";
  }
  return "?";
}

Variant::Variant() noexcept = default;
Variant::Variant(bool value) : v_(value) {}
Variant::Variant(std::int16_t value) : v_(value) {}
Variant::Variant(std::int32_t value) : v_(value) {}
Variant::Variant(double value) : v_(value) {}
Variant::Variant(Date value) : v_(value) {}
Variant::Variant(std::string value) : v_(StringValue{std::move(value), false}) {}
// A null pointer becomes the null string, which the flag keeps apart from "".
Variant::Variant(const char* value)
    : v_(value ? StringValue{value, false} : StringValue{std::string(), true}) {}
Variant::Variant(NullableString value)
    : v_(value ? StringValue{std::move(*value), false} : StringValue{std::string(), true}) {}
Variant::Variant(Bytes value) : v_(std::move(value)) {}
Variant::Variant(Ref<Object> value) : v_(std::move(value)) {}
Variant::Variant(Object* value) : v_(Ref<Object>(value)) {}

Variant Variant::null() {
  Variant v;
  v.v_ = NullTag{};
  return v;
}
Variant Variant::nullString() { return Variant(NullableString()); }
Variant Variant::nothing() { return Variant(Ref<Object>()); }
Variant Variant::error(HRESULT code) {
  Variant v;
  v.v_ = ErrorValue{code};
  return v;
}
Variant Variant::byRef(Variant& target) {
  Variant v;
  // Binds to the end of any chain: byRef of a slot refers to that slot's target, so slots never
  // point at slots and deref needs only one step.
  v.v_ = RefSlot{&target.deref()};
  return v;
}

Variant::Variant(const Variant&) = default;
Variant::Variant(Variant&&) noexcept = default;
Variant& Variant::operator=(const Variant&) = default;
Variant& Variant::operator=(Variant&&) noexcept = default;
Variant::~Variant() = default;

VarType Variant::type() const {
  // The kinds must be listed in the order of Storage's alternatives, since index() selects the
  // entry: index 7 is StringValue, giving String.
  static constexpr VarType kTypes[] = {VarType::Empty, VarType::Null,   VarType::Bool,  VarType::I2,
                                       VarType::I4,    VarType::R8,     VarType::Date,  VarType::String,
                                       VarType::Object, VarType::Error, VarType::Bytes, VarType::ByRef};
  return kTypes[v_.index()];
}

bool Variant::isNullString() const {
  const StringValue* s = std::get_if<StringValue>(&v_);
  return s && s->null;
}

const Variant& Variant::deref() const {
  const RefSlot* r = std::get_if<RefSlot>(&v_);
  return r ? *r->target : *this;
}

Variant& Variant::deref() {
  RefSlot* r = std::get_if<RefSlot>(&v_);
  return r ? *r->target : *this;
}

bool Variant::toBool() const {
  const Variant& v = deref();
  switch (v.type()) {
    case VarType::Empty: return false;
    // invalidNull never returns, so no case falls through.
    case VarType::Null: invalidNull();
    case VarType::Bool: return std::get<bool>(v.v_);
    case VarType::I2: return std::get<std::int16_t>(v.v_) != 0;
    case VarType::I4: return std::get<std::int32_t>(v.v_) != 0;
    case VarType::R8: return std::get<double>(v.v_) != 0;
    case VarType::Date: return std::get<Date>(v.v_).value() != 0;
    case VarType::String: {
      const std::string& text = std::get<StringValue>(v.v_).text;
      // Boolean words are tried before numbers, so "True" gives true and "0" gives false. Any
      // other text is a type mismatch.
      if (std::optional<bool> b = parseBoolean(text)) return *b;
      if (std::optional<double> d = parseNumber(text)) return *d != 0;
      mismatch(v, "Boolean");
    }
    case VarType::Object: return defaultValue(std::get<Ref<Object>>(v.v_)).toBool();
    default: mismatch(v, "Boolean");
  }
}

double Variant::toDouble() const {
  const Variant& v = deref();
  switch (v.type()) {
    case VarType::Empty: return 0;
    case VarType::Null: invalidNull();
    // True is -1, as the automation rules require.
    case VarType::Bool: return std::get<bool>(v.v_) ? -1 : 0;
    case VarType::I2: return std::get<std::int16_t>(v.v_);
    case VarType::I4: return std::get<std::int32_t>(v.v_);
    case VarType::R8: return std::get<double>(v.v_);
    case VarType::Date: return std::get<Date>(v.v_).value();
    case VarType::String: {
      if (std::optional<double> d = parseNumber(std::get<StringValue>(v.v_).text)) return *d;
      mismatch(v, "Double");
    }
    case VarType::Object: return defaultValue(std::get<Ref<Object>>(v.v_)).toDouble();
    default: mismatch(v, "Double");
  }
}

std::int32_t Variant::toInt32() const {
  const Variant& v = deref();
  switch (v.type()) {
    case VarType::Bool: return std::get<bool>(v.v_) ? -1 : 0;
    case VarType::I2: return std::get<std::int16_t>(v.v_);
    case VarType::I4: return std::get<std::int32_t>(v.v_);
    default: return static_cast<std::int32_t>(roundChecked(v.toDouble(), -2147483648.0, 2147483647.0, "Long"));
  }
}

std::int16_t Variant::toInt16() const {
  const Variant& v = deref();
  if (v.type() == VarType::I2) return std::get<std::int16_t>(v.v_);
  if (v.type() == VarType::Bool) return std::get<bool>(v.v_) ? -1 : 0;
  // For example, 40000 held as I4 becomes 40000.0 and overflows Integer.
  return static_cast<std::int16_t>(roundChecked(v.toDouble(), -32768.0, 32767.0, "Integer"));
}

Date Variant::toDate() const {
  const Variant& v = deref();
  switch (v.type()) {
    case VarType::Date: return std::get<Date>(v.v_);
    case VarType::String: {
      if (std::optional<Date> d = parseDate(std::get<StringValue>(v.v_).text)) return *d;
      mismatch(v, "Date");
    }
    case VarType::Empty:
    case VarType::Null:
    case VarType::Bool:
    case VarType::I2:
    case VarType::I4:
    case VarType::R8:
    case VarType::Object: {
      Date d(v.toDouble());
      if (!d.inRange()) overflow("Date");
      return d;
    }
    default: mismatch(v, "Date");
  }
}

std::string Variant::toString() const {
  const Variant& v = deref();
  switch (v.type()) {
    case VarType::Empty: return std::string();
    case VarType::Null: invalidNull();
    case VarType::Bool: return std::get<bool>(v.v_) ? "True" : "False";
    case VarType::I2: return std::to_string(std::get<std::int16_t>(v.v_));
    case VarType::I4: return std::to_string(std::get<std::int32_t>(v.v_));
    case VarType::R8: return formatNumber(std::get<double>(v.v_));
    case VarType::Date: return formatDate(std::get<Date>(v.v_));
    case VarType::String: return std::get<StringValue>(v.v_).text;
    case VarType::Object: return defaultValue(std::get<Ref<Object>>(v.v_)).toString();
    default: mismatch(v, "String");
  }
}

NullableString Variant::toNullableString() const {
  const Variant& v = deref();
  // Null and the null string give no value, while Empty still gives "".
  if (v.type() == VarType::Null || v.isNullString()) return std::nullopt;
  return v.toString();
}

Ref<Object> Variant::toObject() const {
  const Variant& v = deref();
  if (v.type() == VarType::Object) return std::get<Ref<Object>>(v.v_);
  // Empty is Nothing, the null reference.
  if (v.type() == VarType::Empty) return nullptr;
  throw AutomationError(424).setDetail(std::string(varTypeName(v.type())) + " is no object");
}

Bytes Variant::toBytes() const {
  const Variant& v = deref();
  if (v.type() == VarType::Bytes) return std::get<Bytes>(v.v_);
  if (v.type() == VarType::Empty) return Bytes();
  mismatch(v, "Byte()");
}

HRESULT Variant::toError() const {
  const Variant& v = deref();
  if (v.type() == VarType::Error) return std::get<ErrorValue>(v.v_).code;
  mismatch(v, "Error");
}

Variant Variant::changeType(VarType type) const {
  const Variant& v = deref();
  switch (type) {
    case VarType::Empty: return Variant();
    case VarType::Null: return null();
    case VarType::Bool: return Variant(v.toBool());
    case VarType::I2: return Variant(v.toInt16());
    case VarType::I4: return Variant(v.toInt32());
    case VarType::R8: return Variant(v.toDouble());
    case VarType::Date: return Variant(v.toDate());
    // A String is returned as it is, keeping its null-string flag, which toString would lose.
    case VarType::String: return v.type() == VarType::String ? v : Variant(v.toString());
    case VarType::Object: return Variant(v.toObject());
    case VarType::Error: return error(v.toError());
    case VarType::Bytes: return Variant(v.toBytes());
    case VarType::Variant: return v;
    // No conversion can produce a slot, so this kind falls through to DISP_E_BADVARTYPE.
    case VarType::ByRef: break;
  }
  throw AutomationError::fromHresult(DISP_E_BADVARTYPE);
}

// Compares the stored alternatives directly, so I2 1 and I4 1 differ. Two slots are equal only
// when they refer to the same variant.
bool operator==(const Variant& a, const Variant& b) { return a.v_ == b.v_; }

std::string Variant::describe() const {
  std::string kind = varTypeName(type());
  // Switches on this variant's own kind, not the dereferenced one, so a slot prints as "ByRef"
  // followed by its target's description. The remaining kinds use toString, for example "Long 42".
  switch (type()) {
    case VarType::Empty:
    case VarType::Null: return kind;
    case VarType::String:
      return isNullString() ? "String (null)" : kind + " \"" + std::get<StringValue>(v_).text + "\"";
    case VarType::Object: {
      const Ref<Object>& o = std::get<Ref<Object>>(v_);
      return o ? kind + " " + o->typeInfo().interfaceName() : "Nothing";
    }
    case VarType::Error: return kind + " " + std::to_string(std::get<ErrorValue>(v_).code);
    case VarType::Bytes: return kind + " of " + std::to_string(std::get<Bytes>(v_).size());
    case VarType::ByRef: return "ByRef " + deref().describe();
    default: return kind + " " + toString();
  }
}

}  // namespace automation
