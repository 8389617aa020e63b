/*
 * Keeps the connected sinks as pairs of cookie and reference. A Connection holds the source and a
 * cookie, and removes its sink through the source's EventSource when it is disconnected, moved
 * over or destroyed.
 */
#include "platform/automation/EventSource.h"

#include "platform/automation/AutomationError.h"

namespace automation {

std::uint32_t EventSource::connect(Ref<Object> sink) {
  // Cookies start at 1, so a cookie of 0 marks a Connection with nothing connected.
  std::uint32_t cookie = next_++;
  sinks_.emplace_back(cookie, std::move(sink));
  return cookie;
}

bool EventSource::disconnect(std::uint32_t cookie) {
  for (auto it = sinks_.begin(); it != sinks_.end(); ++it) {
    if (it->first == cookie) {
      sinks_.erase(it);
      return true;
    }
  }
  return false;
}

void EventSource::raise(DispId id, std::span<Variant> args) {
  // A handler may connect or disconnect sinks while the event runs.
  std::vector<Ref<Object>> sinks;
  // The copied references keep every sink alive through this raise even if a handler disconnects
  // it; a sink connected during the raise gets only later events.
  sinks.reserve(sinks_.size());
  for (const auto& entry : sinks_) sinks.push_back(entry.second);
  for (const Ref<Object>& sink : sinks) {
    try {
      sink->invoke(id, InvokeKind::Method, args);
    } catch (const AutomationError& e) {
      // Both missing-member codes are passed over so that the remaining sinks still get the event.
      if (e.hresult() != DISP_E_MEMBERNOTFOUND && e.hresult() != DISP_E_UNKNOWNNAME) throw;
    }
  }
}

Connection& Connection::operator=(Connection&& other) noexcept {
  if (this != &other) {
    // The current connection is released before this object takes over the other's.
    disconnect();
    source_ = std::move(other.source_);
    cookie_ = std::exchange(other.cookie_, 0);
  }
  return *this;
}

void Connection::disconnect() {
  if (cookie_ && source_) {
    if (EventSource* events = source_->eventSource()) events->disconnect(cookie_);
  }
  cookie_ = 0;
  source_ = nullptr;
}

Connection connectEvents(Object& source, Ref<Object> sink) {
  EventSource* events = source.eventSource();
  if (!events) {
    throw AutomationError::fromHresult(E_NOINTERFACE,
                                       source.typeInfo().interfaceName() + " raises no events");
  }
  std::uint32_t cookie = events->connect(std::move(sink));
  // The Connection holds a reference to the source, which keeps the source alive while the sink is
  // connected.
  return Connection(Ref<Object>(&source), cookie);
}

}  // namespace automation
