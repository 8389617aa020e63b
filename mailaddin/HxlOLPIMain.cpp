// The add-in's main object (see HxlOLPIMain.h).
#include "mailaddin/HxlOLPIMain.h"

#include "common/Components/CvShared/CvGlobal.h"
#include "mailaddin/AddinRegistry.h"
#include "mailaddin/HxlOLPILib.h"

namespace hxlolpi {

using automation::Ref;
using automation::Variant;

// The function-local static builds the member table once, on the first call, and publishes the six
// methods to late-bound callers by name under dispatch ids 1 to 6.
const automation::MemberTable<HxlOLPIMain>& HxlOLPIMain::members() {
  static const automation::MemberTable<HxlOLPIMain> table =
      automation::MemberTable<HxlOLPIMain>(kHxlOLPILib, "_HxlOLPIMain",
                                           "{4DBEDF0A-A85B-497D-9109-37C90AC2864A}")
          .method("SetApplication", 1, &HxlOLPIMain::SetApplication)
          .method("SetWordResetDND", 2, &HxlOLPIMain::SetWordResetDND)
          .method("RemoveApplication", 3, &HxlOLPIMain::RemoveApplication)
          .method("AddInspector", 4, &HxlOLPIMain::AddInspector)
          .method("RemoveInspector", 5, &HxlOLPIMain::RemoveInspector)
          .method("ReturnInspectorCount", 6, &HxlOLPIMain::ReturnInspectorCount);
  return table;
}

// Destruction runs the same teardown as an explicit RemoveApplication, so the wrappers are
// released either way; a second call finds wrappers_ already empty.
HxlOLPIMain::~HxlOLPIMain() { RemoveApplication(); }

bool HxlOLPIMain::SetApplication(Ref<automation::Object> app) {
  if (!app) return false;
  Ref<automation::Object> inspectors;
  try {
    // A failing property call throws AutomationError; it is logged and the connection is refused
    // with false instead of propagating.
    inspectors = app->get("Inspectors").toObject();
  } catch (const automation::AutomationError& e) {
    cv::WriteLog("ERROR: HxlOLPI SetApplication: " + e.description());
    return false;
  }
  if (!inspectors) return false;
  // app_ is set before any window is wrapped, because each wrapper's StoreInspector asks the main
  // object for application() to build its SecureActions.
  app_ = app;
  newInspector_ = automation::connectEvents(
      *inspectors, automation::EventHandler::forSource(*inspectors)->on(
                       "NewInspector", [this](std::span<Variant> args) {
                         // The event hands the new window over by reference, so it is dereferenced
                         // before being turned into an object.
                         if (!args.empty()) AddInspector(args[0].deref().toObject());
                       }));
  const std::int32_t open = inspectors->get("Count").toInt32();
  // The Inspectors collection counts from 1: with Count 3, items 1, 2 and 3 are wrapped, so
  // windows already open at connection get their buttons too.
  for (std::int32_t i = 1; i <= open; ++i) AddInspector(inspectors->call("Item", i).toObject());
  return true;
}

// The stored flag is the inverse of the argument: SetWordResetDND(true) calls setEmailDnd(false).
void HxlOLPIMain::SetWordResetDND(bool reset) { setEmailDnd(!reset); }

void HxlOLPIMain::RemoveApplication() {
  newInspector_.disconnect();
  std::vector<Ref<InspectorWrapper>> wrappers;
  // Swapping first empties wrappers_ before any Release runs, so ReturnInspectorCount reads 0
  // during the releases and a RemoveInspector arriving meanwhile finds nothing to erase.
  wrappers.swap(wrappers_);
  for (auto& w : wrappers) w->Release();
  app_ = nullptr;
}

void HxlOLPIMain::AddInspector(Ref<automation::Object> inspector) {
  if (!inspector) return;
  Ref<InspectorWrapper> wrapper = automation::make<InspectorWrapper>();
  // Ids start at 1 and keep counting for the life of this object, so a closed window's id is not
  // handed out again; they appear in the log lines.
  wrapper->SetUniqueID(nextId_++);
  wrapper->StoreMainObject(Ref<automation::Object>(this));
  wrapper->StoreInspector(inspector);
  wrappers_.push_back(wrapper);
  cv::WriteLog("HxlOLPI: mail window " + std::to_string(wrapper->UniqueID()) + " wrapped");
}

void HxlOLPIMain::RemoveInspector(Ref<automation::Object> wrapper) {
  for (auto it = wrappers_.begin(); it != wrappers_.end(); ++it) {
    // Wrappers are matched by object identity, not by id; an object that is not in the list leaves
    // everything unchanged.
    if (it->get() == wrapper.get()) {
      // Holding the reference in gone keeps the wrapper alive across erase, so Release runs on a
      // live object even when the vector held the last reference.
      Ref<InspectorWrapper> gone = *it;
      wrappers_.erase(it);
      gone->Release();
      return;
    }
  }
}

}  // namespace hxlolpi
