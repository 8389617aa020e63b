// CvCore.objString: one string wrapped as an object, for collections of
// names.
#pragma once

#include <string>

#include "platform/automation/Automation.h"

namespace cv {

class objString : public automation::TypedObject<objString> {
 public:
  static const automation::MemberTable<objString>& members();
  std::string sString;
};

}  // namespace cv
