// The base of a component's classes: an Object served by the class's
// MemberTable (T::members()), with an event source when the table declares
// events, and counted among the live objects of its library.
//
//   class Counter : public TypedObject<Counter> {
//    public:
//     static const MemberTable<Counter>& members();
//     std::int32_t count() const { return count_; }
//     void setCount(std::int32_t n) { count_ = n; raise("Changed", n); }
//    private:
//     std::int32_t count_ = 0;
//   };
//
// Objects are created with make<Counter>() (or by a class factory), never on
// the stack.
#pragma once

#include <array>
#include <stdexcept>
#include <string>
#include <string_view>

#include "platform/automation/EventSource.h"
#include "platform/automation/MemberTable.h"
#include "platform/automation/Object.h"

namespace automation {

template <class T>
class TypedObject : public Object {
 public:
  const TypeInfo& typeInfo() const override { return T::members().typeInfo(); }
  Variant invoke(DispId id, InvokeKind kind, std::span<Variant> args) override {
    return T::members().invoke(static_cast<T*>(this), id, kind, args);
  }
  EventSource* eventSource() override { return typeInfo().hasEvents() ? &events_ : nullptr; }

 protected:
  TypedObject() { countIn(&corvane_module_state); }

  // Raises an event on every connected sink, now. Arguments convert as
  // results do; pass Variant::byRef(v) for a by-reference parameter.
  template <class... Args>
  void raise(std::string_view event, Args&&... args) {
    const MemberInfo* e = typeInfo().findEvent(event);
    if (!e) throw std::logic_error(typeInfo().interfaceName() + " has no event " + std::string(event));
    raise(e->id, std::forward<Args>(args)...);
  }
  template <class... Args>
  void raise(DispId id, Args&&... args) {
    std::array<Variant, sizeof...(Args)> list{toVariant(args)...};
    events_.raise(id, list);
  }

 private:
  EventSource events_;
};

}  // namespace automation
