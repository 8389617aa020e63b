// The message-box title that a component library defines for the shared
// routines; here the tests' own.
#include "common/Components/CvShared/CvGlobal.h"

namespace cv {
const char* CvAppTitle() { return "CvSharedTests"; }
}  // namespace cv
