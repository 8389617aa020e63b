// Text forms of profile values: fixed forms written, the user's short date
// form accepted as well when read.
#include "common/Components/CvCore/ProfileText.h"

#include <locale.h>
#include <time.h>

#include <cctype>
#include <optional>

namespace cv {

namespace {

// The user's short date (and time) form, from the locale the environment
// names (LC_ALL, LC_TIME, LANG). Nothing when that locale is unknown or the
// text is not in that form.
std::optional<automation::Date> dateInUserForm(const std::string& text) {
  locale_t user = newlocale(LC_TIME_MASK, "", static_cast<locale_t>(0));
  if (user == static_cast<locale_t>(0)) return std::nullopt;
  std::optional<automation::Date> date;
  for (const char* form : {"%x %X", "%x %H:%M:%S", "%x %H:%M", "%x"}) {
    struct tm parts = {};
    const char* rest = strptime_l(text.c_str(), form, &parts, user);
    if (!rest) continue;
    while (std::isspace(static_cast<unsigned char>(*rest))) ++rest;
    if (*rest != '\0') continue;
    date = automation::Date::fromParts(parts.tm_year + 1900, parts.tm_mon + 1, parts.tm_mday,
                                       parts.tm_hour, parts.tm_min, parts.tm_sec);
    if (date) break;
  }
  freelocale(user);
  return date;
}

}  // namespace

std::string ProfileBoolText(bool value) { return value ? "True" : "False"; }

bool ProfileBoolFromText(const std::string& text) { return automation::Variant(text).toBool(); }

std::string ProfileDateText(automation::Date value) { return automation::formatDate(value); }

automation::Date ProfileDateFromText(const std::string& text) {
  if (std::optional<automation::Date> date = automation::parseDate(text)) return *date;
  if (std::optional<automation::Date> date = dateInUserForm(text)) return *date;
  throw automation::AutomationError(13);
}

std::string ProfileLongText(std::int32_t value) { return std::to_string(value); }

std::int32_t ProfileLongFromText(const std::string& text) {
  return automation::Variant(text).toInt32();
}

}  // namespace cv
