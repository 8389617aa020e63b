// The Secure button rule (see SecureButtonRule.h).
#include "common/Components/CvCoreGUI/SecureButtonRule.h"

namespace cv {

bool SecureButtonEnabled(const std::string& fileText, const std::string& saveInText) {
  // The suffix test is case-sensitive, so "out.QLX" keeps the button disabled.
  return !fileText.empty() && saveInText.size() >= 4 &&
         saveInText.compare(saveInText.size() - 4, 4, ".qlx") == 0;
}

bool SecureFileButtonStateOf(const std::string& fileText, const std::string& saveInText) {
  // There is no suffix test here, so "out.txt" together with a file gives true.
  return !fileText.empty() && !saveInText.empty();
}

}  // namespace cv
