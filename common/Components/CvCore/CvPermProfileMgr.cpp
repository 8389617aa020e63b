/*
 * Manages numbered permission-profile slots through CvPermissionsProfile objects that share this
 * manager's registry helper and base key. The slot loops probe slots 1 to kSlotCount with a fresh
 * profile each time. The default slot number is stored as text in the DefaultProfile value under
 * the base key. The in-use profile is filled from the default at construction, and later saved or
 * reloaded by name.
 */
#include "common/Components/CvCore/CvPermProfileMgr.h"

#include <vector>

#include "common/Components/CvCore/CvCoreLib.h"
#include "common/Components/CvCore/CvListObject.h"
#include "common/Components/CvCore/objString.h"
#include "common/Components/CvShared/CvGlobal.h"

namespace cv {

using automation::Object;
using automation::Ref;
using automation::Variant;

const automation::MemberTable<CvPermProfileMgr>& CvPermProfileMgr::members() {
  using M = CvPermProfileMgr;
  static const automation::MemberTable<M> table =
      automation::MemberTable<M>(kCvCoreLib, "_CvPermProfileMgr",
                                 "{9C28D8CB-91CF-40BD-A26B-516F28540AD5}")
          .method("SetDefaultProfile", 1, &M::SetDefaultProfile)
          .method("ReturnProfileNames", 2, &M::ReturnProfileNames)
          .method("DeleteProfileByName", 3, &M::DeleteProfileByName)
          .method("StoreInUseProfile", 4, &M::StoreInUseProfile)
          .propertyGet("DefaultProfile", 5, &M::DefaultProfile)
          .method("LoadProfileByName", 6, &M::LoadProfileByName)
          .method("ManagementByGUI", 7, &M::ManagementByGUI)
          .property("InUseProfile", 8, &M::InUseProfile, &M::SetInUseProfile);
  return table;
}

CvPermProfileMgr::CvPermProfileMgr() {
  // Created before NewProfile runs, so each profile receives the helper. If creation fails,
  // regHelper_ stays empty and loading the default is skipped.
  regHelper_ = CreateObjectLogged("HxlRegHelp.HxlRegHelper");
  if (!inUse_) inUse_ = NewProfile();
  // A default slot whose texts do not convert must not keep the packager
  // from starting: the in-use profile then starts empty.
  try {
    if (regHelper_) {
      Ref<Object> stored = DefaultProfile();
      // Copies the values into the in-use object instead of sharing default_, so later edits to
      // the in-use profile leave the cached default unchanged.
      if (stored) CopyProfile(*inUse_, *stored);
    }
  } catch (...) {
    // The error is captured, logged with its number and description, and then cleared, so
    // construction still completes.
    capturePendingError();
    WriteLog("ERROR: CvPermProfileMgr - init " + std::to_string(pendingError().number) + " " +
             pendingError().description);
    clearPendingError();
  }
  WriteLog("CvPermProfileMgr - init");
  WriteLog(std::string("Using - HKCU\\") + kBaseKey + " for base key.");
}

Object& CvPermProfileMgr::helper() {
  if (!regHelper_) throw automation::AutomationError(91);
  return *regHelper_;
}

Object& CvPermProfileMgr::inUse() {
  if (!inUse_) throw automation::AutomationError(91);
  return *inUse_;
}

Ref<CvPermissionsProfile> CvPermProfileMgr::NewProfile() {
  Ref<CvPermissionsProfile> profile = automation::make<CvPermissionsProfile>();
  profile->RegHelper = regHelper_;
  profile->UserBaseKey = kBaseKey;
  return profile;
}

void CvPermProfileMgr::CopyProfile(Object& target, Object& source) {
  for (const char* name : {"AccessOn", "CanPrint", "EncryptOnly", "ProfileInUse", "ProfileName",
                           "ProfileNumber"}) {
    target.put(name, source.get(name));
  }
  // RegHelper is an object, so it is assigned by reference with putRef; the other properties are
  // copied as values.
  target.putRef("RegHelper", source.get("RegHelper"));
  for (const char* name : {"ShreddedAfter", "UserBaseKey", "ReadForSeconds"}) {
    target.put(name, source.get(name));
  }
}

std::int32_t CvPermProfileMgr::ReadDefaultNumber() {
  Object& reg = helper();
  Variant success(std::int16_t{0});
  std::vector<Variant> args{reg.get("rhHKEY_CURRENT_USER"), kBaseKey, "DefaultProfile",
                            Variant::byRef(success)};
  const std::string text = reg.callWith("GetRegistryValueString", args).toString();
  // A missing or empty value reads as 0, meaning no default. For example, a stored "3" gives slot
  // 3.
  return text.empty() ? 0 : Variant(text).toInt32();
}

bool CvPermProfileMgr::WriteDefaultNumber(std::int32_t n) {
  // 0 is accepted and written, which clears the default. Values below 0 or above kSlotCount are
  // refused without touching the registry.
  if (n < 0 || n > CvPermissionsProfile::kSlotCount) return false;
  Object& reg = helper();
  return reg.call("SetRegistryValueString", reg.get("rhHKEY_CURRENT_USER"), kBaseKey,
                  "DefaultProfile", std::to_string(n))
             .toInt32() == 1;
}

std::int32_t CvPermProfileMgr::FindProfileByName(const std::string& sName) {
  for (std::int32_t slot = 1; slot <= CvPermissionsProfile::kSlotCount; ++slot) {
    // A fresh probe is used for each slot, so one slot's values never carry into the next. A free
    // slot that still holds the sought name does not match.
    Ref<CvPermissionsProfile> probe = NewProfile();
    probe->LoadProfile(slot);
    if (probe->ProfileInUse && probe->ProfileName == sName) return slot;
  }
  return 0;
}

std::int32_t CvPermProfileMgr::FindFreeSlot() {
  for (std::int32_t slot = 1; slot <= CvPermissionsProfile::kSlotCount; ++slot) {
    Ref<CvPermissionsProfile> probe = NewProfile();
    probe->LoadProfile(slot);
    if (!probe->ProfileInUse) return slot;
  }
  return 0;
}

bool CvPermProfileMgr::SetDefaultProfile(const std::string& sName) {
  const std::int32_t n = FindProfileByName(sName);
  return n != 0 && WriteDefaultNumber(n);
}

Ref<Object> CvPermProfileMgr::ReturnProfileNames() {
  Ref<CvListObject> names = automation::make<CvListObject>();
  for (std::int32_t slot = 1; slot <= CvPermissionsProfile::kSlotCount; ++slot) {
    Ref<CvPermissionsProfile> probe = NewProfile();
    probe->LoadProfile(slot);
    if (!probe->ProfileInUse) continue;
    Ref<objString> name = automation::make<objString>();
    name->sString = probe->ProfileName;
    names->addItem(name);
  }
  return names;
}

bool CvPermProfileMgr::DeleteProfileByName(const std::string& sName) {
  std::int32_t n = FindProfileByName(sName);
  if (n == 0) return false;
  Ref<CvPermissionsProfile> profile = NewProfile();
  profile->LoadProfile(n);
  // Only the in-use flag is cleared. The slot's other values stay stored, and FindFreeSlot can now
  // hand the slot out again.
  profile->ProfileInUse = false;
  return profile->StoreProfile();
}

bool CvPermProfileMgr::StoreInUseProfile(const std::string& sName, bool fSetAsDefault) {
  std::int32_t n = FindProfileByName(sName);
  // An existing name reuses its own slot, so storing twice under the same name overwrites instead
  // of duplicating.
  if (n == 0) n = FindFreeSlot();
  if (n == 0) {
    WriteLog("ERROR: StoreInUseProfile - all " + std::to_string(CvPermissionsProfile::kSlotCount) +
             " profile slots are in use; \"" + sName + "\" was not stored.");
    return false;
  }
  Object& profile = inUse();
  // The slot number is put into the in-use profile before StoreProfile, so that object now reports
  // the slot it was saved to.
  profile.put("ProfileNumber", n);
  bool stored = profile.call("StoreProfile").toBool();
  // The default is written even when StoreProfile failed. The answer is True only when both writes
  // succeeded.
  if (fSetAsDefault) stored = WriteDefaultNumber(profile.get("ProfileNumber").toInt32()) && stored;
  return stored;
}

Ref<Object> CvPermProfileMgr::DefaultProfile() {
  std::int32_t n = ReadDefaultNumber();
  if (n == 0) {
    // default_ is dropped whenever there is no usable default, so the next call starts from a
    // fresh profile.
    default_ = nullptr;
    return nullptr;
  }
  // The cached object is reused and reloaded on each call, so references handed out earlier also
  // see the new values.
  if (!default_) default_ = NewProfile();
  default_->LoadProfile(n);
  if (!default_->ProfileInUse) {
    default_ = nullptr;
    return nullptr;
  }
  return default_;
}

bool CvPermProfileMgr::LoadProfileByName(const std::string& sName) {
  std::int32_t n = FindProfileByName(sName);
  if (n < 1) return false;
  Variant slot(n);
  // The slot is passed by reference to the in-use profile's late-bound LoadProfile. An exception
  // raised there reaches the caller.
  std::vector<Variant> args{Variant::byRef(slot)};
  inUse().callWith("LoadProfile", args);
  return true;
}

bool CvPermProfileMgr::ManagementByGUI() {
  Ref<Object> gui = CreateObjectLogged("CvCoreGUI.PermProfileGUI");
  if (!gui) return false;
  // The dialog receives this manager by reference. True is returned only after ManageProfiles has
  // returned.
  gui->putRef("PermProfileEngine", Ref<Object>(this));
  gui->call("ManageProfiles");
  return true;
}

}  // namespace cv
