// CvCore.CvListObject: a 1-based list of objects. An index outside 1..Count
// is error 9, raised to the caller.
#pragma once

#include <cstdint>

#include "common/Components/CvShared/CvCollection.h"
#include "platform/automation/Automation.h"

namespace cv {

class CvListObject : public automation::TypedObject<CvListObject> {
 public:
  static const automation::MemberTable<CvListObject>& members();

  std::int32_t count() const { return items_.Count(); }
  automation::Ref<automation::Object> getAt(std::int32_t nIndex) const { return items_.Item(nIndex); }
  void addItem(automation::Ref<automation::Object> oItem) { items_.Add(std::move(oItem)); }
  void removeItem(std::int32_t nIndex) { items_.Remove(nIndex); }

 private:
  CvCollection<automation::Ref<automation::Object>> items_;
};

}  // namespace cv
