// CvCore.CvPermissionsProfile: one named permission profile (may print,
// encrypt only, accessible on, shredded after, read-for seconds), able to
// load itself from and store itself into its numbered slot key under
// UserBaseKey in HKEY_CURRENT_USER, through the registry helper object it
// is given (RegHelper).
#pragma once

#include <cstdint>
#include <string>

#include "platform/automation/Automation.h"

namespace cv {

class CvPermissionsProfile : public automation::TypedObject<CvPermissionsProfile> {
 public:
  static const automation::MemberTable<CvPermissionsProfile>& members();

  // Slots are 1..kSlotCount; 0 is no slot.
  static constexpr std::int32_t kSlotCount = 20;

  // Reads slot |nProfileNumber|. The name is always assigned (empty for a
  // missing value); every other field only when its text is not empty. A
  // text that does not convert raises the conversion error, with the fields
  // before it already assigned.
  void LoadProfile(std::int32_t& nProfileNumber);
  // Creates the slot key and writes the seven values. False (nothing
  // written) for a number outside 1..20; else True when every value was
  // written.
  bool StoreProfile();

  std::string UserBaseKey;
  bool ProfileInUse = false;
  bool CanPrint = false;
  bool EncryptOnly = false;
  automation::Date AccessOn;
  automation::Date ShreddedAfter;
  std::string ProfileName;
  std::int32_t ProfileNumber = 0;
  automation::Ref<automation::Object> RegHelper;
  std::int32_t ReadForSeconds = 0;

 private:
  std::string slotKey() const;
  std::int32_t currentUserRoot();
};

}  // namespace cv
