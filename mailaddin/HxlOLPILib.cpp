// The add-in's type library and the title of its plain boxes.
#include "mailaddin/HxlOLPILib.h"

#include "common/Components/CvShared/CvGlobal.h"

namespace hxlolpi {
const automation::TypeLibInfo kHxlOLPILib{"HxlOLPI", "{C6488706-C1DF-457B-ACC6-4472A706327C}", 1, 0,
                                          0, "HxlOLPI"};
}  // namespace hxlolpi

namespace cv {
const char* CvAppTitle() { return "HxlOLPI"; }
}  // namespace cv
