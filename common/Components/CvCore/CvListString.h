// CvCore.CvListString: a 1-based list of texts that never raises: a failing
// member logs "ERROR: CvListString.<member> Critical Error" (twice: directly
// and through the log entry routine) and answers "", False or 0.
#pragma once

#include <cstdint>
#include <string>

#include "common/Components/CvShared/CvCollection.h"
#include "platform/automation/Automation.h"

namespace cv {

class CvListString : public automation::TypedObject<CvListString> {
 public:
  static const automation::MemberTable<CvListString>& members();

  std::int32_t count() const { return items_.Count(); }
  std::string getAt(std::int32_t nIndex);
  bool addItem(const std::string& strItem);
  bool removeItem(std::int32_t nIndex);
  // The position of the first item equal to |strItem| (case-sensitive); 0
  // when there is none.
  std::int32_t isItem(const std::string& strItem);
  bool removeAll();

 private:
  CvCollection<std::string> items_;
};

}  // namespace cv
