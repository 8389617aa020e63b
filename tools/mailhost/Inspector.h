// The object model's mail windows and the application.
//
// Inspector (one mail window): CurrentItem (its MailItem), CommandBars,
// Caption, Close([SaveMode]), Activate(); event Close - the window has
// closed.
// Inspectors: Count, Item(index) (default, 1-based); event
// NewInspector(Inspector) - a mail window opens (before it is shown).
// Application: Name, Version, Inspectors, ActiveInspector, Quit().
//
// The objects carry no widgets: the host's window binds itself to an
// Inspector through the callbacks, so add-ins and tests drive the model
// without a screen.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/automation/Automation.h"
#include "tools/mailhost/CommandBar.h"
#include "tools/mailhost/MailItem.h"

namespace mailhost {

class Inspector : public automation::TypedObject<Inspector> {
 public:
  static const automation::MemberTable<Inspector>& members();
  explicit Inspector(automation::Ref<MailItem> item);

  automation::Ref<MailItem> currentItem() const { return item_; }
  automation::Ref<CommandBars> commandBars() const { return bars_; }
  std::string caption() const;
  void close(automation::Optional<std::int32_t> saveMode);
  void activate() {
    if (activateRequest) activateRequest();
  }

  // The window closes: the item's Close event (a handler may cancel it),
  // then the temporary buttons go and Close is raised. False when cancelled.
  bool closing();
  bool closed() const { return closed_; }

  // Set by the window.
  std::function<void(std::int32_t saveMode)> closeRequest;
  std::function<void()> activateRequest;

 private:
  automation::Ref<MailItem> item_;
  automation::Ref<CommandBars> bars_;
  bool closed_ = false;
};

class Inspectors : public automation::TypedObject<Inspectors> {
 public:
  static const automation::MemberTable<Inspectors>& members();

  std::int32_t count() const { return static_cast<std::int32_t>(list_.size()); }
  automation::Ref<Inspector> item(std::int32_t index) const;

  // A window opens: kept and announced with NewInspector.
  void add(automation::Ref<Inspector> inspector);
  void remove(Inspector* inspector);
  const std::vector<automation::Ref<Inspector>>& list() const { return list_; }

 private:
  std::vector<automation::Ref<Inspector>> list_;
};

class Application : public automation::TypedObject<Application> {
 public:
  static const automation::MemberTable<Application>& members();
  // The host's version text ("3.2.4.4").
  explicit Application(std::string version);

  std::string name() const { return "Corvane Mail Host"; }
  std::string version() const { return version_; }
  automation::Ref<Inspectors> inspectors() const { return inspectors_; }
  automation::Ref<automation::Object> activeInspector() const;
  void quit() {
    if (quitRequest) quitRequest();
  }

  std::function<void()> quitRequest;

 private:
  std::string version_;
  automation::Ref<Inspectors> inspectors_;
};

}  // namespace mailhost
