// The type library of the core component CvCore.
#pragma once

#include "platform/automation/Automation.h"

namespace cv {

extern const automation::TypeLibInfo kCvCoreLib;

}  // namespace cv
