/*
 * Exposes CvListObject to automation as _CvListObject, with Count as a read-only property and
 * GetAt, AddItem and RemoveItem as methods, using dispatch ids 1 to 4.
 */
#include "common/Components/CvCore/CvListObject.h"

#include "common/Components/CvCore/CvCoreLib.h"

namespace cv {

const automation::MemberTable<CvListObject>& CvListObject::members() {
  using L = CvListObject;
  static const automation::MemberTable<L> table =
      automation::MemberTable<L>(kCvCoreLib, "_CvListObject", "{79EF5A27-CE6A-45B3-831F-D5269407E95C}")
          .propertyGet("Count", 1, &L::count)
          .method("GetAt", 2, &L::getAt)
          .method("AddItem", 3, &L::addItem)
          .method("RemoveItem", 4, &L::removeItem);
  return table;
}

}  // namespace cv
