// The text forms in which permission profiles keep Booleans, dates and
// numbers in the registry. Writing is the same in every locale ("True",
// "12/31/2027 11:59:59 PM", "3600"), so a profile reads back exactly as it
// was stored whatever the user's locale; reading also accepts the user's
// own short date and time form (a value typed in by hand). Texts that do
// not convert raise the automation conversion errors (13 type mismatch,
// 6 overflow).
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/Automation.h"

namespace cv {

std::string ProfileBoolText(bool value);
bool ProfileBoolFromText(const std::string& text);

std::string ProfileDateText(automation::Date value);
automation::Date ProfileDateFromText(const std::string& text);

std::string ProfileLongText(std::int32_t value);
std::int32_t ProfileLongFromText(const std::string& text);

}  // namespace cv
