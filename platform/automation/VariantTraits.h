// How C++ types of member signatures map to Variants, for the conversions
// that MemberTable generates:
//
//   bool                  Bool (True is -1)       std::string       String (null -> "")
//   std::int16_t          I2                      NullableString    String, null kept
//   std::int32_t, enums   I4                      Bytes             byte array
//   double                R8                      Ref<Object>       Object (Nothing is null)
//   Date                  Date                    Ref<C>            Object of class C (else 13)
//   Variant               any kind, unchanged
//
// There is no mapping for long, int64_t or unsigned types, on purpose: the
// automation kinds are 16 and 32 bits.
#pragma once

#include <optional>
#include <string>
#include <type_traits>

#include "platform/automation/AutomationError.h"
#include "platform/automation/Object.h"
#include "platform/automation/Variant.h"

namespace automation {

template <class T, class Enable = void>
struct VariantTraits {
  static_assert(sizeof(T) == 0,
                "no automation kind for this C++ type: use bool, std::int16_t, std::int32_t, "
                "double, Date, std::string, NullableString, Bytes, Variant, Ref<Object> or an enum");
};

#define AUTOMATION_SIMPLE_TRAITS(CppType, Kind, Convert)                  \
  template <>                                                             \
  struct VariantTraits<CppType> {                                         \
    static constexpr VarType type = VarType::Kind;                        \
    static CppType from(const Variant& v) { return v.Convert(); }        \
    static Variant to(const CppType& value) { return Variant(value); }   \
  };
AUTOMATION_SIMPLE_TRAITS(bool, Bool, toBool)
AUTOMATION_SIMPLE_TRAITS(std::int16_t, I2, toInt16)
AUTOMATION_SIMPLE_TRAITS(std::int32_t, I4, toInt32)
AUTOMATION_SIMPLE_TRAITS(double, R8, toDouble)
AUTOMATION_SIMPLE_TRAITS(Date, Date, toDate)
AUTOMATION_SIMPLE_TRAITS(std::string, String, toString)
AUTOMATION_SIMPLE_TRAITS(NullableString, String, toNullableString)
AUTOMATION_SIMPLE_TRAITS(Bytes, Bytes, toBytes)
AUTOMATION_SIMPLE_TRAITS(Ref<Object>, Object, toObject)
#undef AUTOMATION_SIMPLE_TRAITS

template <>
struct VariantTraits<Variant> {
  static constexpr VarType type = VarType::Variant;
  static Variant from(const Variant& v) { return v; }
  static Variant to(const Variant& v) { return v; }
};

template <class E>
struct VariantTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  static_assert(sizeof(E) <= 4, "automation enumerations are 32-bit");
  static constexpr VarType type = VarType::I4;
  static E from(const Variant& v) { return static_cast<E>(v.toInt32()); }
  static Variant to(E value) { return Variant(static_cast<std::int32_t>(value)); }
};

// An object of a given class of the same library (found by dynamic_cast).
template <class C>
struct VariantTraits<Ref<C>, std::enable_if_t<std::is_base_of_v<Object, C> && !std::is_same_v<C, Object>>> {
  static constexpr VarType type = VarType::Object;
  static Ref<C> from(const Variant& v) {
    Ref<Object> o = v.toObject();
    if (!o) return nullptr;
    C* typed = dynamic_cast<C*>(o.get());
    if (!typed) throw AutomationError::fromHresult(DISP_E_TYPEMISMATCH, "an object of another class");
    return Ref<C>(typed);
  }
  static Variant to(const Ref<C>& value) { return Variant(Ref<Object>(value)); }
};

template <class T>
Variant toVariant(const T& value) {
  return VariantTraits<std::remove_cvref_t<T>>::to(value);
}
inline Variant toVariant(const char* value) { return Variant(value); }

}  // namespace automation
