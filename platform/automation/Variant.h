// A Variant: the one value type that crosses between automation objects.
//
// It holds nothing (Empty), Null, a Boolean, a 16- or 32-bit integer, a
// double, a Date, a string (nullable: a null string is not ""), an object
// reference (possibly Nothing), an error code, a byte array, or a reference
// to another Variant (an out-parameter slot).
//
// The to...() conversions follow the automation rules: Empty is 0, "" or
// False; Null is an error 94 for every plain type; True is -1; numbers round
// to even and check their range (error 6, "Overflow"); texts convert to
// numbers, dates and Booleans ("True"/"False") or fail with 13 "Type
// mismatch"; an object converts through its default member (dispatch id 0).
// Texts are UTF-8 (the 8-bit code page of the system); VariantConvert.h has
// the text rules.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "platform/automation/Date.h"
#include "platform/automation/Export.h"
#include "platform/automation/Hresult.h"
#include "platform/automation/Ref.h"
#include "platform/automation/VarType.h"

namespace automation {

class Object;

using Bytes = std::vector<std::uint8_t>;
using NullableString = std::optional<std::string>;

class AUTOMATION_API Variant {
 public:
  Variant() noexcept;
  Variant(bool value);                  // NOLINT: implicit conversions on purpose
  Variant(std::int16_t value);          // NOLINT
  Variant(std::int32_t value);          // NOLINT
  Variant(double value);                // NOLINT
  Variant(Date value);                  // NOLINT
  Variant(std::string value);           // NOLINT
  Variant(const char* value);           // NOLINT: null gives a null string
  Variant(NullableString value);        // NOLINT
  Variant(Bytes value);                 // NOLINT
  Variant(Ref<Object> value);           // NOLINT: null is Nothing
  Variant(Object* value);               // NOLINT: takes a new reference
  template <class T, class = std::enable_if_t<std::is_base_of_v<Object, T>>>
  Variant(const Ref<T>& value) : Variant(Ref<Object>(value)) {}  // NOLINT
  Variant(const void*) = delete;        // no pointer may become a Boolean

  static Variant null();
  static Variant nullString();
  static Variant nothing();             // an object variant without object
  static Variant error(HRESULT code);
  // A slot that refers to |target|: a member that writes its out-parameter
  // writes |target|. |target| must outlive the call.
  static Variant byRef(Variant& target);

  Variant(const Variant&);
  Variant(Variant&&) noexcept;
  Variant& operator=(const Variant&);
  Variant& operator=(Variant&&) noexcept;
  ~Variant();

  VarType type() const;
  bool isEmpty() const { return type() == VarType::Empty; }
  bool isNull() const { return type() == VarType::Null; }
  bool isByRef() const { return type() == VarType::ByRef; }
  // For a String variant: whether it is the null string.
  bool isNullString() const;

  // The variant a by-reference slot refers to (this one otherwise).
  const Variant& deref() const;
  Variant& deref();

  // Conversions by the automation rules (see above); they look through a
  // by-reference slot and throw AutomationError.
  bool toBool() const;
  std::int16_t toInt16() const;
  std::int32_t toInt32() const;
  double toDouble() const;
  Date toDate() const;
  std::string toString() const;          // a null string gives ""
  NullableString toNullableString() const;  // Null and a null string give nothing
  Ref<Object> toObject() const;          // Empty gives Nothing; non-objects 424
  Bytes toBytes() const;                 // Empty gives no bytes
  HRESULT toError() const;               // only for Error variants
  Variant changeType(VarType type) const;

  // Same kind and same value (objects: the same object). No conversion.
  friend AUTOMATION_API bool operator==(const Variant& a, const Variant& b);

  // A short description for messages and test output: I4 42, String "x".
  std::string describe() const;

 private:
  struct NullTag {
    bool operator==(const NullTag&) const = default;
  };
  struct ErrorValue {
    HRESULT code;
    bool operator==(const ErrorValue&) const = default;
  };
  struct StringValue {
    std::string text;
    bool null;
    bool operator==(const StringValue&) const = default;
  };
  struct RefSlot {
    Variant* target;
    bool operator==(const RefSlot&) const = default;
  };
  using Storage = std::variant<std::monostate, NullTag, bool, std::int16_t, std::int32_t, double,
                               Date, StringValue, Ref<Object>, ErrorValue, Bytes, RefSlot>;
  Storage v_;
};

}  // namespace automation

// Object variants hold Ref<Object>, whose users need the whole class.
#include "platform/automation/Object.h"  // IWYU pragma: export
