/*
 * Implements the shared behaviour of automation objects: counting live objects in a module,
 * forwarding reference counting to an aggregating outer object, and late binding by name. Each
 * name is turned into a dispatch id through the TypeInfo and handed to the object's invoke. Inner
 * releases only the inner object's own count.
 */
#include "platform/automation/Object.h"

#include "platform/automation/AutomationError.h"

namespace automation {

Object::~Object() {
  if (module_) module_->objects.fetch_sub(1);
}

void Object::countIn(ModuleState* module) noexcept {
  // Counts at most once, and a null module is ignored, so the destructor subtracts exactly what
  // was added.
  if (module_ || !module) return;
  module_ = module;
  module_->objects.fetch_add(1);
}

void Object::addRef() noexcept {
  // An aggregated object's own count is bypassed: every reference taken on it keeps the outer
  // object alive instead.
  if (outer_) outer_->addRef();
  else RefCounted::addRef();
}

void Object::release() noexcept {
  if (outer_) outer_->release();
  else RefCounted::release();
}

DispId Object::dispIdOfName(std::string_view name) const {
  if (const MemberInfo* m = typeInfo().findMember(name)) return m->id;
  throw AutomationError::fromHresult(
      DISP_E_UNKNOWNNAME, typeInfo().interfaceName() + " has no member " + std::string(name));
}

Variant Object::get(std::string_view name) {
  return invoke(dispIdOfName(name), InvokeKind::PropertyGet | InvokeKind::Method, {});
}

Variant Object::get(std::string_view name, std::vector<Variant> args) {
  return invoke(dispIdOfName(name), InvokeKind::PropertyGet | InvokeKind::Method, args);
}

void Object::put(std::string_view name, Variant value) {
  // The value becomes a one-element argument array on this frame, matching invoke's rule that the
  // new value is the last argument.
  invoke(dispIdOfName(name), InvokeKind::PropertyPut, std::span<Variant>(&value, 1));
}

void Object::putRef(std::string_view name, Variant value) {
  invoke(dispIdOfName(name), InvokeKind::PropertyPutRef, std::span<Variant>(&value, 1));
}

Variant Object::callWith(std::string_view name, std::span<Variant> args) {
  return invoke(dispIdOfName(name), InvokeKind::Method | InvokeKind::PropertyGet, args);
}

Inner& Inner::operator=(Inner&& other) noexcept {
  if (this != &other) {
    // Moving the old pointer into a temporary releases it at the end of the block, after p_ has
    // taken over other's pointer.
    Inner old(std::move(*this));
    p_ = std::exchange(other.p_, nullptr);
  }
  return *this;
}

Inner::~Inner() {
  // The inner object's own count, not the outer object's.
  if (p_) p_->RefCounted::release();
}

}  // namespace automation
