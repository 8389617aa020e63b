// CvCore.CvPermProfileMgr: the user's permission profiles in the registry
// (HKEY_CURRENT_USER, base key kBaseKey, slots "1".."20"): the profile in
// use, the default profile, lookup by name (exact case, lowest slot first),
// deletion (the slot is marked not in use), the list of names, and the
// profile-manager dialog. Every lookup reads the registry again; all
// registry access goes through an HxlRegHelp.HxlRegHelper object.
#pragma once

#include <cstdint>
#include <string>

#include "common/Components/CvCore/CvPermissionsProfile.h"
#include "platform/automation/Automation.h"

namespace cv {

class CvPermProfileMgr : public automation::TypedObject<CvPermProfileMgr> {
 public:
  static const automation::MemberTable<CvPermProfileMgr>& members();
  static constexpr const char* kBaseKey =
      "SOFTWARE\\Corvane Software\\Desktop Packager\\Permission Profiles\\";

  CvPermProfileMgr();

  // True when the named profile became the default.
  bool SetDefaultProfile(const std::string& sName);
  // A CvCore.CvListObject of CvCore.objString, one per profile in use, in
  // slot order.
  automation::Ref<automation::Object> ReturnProfileNames();
  // True when a profile of that name was marked not in use.
  bool DeleteProfileByName(const std::string& sName);
  // Stores the in-use profile into the slot of |sName|, else the lowest
  // free slot. With all slots in use and a new name nothing is written and
  // the answer is False; else True when every value was written.
  bool StoreInUseProfile(const std::string& sName, bool fSetAsDefault);
  // The default profile freshly read, or Nothing.
  automation::Ref<automation::Object> DefaultProfile();
  // True when the named profile was loaded into the in-use profile.
  bool LoadProfileByName(const std::string& sName);
  // Shows the profile-manager dialog; False when it could not be created.
  bool ManagementByGUI();
  automation::Ref<automation::Object> InUseProfile() const { return inUse_; }
  void SetInUseProfile(automation::Ref<automation::Object> profile) { inUse_ = std::move(profile); }

 private:
  std::int32_t ReadDefaultNumber();
  bool WriteDefaultNumber(std::int32_t n);
  std::int32_t FindProfileByName(const std::string& sName);
  std::int32_t FindFreeSlot();
  automation::Ref<CvPermissionsProfile> NewProfile();
  static void CopyProfile(automation::Object& target, automation::Object& source);
  automation::Object& helper();
  automation::Object& inUse();

  automation::Ref<automation::Object> inUse_;
  automation::Ref<CvPermissionsProfile> default_;
  automation::Ref<automation::Object> regHelper_;
};

}  // namespace cv
