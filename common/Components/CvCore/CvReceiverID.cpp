/*
 * Registers the two string fields of a recipient-ID record as members 1 and 2 of an automation
 * table built once on first use.
 */
#include "common/Components/CvCore/CvReceiverID.h"

#include "common/Components/CvCore/CvCoreLib.h"

namespace cv {

const automation::MemberTable<CvReceiverID>& CvReceiverID::members() {
  using R = CvReceiverID;
  static const automation::MemberTable<R> table =
      automation::MemberTable<R>(kCvCoreLib, "_CvReceiverID", "{F6735D7A-292A-4AE7-A25E-1E5C9C73FD5E}")
          .field("ReceiverID", 1, &R::ReceiverID)
          .field("Description", 2, &R::Description);
  return table;
}

}  // namespace cv
