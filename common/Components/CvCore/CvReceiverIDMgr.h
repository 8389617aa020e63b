// CvCore.CvReceiverIDMgr: the recipient IDs of a package, each once. Adding
// an ID that is there already (exact, case-sensitive) keeps the one entry
// and still answers True; an index outside 1..Count is error 9, raised to
// the caller.
#pragma once

#include <cstdint>
#include <string>

#include "common/Components/CvCore/CvListObject.h"
#include "common/Components/CvCore/CvReceiverID.h"
#include "platform/automation/Automation.h"

namespace cv {

class CvReceiverIDMgr : public automation::TypedObject<CvReceiverIDMgr> {
 public:
  static const automation::MemberTable<CvReceiverIDMgr>& members();

  std::int32_t count();
  automation::Ref<automation::Object> getAt(std::int32_t nIndex);
  bool addItem(automation::Ref<CvReceiverID> oItem);
  bool addID(const std::string& sID);
  bool clearAll();
  bool removeItem(std::int32_t nIndex);
  bool containsReceiverID(const std::string& sUID);

 private:
  CvListObject& list();

  automation::Ref<CvListObject> list_;  // made on first use
};

}  // namespace cv
