// Mail windows, their collection and the application (see Inspector.h).
#include "tools/mailhost/Inspector.h"

#include <algorithm>

#include "tools/mailhost/MailHostLib.h"

namespace mailhost {

using automation::AutomationError;
using automation::Ref;

const automation::MemberTable<Inspector>& Inspector::members() {
  // Built once on first use; the numbers are the dispatch ids add-ins call by, and the Close event
  // carries no arguments.
  static const automation::MemberTable<Inspector> table =
      automation::MemberTable<Inspector>(kMailHostLib, "_Inspector",
                                         "{18C74976-94CD-4545-BC55-FF094560C876}")
          .propertyGet("CurrentItem", 1, &Inspector::currentItem)
          .propertyGet("CommandBars", 2, &Inspector::commandBars)
          .propertyGet("Caption", 3, &Inspector::caption)
          .method("Close", 4, &Inspector::close)
          .method("Activate", 5, &Inspector::activate)
          .events("InspectorEvents", "{7453C462-6E92-4AAA-BC8B-3549AB110273}")
          .event<>("Close", 1);
  return table;
}

Inspector::Inspector(Ref<MailItem> item)
    : item_(std::move(item)), bars_(automation::make<CommandBars>()) {}

std::string Inspector::caption() const {
  const std::string subject = item_->subject();
  // A message without a subject reads "Untitled - Message"; subject "Hi" gives "Hi - Message".
  return (subject.empty() ? std::string("Untitled") : subject) + " - Message";
}

void Inspector::close(automation::Optional<std::int32_t> saveMode) {
  // Only forwards the request to the window; with no closeRequest bound, nothing happens. A
  // missing SaveMode means prompt (2).
  if (closeRequest) closeRequest(saveMode.value_or(kPromptForSave));
}

bool Inspector::closing() {
  // A later call after a completed close answers true again without raising any event.
  if (closed_) return true;
  // The item's Close event runs first and may cancel; the buttons and this window's Close event
  // are then left untouched.
  if (!item_->raiseClose()) return false;
  closed_ = true;
  // Temporary buttons go before Close is raised, so a Close handler finds only the lasting ones.
  for (const auto& bar : bars_->bars()) bar->removeTemporaryButtons();
  raise("Close");
  return true;
}

const automation::MemberTable<Inspectors>& Inspectors::members() {
  static const automation::MemberTable<Inspectors> table =
      automation::MemberTable<Inspectors>(kMailHostLib, "_Inspectors",
                                          "{3B9AD665-2506-4468-BB70-79DDE7A555CD}")
          .method("Item", 0, &Inspectors::item)
          .propertyGet("Count", 1, &Inspectors::count)
          .events("InspectorsEvents", "{3730E4E6-DF91-43EB-8B75-461504635A09}")
          .event<Ref<automation::Object>>("NewInspector", 1);
  return table;
}

Ref<Inspector> Inspectors::item(std::int32_t index) const {
  // 1-based: 0 or anything past Count raises error 9.
  if (index < 1 || index > count()) throw AutomationError(9, "Subscript out of range");
  return list_[static_cast<std::size_t>(index - 1)];
}

void Inspectors::add(Ref<Inspector> inspector) {
  // Stored before NewInspector is raised, so a handler already finds the window through Count,
  // Item and ActiveInspector.
  list_.push_back(inspector);
  raise("NewInspector", Ref<automation::Object>(inspector));
}

void Inspectors::remove(Inspector* inspector) {
  // Matched by identity; a window not in the list leaves it unchanged.
  std::erase_if(list_, [&](const Ref<Inspector>& i) { return i.get() == inspector; });
}

const automation::MemberTable<Application>& Application::members() {
  static const automation::MemberTable<Application> table =
      automation::MemberTable<Application>(kMailHostLib, "_Application",
                                           "{A7723F79-ED50-4924-AD24-9D1161592640}")
          .propertyGet("Name", 1, &Application::name)
          .propertyGet("Version", 2, &Application::version)
          .propertyGet("Inspectors", 3, &Application::inspectors)
          .propertyGet("ActiveInspector", 4, &Application::activeInspector)
          .method("Quit", 5, &Application::quit);
  return table;
}

Application::Application(std::string version)
    : version_(std::move(version)), inspectors_(automation::make<Inspectors>()) {}

Ref<automation::Object> Application::activeInspector() const {
  const auto& list = inspectors_->list();
  // The most recently added window, or an empty Ref when none is open.
  return list.empty() ? Ref<automation::Object>() : Ref<automation::Object>(list.back());
}

}  // namespace mailhost
