#include "common/Components/CvCore/CvListString.h"

#include "common/Components/CvCore/CvCoreLib.h"
#include "common/Components/CvShared/CvGlobal.h"
#include "common/Components/CvShared/CvLogExecGlobal.h"

namespace cv {

namespace {

// Writes the same text twice: once to the plain log, and once as a log entry with fixed arguments
// and the source name CvListString.
void logFailure(const char* member) {
  const std::string text = std::string("ERROR: CvListString.") + member + " Critical Error";
  WriteLog(text);
  LogEntry(text, 2, "DEFAULT", "000000000000", "CvListString");
}

// Runs |body|; on any error logs the member's failure and answers |neutral|.
template <class R, class Body>
R trapped(const char* member, R neutral, Body body) {
  try {
    return body();
  } catch (...) {
    logFailure(member);
    return neutral;
  }
}

}  // namespace

const automation::MemberTable<CvListString>& CvListString::members() {
  using L = CvListString;
  static const automation::MemberTable<L> table =
      automation::MemberTable<L>(kCvCoreLib, "_CvListString", "{B50B1E7D-7C00-4EB3-A296-9AB204E035CE}")
          .propertyGet("Count", 1, &L::count)
          .method("GetAt", 2, &L::getAt)
          .method("AddItem", 3, &L::addItem)
          .method("RemoveItem", 4, &L::removeItem)
          .method("IsItem", 5, &L::isItem)
          .method("RemoveAll", 6, &L::removeAll);
  return table;
}

std::string CvListString::getAt(std::int32_t nIndex) {
  // If Item throws, the answer is an empty text, which a caller cannot tell apart from a stored
  // empty item.
  return trapped("GetAt", std::string(), [&] { return items_.Item(nIndex); });
}

bool CvListString::addItem(const std::string& strItem) {
  return trapped("AddItem", false, [&] {
    items_.Add(strItem);
    return true;
  });
}

bool CvListString::removeItem(std::int32_t nIndex) {
  return trapped("RemoveItem", false, [&] {
    items_.Remove(nIndex);
    return true;
  });
}

std::int32_t CvListString::isItem(const std::string& strItem) {
  return trapped("IsItem", std::int32_t{0}, [&] {
    // Scans from position 1 upward, so a duplicate reports its lowest position. For example,
    // searching the items a, b, a for a gives 1.
    for (std::int32_t i = 1; i <= items_.Count(); ++i) {
      if (items_.Item(i) == strItem) return i;
    }
    return std::int32_t{0};
  });
}

bool CvListString::removeAll() {
  // Not wrapped in trapped, so ClearCollection's own result decides the answer. A false result is
  // logged under RemoveAll.
  const bool cleared = ClearCollection(items_);
  if (!cleared) logFailure("RemoveAll");
  return cleared;
}

}  // namespace cv
