// The permissions of the packager control as plain values: what its option
// boxes hold (PermissionChoices), what is sent to the packaging engine
// (EngineValuesFor) and how a permission profile maps to the boxes and
// back. The widgets only copy values in and out of these records.
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/Date.h"

namespace cv {

struct PermissionChoices {
  bool password = false;
  std::string passwordText;
  bool setPermissions = true;  // "Protect content in-use"; off = encrypt only
  bool printing = false;
  bool accessedOn = false;
  automation::Date accessedOnValue;
  bool shreddedAfter = false;
  automation::Date shreddedAfterValue;
  bool readFor = false;
  std::string hoursText, minutesText;
};

// The engine's permission properties (CRpassword, CRcanPrint,
// CRactivateDate, CRshredDate, CRencryptOnly, CRreadFor).
struct EngineValues {
  std::string password;
  bool canPrint = false;
  automation::Date activateDate;  // 0: none
  automation::Date shredDate;     // 0: none
  bool encryptOnly = false;
  std::int32_t readFor = -1;      // seconds; -1: no limit
};

// The fields of a CvPermissionsProfile that the control reads and writes.
struct ProfileValues {
  bool encryptOnly = false;
  bool canPrint = false;
  automation::Date accessOn;
  automation::Date shreddedAfter;
  std::int32_t readForSeconds = 0;
};

// 60 x (hours x 60 + minutes); a box that is empty or holds no whole
// non-negative number counts as 0; the sum stops at the largest 32-bit
// number.
std::int32_t ReadForSeconds(const std::string& hoursText, const std::string& minutesText);

struct ReadForFields {
  std::string hours, minutes;
};
// Whole hours, and the remaining seconds in minutes rounded (half to even).
ReadForFields ReadForFieldsOf(std::int32_t seconds);

// |date| with its time of day set to 23:59:59.
automation::Date AtEndOfDay(automation::Date date);

EngineValues EngineValuesFor(const PermissionChoices& choices);

// The boxes that show |profile|; the dates and texts of options the
// profile leaves off keep what |current| holds.
PermissionChoices ProfileToChoices(const ProfileValues& profile, PermissionChoices current);
// |profile| updated from the boxes: unchecked "Protect content in-use" sets
// only encryptOnly; otherwise the values of checked options (fields of
// unchecked options keep their values).
ProfileValues ChoicesToProfile(const PermissionChoices& choices, ProfileValues profile);

}  // namespace cv
