// The member table of a class: each member declared once, with its name,
// dispatch id, C++ member pointer(s) and help text; the Variant conversions
// of arguments and results are generated from the C++ signatures (see
// VariantTraits.h), and the table gives the class its TypeInfo.
//
//   const MemberTable<Packager>& Packager::members() {
//     static const MemberTable<Packager> table =
//         MemberTable<Packager>(kSealComLib, "IPackager", "{3940A6D6-F897-41B5-9387-A9864A5ED952}",
//                               "IPackager Interface")
//             .property("CRpassword", 0x15, &Packager::password, &Packager::setPassword,
//                       "property CRpassword")
//             .propertyGet("Status", 0x22, &Packager::status, "property Status")
//             .propertyPut("CustomBitmapOpen", 0x24, &Packager::setCustomBitmapOpen)
//             .method("Package", 0x1F, &Packager::package, "method Package");
//     return table;
//   }
//
// Parameters: `T` or `const T&` is an input; `T&` (non-const) is an in/out
// parameter whose final value is written back to a by-reference argument
// (Variant::byRef); `Optional<T>` may be left out at the end. A setter
// takes the new value as its last parameter; a setter whose value is an
// object serves "set" (put by reference). Wrong argument counts answer 450,
// conversions 13 / 6 / 94, unknown ids 438.
//
// Events: .events("__PackagerGUICtl", "{...}") names the event interface,
// then .event<std::string>("OnBrowseForFilesDir", 2) declares each event
// with its parameter types (T& for a by-reference parameter).
#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/automation/AutomationError.h"
#include "platform/automation/Export.h"
#include "platform/automation/TypeInfo.h"
#include "platform/automation/VariantTraits.h"

namespace automation {

class AUTOMATION_API MemberTableBase {
 public:
  using Invoker = std::function<Variant(void* self, std::span<Variant> args)>;

  const TypeInfo& typeInfo() const { return type_; }
  // Finds the member and the part that |kind| asks for, and calls it.
  Variant invoke(void* self, DispId id, InvokeKind kind, std::span<Variant> args) const;

 protected:
  MemberTableBase(TypeLibInfo typeLib, std::string interfaceName, Guid iid, std::string help);
  // |slot| is one kind: which part of the member |invoker| serves.
  void addPart(const MemberInfo& info, InvokeKind slot, Invoker invoker);

  TypeInfo type_;

 private:
  struct Parts {
    Invoker method, get, put, putRef;
  };
  std::vector<Parts> parts_;
};

// An optional parameter: absent when the caller leaves it out (at the end of
// the arguments, or passed as the "missing" error value).
template <class T>
struct Optional : std::optional<T> {
  using std::optional<T>::optional;
  Optional(std::optional<T> value) : std::optional<T>(std::move(value)) {}  // NOLINT
};

namespace detail {

template <class T>
struct IsOptional : std::false_type {};
template <class T>
struct IsOptional<Optional<T>> : std::true_type {
  using Value = T;
};

inline MemberInfo memberInfo(std::string name, DispId id, MemberKind kind) {
  MemberInfo info;
  info.name = std::move(name);
  info.id = id;
  info.kind = kind;
  return info;
}

AUTOMATION_API bool isMissing(const Variant& arg);
[[noreturn]] AUTOMATION_API void throwBadParamCount(std::size_t given, std::size_t least,
                                                    std::size_t most);
AUTOMATION_API void addArgumentDetail(AutomationError& e, std::size_t index);

template <class P>
struct Param {
  using Bare = std::remove_cvref_t<P>;
  static constexpr bool byRef =
      std::is_lvalue_reference_v<P> && !std::is_const_v<std::remove_reference_t<P>>;
  static constexpr bool optional = IsOptional<Bare>::value;
  static_assert(!(byRef && optional), "an optional parameter cannot be by reference");

  static ParamInfo info() {
    if constexpr (optional) {
      return ParamInfo{VariantTraits<typename IsOptional<Bare>::Value>::type, false, true};
    } else {
      return ParamInfo{VariantTraits<Bare>::type, byRef, false};
    }
  }

  static Bare read(std::span<Variant> args, std::size_t i) {
    try {
      if constexpr (optional) {
        if (i >= args.size() || isMissing(args[i])) return Bare();
        return VariantTraits<typename IsOptional<Bare>::Value>::from(args[i].deref());
      } else {
        return VariantTraits<Bare>::from(args[i].deref());
      }
    } catch (AutomationError& e) {
      addArgumentDetail(e, i);
      throw;
    }
  }

  static void writeBack(std::span<Variant> args, std::size_t i, const Bare& value) {
    if constexpr (byRef) {
      if (i < args.size() && args[i].isByRef()) args[i].deref() = VariantTraits<Bare>::to(value);
    }
  }
};

template <class... P>
std::size_t requiredCount() {
  std::size_t n = 0;
  ((n += Param<P>::optional ? 0 : 1), ...);
  return n;
}

template <class R, class... P, class Obj, class Fn, std::size_t... I>
Variant callMember(Obj* obj, Fn fn, std::span<Variant> args, std::index_sequence<I...>) {
  std::tuple<typename Param<P>::Bare...> values{Param<P>::read(args, I)...};
  if constexpr (std::is_void_v<R>) {
    (obj->*fn)(std::get<I>(values)...);
    (Param<P>::writeBack(args, I, std::get<I>(values)), ...);
    return Variant();
  } else {
    Variant result = toVariant((obj->*fn)(std::get<I>(values)...));
    (Param<P>::writeBack(args, I, std::get<I>(values)), ...);
    return result;
  }
}

// What a member function pointer takes and gives, and a type-erased call.
template <class T, class Fn>
struct Member;

template <class T, class C, class R, class... P>
struct MemberOf {
  static_assert(std::is_base_of_v<C, T>, "the member belongs to another class");
  static VarType result() {
    if constexpr (std::is_void_v<R>) return VarType::Empty;
    else return VariantTraits<std::remove_cvref_t<R>>::type;
  }
  static std::vector<ParamInfo> params() { return {Param<P>::info()...}; }

