// The control library's type library and the title of its plain boxes.
#include "common/Components/CvCoreGUI/CvCoreGUILib.h"

namespace cv {
const automation::TypeLibInfo kCvCoreGUILib{"CvCoreGUI", "{0EA044CD-F61A-4005-B692-EF611261EDAE}",
                                            1, 0, 0, "CvCoreGUI"};
const char* CvAppTitle() { return "CvCoreGUI"; }
}  // namespace cv
