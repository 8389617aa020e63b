// A sink made of functions, for hosts that handle another object's events in
// C++ (and for the Python client): it takes the source's event interface as
// its own type and calls the function given for an event, by name.
//
//   auto sink = EventHandler::forSource(*ctl);
//   sink->on("OnBrowseForFilesDir", [](std::span<Variant> a) { remember(a[0].toString()); });
//   Connection c = connectEvents(*ctl, sink);
//
// Events without a function are ignored. Arguments arrive in their natural
// order; a by-reference argument can be written through args[i].deref().
#pragma once

#include <functional>
#include <span>
#include <string_view>
#include <unordered_map>

#include "platform/automation/Export.h"
#include "platform/automation/Object.h"

namespace automation {

class AUTOMATION_API EventHandler : public Object {
 public:
  using Handler = std::function<void(std::span<Variant> args)>;
  using AnyHandler = std::function<void(const MemberInfo& event, std::span<Variant> args)>;

  static Ref<EventHandler> forSource(const Object& source);

  // std::invalid_argument when the source has no such event.
  Ref<EventHandler> on(std::string_view event, Handler handler);
  // Called for every event that has no function of its own.
  Ref<EventHandler> onAny(AnyHandler handler);

  const TypeInfo& typeInfo() const override { return type_; }
  Variant invoke(DispId id, InvokeKind kind, std::span<Variant> args) override;

 private:
  explicit EventHandler(const TypeInfo& source);

  TypeInfo type_;
  std::unordered_map<DispId, Handler> handlers_;
  AnyHandler any_;
};

}  // namespace automation
