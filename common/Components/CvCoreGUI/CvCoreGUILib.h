// The type library of the control library CvCoreGUI.
#pragma once

#include "platform/automation/Automation.h"

namespace cv {

extern const automation::TypeLibInfo kCvCoreGUILib;

}  // namespace cv