  template <class Fn>
  static MemberTableBase::Invoker invoker(Fn fn) {
    return [fn](void* self, std::span<Variant> args) -> Variant {
      constexpr std::size_t most = sizeof...(P);
      const std::size_t least = requiredCount<P...>();
      if (args.size() < least || args.size() > most) throwBadParamCount(args.size(), least, most);
      C* obj = static_cast<T*>(self);
      return callMember<R, P...>(obj, fn, args, std::index_sequence_for<P...>{});
    };
  }
};

template <class T, class C, class R, class... P>
struct Member<T, R (C::*)(P...)> : MemberOf<T, C, R, P...> {};
template <class T, class C, class R, class... P>
struct Member<T, R (C::*)(P...) const> : MemberOf<T, C, R, P...> {};

}  // namespace detail

template <class T>
class MemberTable : public MemberTableBase {
 public:
  MemberTable(TypeLibInfo typeLib, std::string interfaceName, Guid iid, std::string help = {})
      : MemberTableBase(std::move(typeLib), std::move(interfaceName), iid, std::move(help)) {}

  template <class M>
  MemberTable& method(std::string name, DispId id, M fn, std::string help = {}) {
    using D = detail::Member<T, M>;
    MemberInfo info = detail::memberInfo(std::move(name), id, MemberKind::Method);
    info.type = D::result();
    info.params = D::params();
    info.help = std::move(help);
    addPart(info, InvokeKind::Method, D::invoker(fn));
    return *this;
  }

  template <class G>
  MemberTable& propertyGet(std::string name, DispId id, G getter, std::string help = {}) {
    using D = detail::Member<T, G>;
    MemberInfo info = detail::memberInfo(std::move(name), id, MemberKind::Property);
    info.canGet = true;
    info.type = D::result();
    info.params = D::params();
    info.help = std::move(help);
    addPart(info, InvokeKind::PropertyGet, D::invoker(getter));
    return *this;
  }

  template <class S>
  MemberTable& propertyPut(std::string name, DispId id, S setter, std::string help = {}) {
    using D = detail::Member<T, S>;
    std::vector<ParamInfo> params = D::params();
    static_assert(std::is_member_function_pointer_v<S>);
    if (params.empty()) throw std::logic_error("a setter takes the new value");
    MemberInfo info = detail::memberInfo(std::move(name), id, MemberKind::Property);
    info.type = params.back().type;
    params.pop_back();
    info.params = std::move(params);
    info.help = std::move(help);
    bool byReference = info.type == VarType::Object;
    (byReference ? info.canPutRef : info.canPut) = true;
    addPart(info, byReference ? InvokeKind::PropertyPutRef : InvokeKind::PropertyPut,
            D::invoker(setter));
    return *this;
  }

  template <class G, class S>
  MemberTable& property(std::string name, DispId id, G getter, S setter, std::string help = {}) {
    propertyGet(name, id, getter, help);
    return propertyPut(std::move(name), id, setter, std::move(help));
  }

  // A plain data member read and written as a property.
  template <class F, class C>
  MemberTable& field(std::string name, DispId id, F C::*member, std::string help = {}) {
    static_assert(std::is_base_of_v<C, T>, "the field belongs to another class");
    MemberInfo info = detail::memberInfo(std::move(name), id, MemberKind::Property);
    info.canGet = true;
    info.type = VariantTraits<F>::type;
    info.help = std::move(help);
    addPart(info, InvokeKind::PropertyGet, [member](void* self, std::span<Variant> args) {
      if (!args.empty()) detail::throwBadParamCount(args.size(), 0, 0);
      C* obj = static_cast<T*>(self);
      return toVariant(obj->*member);
    });
    bool byReference = info.type == VarType::Object;
    info.canGet = false;
    (byReference ? info.canPutRef : info.canPut) = true;
    addPart(info, byReference ? InvokeKind::PropertyPutRef : InvokeKind::PropertyPut,
            [member](void* self, std::span<Variant> args) {
              if (args.size() != 1) detail::throwBadParamCount(args.size(), 1, 1);
              C* obj = static_cast<T*>(self);
              obj->*member = detail::Param<F>::read(args, 0);
              return Variant();
            });
    return *this;
  }

  MemberTable& events(std::string interfaceName, Guid iid) {
    type_.setEventInterface(std::move(interfaceName), iid);
    return *this;
  }

  template <class... P>
  MemberTable& event(std::string name, DispId id, std::string help = {}) {
    MemberInfo info = detail::memberInfo(std::move(name), id, MemberKind::Event);
    info.params = {detail::Param<P>::info()...};
    info.help = std::move(help);
    type_.addEvent(info);
    return *this;
  }
};

}  // namespace automation
