// CvCore.CvAttribValuePair: one attribute and its value.
#pragma once

#include <string>

#include "platform/automation/Automation.h"

namespace cv {

class CvAttribValuePair : public automation::TypedObject<CvAttribValuePair> {
 public:
  static const automation::MemberTable<CvAttribValuePair>& members();
  std::string Attrib;
  std::string Val;
};

}  // namespace cv
