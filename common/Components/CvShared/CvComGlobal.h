// Interface inspection of automation objects (module CvComGlobal), from the
// type description the runtime keeps of every object. On failure (no
// object) each reports the error under its own name and answers "".
#pragma once

#include <string>

#include "platform/automation/Automation.h"

namespace cv {

// The name of the object's default interface ("_CvListString").
std::string ReturnInterfaceName(const automation::Ref<automation::Object>& obj);
// That interface's GUID in braces, upper case.
std::string ReturnInterfaceGUID(const automation::Ref<automation::Object>& obj);
// Its type library's major and minor version joined by a point ("1.0").
std::string ReturnCOMRevisionNumber(const automation::Ref<automation::Object>& obj);

}  // namespace cv
