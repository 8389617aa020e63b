// CvCore.CvReceiverID: one recipient ID with a description.
#pragma once

#include <string>

#include "platform/automation/Automation.h"

namespace cv {

class CvReceiverID : public automation::TypedObject<CvReceiverID> {
 public:
  static const automation::MemberTable<CvReceiverID>& members();
  std::string ReceiverID;
  std::string Description;
};

}  // namespace cv
