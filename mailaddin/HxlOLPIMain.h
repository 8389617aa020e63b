// HxlOLPIMain: keeps the mail host's application, listens for new mail
// windows (the Inspectors collection's NewInspector) and keeps one
// InspectorWrapper per open window.
#pragma once

#include <vector>

#include "mailaddin/InspectorWrapper.h"
#include "platform/automation/Automation.h"

namespace hxlolpi {

class HxlOLPIMain : public automation::TypedObject<HxlOLPIMain> {
 public:
  static const automation::MemberTable<HxlOLPIMain>& members();
  ~HxlOLPIMain() override;

  // Keeps |app|, wraps the windows open already and listens for new ones;
  // False when the application gives no Inspectors.
  bool SetApplication(automation::Ref<automation::Object> app);
  // True resets "Outlook2kEmailDND" (the connection-time question may be
  // asked again); False sets it.
  void SetWordResetDND(bool reset);
  // Stops listening and lets every wrapper go (their buttons are deleted).
  void RemoveApplication();
  void AddInspector(automation::Ref<automation::Object> inspector);
  void RemoveInspector(automation::Ref<automation::Object> wrapper);
  std::int32_t ReturnInspectorCount() const { return static_cast<std::int32_t>(wrappers_.size()); }

  automation::Ref<automation::Object> application() const { return app_; }

 private:
  automation::Ref<automation::Object> app_;
  automation::Connection newInspector_;
  std::vector<automation::Ref<InspectorWrapper>> wrappers_;
  std::int32_t nextId_ = 1;
};

}  // namespace hxlolpi
