// An automation object: reference counted, described by a TypeInfo, and
// driven by dispatch id or by member name (matched without regard to case).
//
//   Ref<Object> p = CreateObject("sealCOM.Packager");
//   p->put("CRpassword", "secret");
//   p->call("AddFileToPackage", "/docs/a.pdf");
//   bool ok = p->call("Package").toBool();
//
// Errors (unknown member 438, wrong argument count 450, type mismatch 13,
// and whatever a member raises) are thrown as AutomationError. Component
// classes derive from TypedObject<T> rather than from Object directly.
//
// Aggregation: an object created for an outer object (ClassFactory::
// createAggregated) passes its reference counting to the outer object, so
// that both live exactly as long as the outer one is referenced; the outer
// object holds the inner one through an Inner handle.
#pragma once

#include <span>
#include <string_view>
#include <vector>

#include "platform/automation/Export.h"
#include "platform/automation/ModuleState.h"
#include "platform/automation/Ref.h"
#include "platform/automation/TypeInfo.h"
#include "platform/automation/Variant.h"

namespace automation {

class EventSource;

class AUTOMATION_API Object : public RefCounted {
 public:
  virtual const TypeInfo& typeInfo() const = 0;
  // Arguments in their natural order (first argument first); for a
  // property put the new value is the last argument.
  virtual Variant invoke(DispId id, InvokeKind kind, std::span<Variant> args) = 0;
  // The dispatch id of a member name (438 when there is none).
  virtual DispId dispIdOfName(std::string_view name) const;
  // The object's connection point for its events; null when it has none.
  virtual EventSource* eventSource() { return nullptr; }

  void addRef() noexcept override;
  void release() noexcept override;
  // The object that owns the reference count: the outer object of an
  // aggregated one, else this.
  Object* controllingObject() noexcept { return outer_ ? outer_ : this; }

  // Late binding by name.
  Variant get(std::string_view name);
  Variant get(std::string_view name, std::vector<Variant> args);
  void put(std::string_view name, Variant value);
  void putRef(std::string_view name, Variant value);
  template <class... Args>
  Variant call(std::string_view name, Args&&... args) {
    std::vector<Variant> list{Variant(std::forward<Args>(args))...};
    return invoke(dispIdOfName(name), InvokeKind::Method | InvokeKind::PropertyGet, list);
  }
  // With a caller's argument array, so that Variant::byRef slots can carry
  // out-parameters back.
  Variant callWith(std::string_view name, std::span<Variant> args);

 protected:
  Object() = default;
  ~Object() override;

  // Counts this object among the live objects of |module| (may be null).
  void countIn(ModuleState* module) noexcept;

 private:
  friend class ClassFactory;
  friend class Inner;

  Object* outer_ = nullptr;
  ModuleState* module_ = nullptr;
};

// The outer object's hold on an aggregated inner object: it keeps the inner
// object alive without counting on the outer object's reference count.
class AUTOMATION_API Inner {
 public:
  Inner() = default;
  explicit Inner(Object* adopted) noexcept : p_(adopted) {}
  Inner(Inner&& other) noexcept : p_(std::exchange(other.p_, nullptr)) {}
  Inner& operator=(Inner&& other) noexcept;
  ~Inner();

  Object* get() const noexcept { return p_; }
  Object* operator->() const noexcept { return p_; }
  explicit operator bool() const noexcept { return p_ != nullptr; }

 private:
  Object* p_ = nullptr;
};

}  // namespace automation
