/*
 * Keeps recipient IDs in a CvListObject made on first use, and exposes count, 1-based access,
 * adding, removal and lookup through the member table. Every add goes through containsReceiverID
 * first, so each ReceiverID string is held once. AddID wraps a bare string in a new record and
 * takes the same path.
 */
#include "common/Components/CvCore/CvReceiverIDMgr.h"

#include "common/Components/CvCore/CvCoreLib.h"

namespace cv {

using automation::make;
using automation::Ref;

const automation::MemberTable<CvReceiverIDMgr>& CvReceiverIDMgr::members() {
  using M = CvReceiverIDMgr;
  static const automation::MemberTable<M> table =
      automation::MemberTable<M>(kCvCoreLib, "_CvReceiverIDMgr",
                                 "{A4CC4EF5-5CFD-43B3-AA49-59C4F4A92FB4}")
          .propertyGet("Count", 1, &M::count)
          .method("GetAt", 2, &M::getAt)
          .method("AddItem", 3, &M::addItem)
          .method("AddID", 4, &M::addID)
          .method("ClearAll", 5, &M::clearAll)
          .method("RemoveItem", 6, &M::removeItem)
          .method("ContainsReceiverID", 7, &M::containsReceiverID);
  return table;
}

CvListObject& CvReceiverIDMgr::list() {
  // Made lazily, so every member works on a freshly created manager.
  if (!list_) list_ = make<CvListObject>();
  return *list_;
}

std::int32_t CvReceiverIDMgr::count() { return list().count(); }

Ref<automation::Object> CvReceiverIDMgr::getAt(std::int32_t nIndex) { return list().getAt(nIndex); }

bool CvReceiverIDMgr::addItem(Ref<CvReceiverID> oItem) {
  if (!oItem) throw automation::AutomationError(91);
  // A duplicate is dropped without error and True is still returned. The record already held, with
  // its description, is kept.
  if (!containsReceiverID(oItem->ReceiverID)) list().addItem(oItem);
  return true;
}

bool CvReceiverIDMgr::addID(const std::string& sID) {
  Ref<CvReceiverID> id = make<CvReceiverID>();
  id->ReceiverID = sID;
  return addItem(id);
}

bool CvReceiverIDMgr::clearAll() {
  // Swaps in a new empty list instead of removing entries one by one.
  list_ = make<CvListObject>();
  return true;
}

bool CvReceiverIDMgr::removeItem(std::int32_t nIndex) {
  list().removeItem(nIndex);
  return true;
}

bool CvReceiverIDMgr::containsReceiverID(const std::string& sUID) {
  CvListObject& items = list();
  // Runs from 1 to Count to match the list's 1-based indexing. Entries that are not CvReceiverID
  // records fail the cast and are skipped.
  for (std::int32_t i = 1; i <= items.count(); ++i) {
    auto* id = dynamic_cast<CvReceiverID*>(items.getAt(i).get());
    if (id && id->ReceiverID == sUID) return true;
  }
  return false;
}

}  // namespace cv
