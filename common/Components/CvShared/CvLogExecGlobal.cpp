// The log entry routine.
#include "common/Components/CvShared/CvLogExecGlobal.h"

#include "common/Components/CvShared/CvGlobal.h"

namespace cv {

void LogEntry(const std::string& text, int, const std::string&, const std::string&,
              const std::string&) {
  WriteLog(text);
}

}  // namespace cv
