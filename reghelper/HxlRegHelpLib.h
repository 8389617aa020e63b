// The type library of the registry helper component HxlRegHelp.
#pragma once

#include "platform/automation/Automation.h"

namespace hxl {

extern const automation::TypeLibInfo kHxlRegHelpLib;

}  // namespace hxl
