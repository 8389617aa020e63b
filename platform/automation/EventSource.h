// Events: an object that raises events keeps an EventSource with the sinks
// connected to it, and raises each event synchronously on every sink, in
// the order they were connected, as a method call with the event's dispatch
// id. A sink is any Object: a class whose member table has methods with the
// event ids, or an EventHandler made of functions.
//
//   Connection c = connectEvents(*control, EventHandler::forSource(*control)
//                      ->on("OnCancel", [&](std::span<Variant>) { close(); }));
//
// A sink that lacks the event (438) is passed over; any other error that a
// sink throws stops the raise and reaches the raiser.
#pragma once

#include <cstdint>
#include <span>
#include <utility>
#include <vector>

#include "platform/automation/Export.h"
#include "platform/automation/Object.h"

namespace automation {

class AUTOMATION_API EventSource {
 public:
  // Answers the cookie that disconnects the sink.
  std::uint32_t connect(Ref<Object> sink);
  bool disconnect(std::uint32_t cookie);
  std::size_t sinkCount() const { return sinks_.size(); }

  void raise(DispId id, std::span<Variant> args);

 private:
  std::vector<std::pair<std::uint32_t, Ref<Object>>> sinks_;
  std::uint32_t next_ = 1;
};

// One sink connected to one source; disconnects when it goes.
class AUTOMATION_API Connection {
 public:
  Connection() = default;
  Connection(Ref<Object> source, std::uint32_t cookie) : source_(std::move(source)), cookie_(cookie) {}
  Connection(Connection&& other) noexcept
      : source_(std::move(other.source_)), cookie_(std::exchange(other.cookie_, 0)) {}
  Connection& operator=(Connection&& other) noexcept;
  ~Connection() { disconnect(); }

  void disconnect();
  bool connected() const { return cookie_ != 0; }

 private:
  Ref<Object> source_;
  std::uint32_t cookie_ = 0;
};

// Connects |sink| to the events of |source| (430 when it raises none).
AUTOMATION_API Connection connectEvents(Object& source, Ref<Object> sink);

}  // namespace automation
