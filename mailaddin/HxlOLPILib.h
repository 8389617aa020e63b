// The type library of the mail add-in HxlOLPI.
#pragma once

#include "platform/automation/Automation.h"

namespace hxlolpi {

extern const automation::TypeLibInfo kHxlOLPILib;

}  // namespace hxlolpi
