// The log entry routine of the automation components (module
// CvLogExecGlobal): the text goes to WriteLog; level (0, 1 or 2 for
// errors), category, id and source tag are kept for callers to state but
// not written.
#pragma once

#include <string>

namespace cv {

void LogEntry(const std::string& text, int level = 0, const std::string& category = "DEFAULT",
              const std::string& id = "000000000000", const std::string& source = "");

}  // namespace cv
