// The packager control's permissions as values (see PackagerPermissions.h).
#include "common/Components/CvCoreGUI/PackagerPermissions.h"

#include <cmath>
#include <limits>

namespace cv {
namespace {

// A whole non-negative number, else 0; stops at 10^12 (far beyond any sum
// that fits 32 bits).
std::int64_t countOf(const std::string& text) {
  // Leading and trailing spaces are ignored; an empty or all-space text has no first digit, so it
  // counts as 0.
  std::string::size_type first = text.find_first_not_of(' ');
  std::string::size_type last = text.find_last_not_of(' ');
  if (first == std::string::npos) return 0;
  std::int64_t n = 0;
  // Since a first non-space was found, a last one exists too. Any character between them that is
  // not a digit makes the whole text 0, an inner space included: "1 2" gives 0.
  for (std::string::size_type i = first; i <= last; ++i) {
    if (text[i] < '0' || text[i] > '9') return 0;
    // Once n reaches 10^12, further digits are skipped. So n stays below about 10^13, and the
    // later multiplication by 3600 fits in 64 bits.
    if (n < 1000000000000) n = n * 10 + (text[i] - '0');
  }
  return n;
}

}  // namespace

std::int32_t ReadForSeconds(const std::string& hoursText, const std::string& minutesText) {
  // For "2" and "30": 60 x (2 x 60 + 30) = 9000 seconds. A huge hour count is cut to the 32-bit
  // maximum below.
  const std::int64_t seconds = 60 * (countOf(hoursText) * 60 + countOf(minutesText));
  return static_cast<std::int32_t>(
      std::min<std::int64_t>(seconds, std::numeric_limits<std::int32_t>::max()));
}

ReadForFields ReadForFieldsOf(std::int32_t seconds) {
  // Zero or negative seconds give two empty texts.
  if (seconds <= 0) return {};
  const std::int32_t hours = seconds / 3600;
  // The remainder is rounded in the current rounding mode, which is half to even by default: 5430
  // seconds gives 1 hour, and 1830 / 60 = 30.5 is shown as "30".
  const double minutes = std::nearbyint((seconds % 3600) / 60.0);
  return {std::to_string(hours), std::to_string(static_cast<int>(minutes))};
}

automation::Date AtEndOfDay(automation::Date date) {
  std::optional<automation::DateParts> parts = date.parts();
  // A date with no parts, or one whose end of day cannot be built, comes back unchanged.
  if (!parts) return date;
  return automation::Date::fromParts(parts->year, parts->month, parts->day, 23, 59, 59)
      .value_or(date);
}

EngineValues EngineValuesFor(const PermissionChoices& c) {
  EngineValues v;
  v.password = c.password ? c.passwordText : std::string();
  v.canPrint = c.printing;
  v.activateDate = c.accessedOn ? c.accessedOnValue : automation::Date();
  v.shredDate = c.shreddedAfter ? AtEndOfDay(c.shreddedAfterValue) : automation::Date();
  v.encryptOnly = !c.setPermissions;
  // An unchecked read-for box sends -1; a checked one with empty texts sends 0.
  v.readFor = c.readFor ? ReadForSeconds(c.hoursText, c.minutesText) : -1;
  return v;
}

PermissionChoices ProfileToChoices(const ProfileValues& p, PermissionChoices c) {
  c.setPermissions = !p.encryptOnly;
  c.printing = p.canPrint;
  // A profile date counts as set only when its value is above 0; otherwise the date already in the
  // choices stays.
  c.shreddedAfter = p.shreddedAfter.value() > 0;
  if (c.shreddedAfter) c.shreddedAfterValue = p.shreddedAfter;
  c.accessedOn = p.accessOn.value() > 0;
  if (c.accessedOn) c.accessedOnValue = p.accessOn;
  c.readFor = p.readForSeconds > 0;
  // The hour and minute texts are replaced in every case, and they become empty when the profile
  // has no read-for time.
  ReadForFields fields = ReadForFieldsOf(p.readForSeconds);
  c.hoursText = fields.hours;
  c.minutesText = fields.minutes;
  return c;
}

ProfileValues ChoicesToProfile(const PermissionChoices& c, ProfileValues p) {
  // With permissions off, only encryptOnly changes; the printing flag, the dates and the read-for
  // time in the profile stay as they were.
  if (!c.setPermissions) {
    p.encryptOnly = true;
    return p;
  }
  p.encryptOnly = false;
  p.canPrint = c.printing;
  if (c.shreddedAfter) p.shreddedAfter = c.shreddedAfterValue;
  if (c.accessedOn) p.accessOn = c.accessedOnValue;
  if (c.readFor) p.readForSeconds = ReadForSeconds(c.hoursText, c.minutesText);
  return p;
}

}  // namespace cv
