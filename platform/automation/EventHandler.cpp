/*
 * Builds a sink whose type copies the source's event interface, turning each event into a method
 * so that the source's raise, which invokes methods, reaches it. Functions are stored by dispatch
 * id, looked up from the event name when they are registered, and invoke dispatches by that id,
 * falling back to the catch-all function.
 */
#include "platform/automation/EventHandler.h"

#include <stdexcept>

#include "platform/automation/AutomationError.h"

namespace automation {

EventHandler::EventHandler(const TypeInfo& source)
    : type_(source.typeLib(), source.eventInterfaceName(), source.eventIid()) {
  for (const MemberInfo& e : source.events()) {
    MemberInfo m = e;
    m.kind = MemberKind::Method;
    type_.addMember(m);
  }
}

Ref<EventHandler> EventHandler::forSource(const Object& source) {
  if (!source.typeInfo().hasEvents()) {
    throw AutomationError::fromHresult(E_NOINTERFACE,
                                       source.typeInfo().interfaceName() + " raises no events");
  }
  return Ref<EventHandler>(new EventHandler(source.typeInfo()));
}

Ref<EventHandler> EventHandler::on(std::string_view event, Handler handler) {
  const MemberInfo* m = type_.findMember(event);
  if (!m) throw std::invalid_argument(type_.interfaceName() + " has no event " + std::string(event));
  // Calling on() again for the same event replaces the earlier function.
  handlers_[m->id] = std::move(handler);
  return Ref<EventHandler>(this);
}

Ref<EventHandler> EventHandler::onAny(AnyHandler handler) {
  any_ = std::move(handler);
  return Ref<EventHandler>(this);
}

Variant EventHandler::invoke(DispId id, InvokeKind, std::span<Variant> args) {
  const MemberInfo* m = type_.findMember(id);
  // An unknown id throws DISP_E_MEMBERNOTFOUND, which EventSource::raise passes over.
  if (!m) throw AutomationError::fromHresult(DISP_E_MEMBERNOTFOUND);
  auto it = handlers_.find(id);
  if (it != handlers_.end()) it->second(args);
  else if (any_) any_(*m, args);
  return Variant();
}

}  // namespace automation
