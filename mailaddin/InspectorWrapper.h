// InspectorWrapper: the add-in's part of one mail window - the window, its
// mail item, the two temporary buttons "Secure Attachment" and "Secure
// Email Body" on its "Standard" command bar, and their Click handlers.
// When the item closes, the wrapper removes itself from the main object.
// While a button's work runs (the packager dialog is open), the window is
// kept open: the item's Close is cancelled.
#pragma once

#include <memory>

#include "mailaddin/SecureActions.h"
#include "platform/automation/Automation.h"

namespace hxlolpi {

class HxlOLPIMain;

class InspectorWrapper : public automation::TypedObject<InspectorWrapper> {
 public:
  static const automation::MemberTable<InspectorWrapper>& members();

  // Keeps the window and its item, adds the buttons and listens to them.
  void StoreInspector(automation::Ref<automation::Object> inspector);
  // The main object (not held: it holds the wrappers).
  void StoreMainObject(automation::Ref<automation::Object> main);
  void SetUniqueID(std::int32_t id) { m_nUniqueID = id; }
  std::int32_t UniqueID() const { return m_nUniqueID; }

  // Deletes the buttons and stops listening (the window or the add-in goes).
  void Release();

  std::int32_t m_nUniqueID = 0;
  automation::Ref<automation::Object> gOurLocalInspector;
  automation::Ref<automation::Object> gOurLocalMailItem;
  automation::Ref<automation::Object> gOurCommandBarButton;
  automation::Ref<automation::Object> gOurCommandBarButtonSecureBody;

 private:
  void onClick(bool body);
  void onItemClose(std::span<automation::Variant> args);

  HxlOLPIMain* main_ = nullptr;
  std::unique_ptr<SecureActions> actions_;
  std::vector<automation::Connection> connections_;
  bool busy_ = false;
};

}  // namespace hxlolpi
