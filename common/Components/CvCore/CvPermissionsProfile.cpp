/*
 * Binds one permission profile to its numbered registry slot. The member table exposes the ten
 * fields and two methods to automation callers. LoadProfile and StoreProfile move the fields to
 * and from string values under the slot key, in the text forms ProfileText defines. Every registry
 * access goes through calls on RegHelper, under the root it reports as rhHKEY_CURRENT_USER, so
 * RegHelper must be set before either method runs.
 */
#include "common/Components/CvCore/CvPermissionsProfile.h"

#include <vector>

#include "common/Components/CvCore/CvCoreLib.h"
#include "common/Components/CvCore/ProfileText.h"

namespace cv {

namespace {

using automation::Object;
using automation::Ref;
using automation::Variant;

// Turns an unset helper reference into automation error 91 before it is dereferenced, so a profile
// without RegHelper raises instead of crashing.
Object& helperOf(const Ref<Object>& helper) {
  if (!helper) throw automation::AutomationError(91);
  return *helper;
}

}  // namespace

const automation::MemberTable<CvPermissionsProfile>& CvPermissionsProfile::members() {
  using P = CvPermissionsProfile;
  // Built once, on the first call. Callers bind by the numbers 1..12, so renumbering or reordering
  // members changes the interface they see.
  static const automation::MemberTable<P> table =
      automation::MemberTable<P>(kCvCoreLib, "_CvPermissionsProfile",
                                 "{038FDF70-6A06-46E2-9062-36EC53C77883}")
          .field("UserBaseKey", 1, &P::UserBaseKey)
          .field("ProfileInUse", 2, &P::ProfileInUse)
          .field("CanPrint", 3, &P::CanPrint)
          .field("EncryptOnly", 4, &P::EncryptOnly)
          .field("AccessOn", 5, &P::AccessOn)
          .field("ShreddedAfter", 6, &P::ShreddedAfter)
          .field("ProfileName", 7, &P::ProfileName)
          .field("ProfileNumber", 8, &P::ProfileNumber)
          .field("RegHelper", 9, &P::RegHelper)
          .field("ReadForSeconds", 10, &P::ReadForSeconds)
          .method("LoadProfile", 11, &P::LoadProfile)
          .method("StoreProfile", 12, &P::StoreProfile);
  return table;
}

std::string CvPermissionsProfile::slotKey() const {
  // No separator is added here. With a base ending in a backslash, as the tests' base does,
  // profile 3 maps to that base followed by "3".
  return UserBaseKey + std::to_string(ProfileNumber);
}

std::int32_t CvPermissionsProfile::currentUserRoot() {
  // Asked of the helper on every call rather than cached.
  return helperOf(RegHelper).get("rhHKEY_CURRENT_USER").toInt32();
}

void CvPermissionsProfile::LoadProfile(std::int32_t& nProfileNumber) {
  // Assigned before any read, so a conversion error raised later still leaves ProfileNumber
  // pointing at the requested slot.
  ProfileNumber = nProfileNumber;
  const std::string key = slotKey();
  Object& helper = helperOf(RegHelper);
  const std::int32_t root = currentUserRoot();
  auto read = [&](const char* name) {
    Variant success(std::int16_t{0});
    std::vector<Variant> args{root, key, name, Variant::byRef(success)};
    // Only the returned string is used. A missing value therefore reads as an empty string.
    return helper.callWith("GetRegistryValueString", args).toString();
  };

  ProfileName = read("ProfileName");
  // Empty text keeps the field's prior value, so loading a sparse slot keeps what the object held.
  // The order of these reads decides which fields are already assigned when a conversion throws.
  if (std::string t = read("InUse"); !t.empty()) ProfileInUse = ProfileBoolFromText(t);
  if (std::string t = read("CanPrint"); !t.empty()) CanPrint = ProfileBoolFromText(t);
  if (std::string t = read("EncryptOnly"); !t.empty()) EncryptOnly = ProfileBoolFromText(t);
  if (std::string t = read("ShreddedAfter"); !t.empty()) ShreddedAfter = ProfileDateFromText(t);
  if (std::string t = read("AccessOn"); !t.empty()) AccessOn = ProfileDateFromText(t);
  if (std::string t = read("ReadForSeconds"); !t.empty()) ReadForSeconds = ProfileLongFromText(t);
}

bool CvPermissionsProfile::StoreProfile() {
  // Slot 0 and numbers past the last slot are never read by a scan: a
  // profile written there would be lost.
  if (ProfileNumber < 1 || ProfileNumber > kSlotCount) return false;
  const std::string key = slotKey();
  Object& helper = helperOf(RegHelper);
  const std::int32_t root = currentUserRoot();
  // The key is created first, so that a store into a fresh slot has a key to write its values
  // into.
  helper.call("RegistryCreateKey", key, root);
  bool written = true;
  auto write = [&](const char* name, const std::string& text) {
    // Any value whose call does not answer 1 marks the whole store as failed, but the remaining
    // values are still written.
    if (helper.call("SetRegistryValueString", root, key, name, text).toInt32() != 1) written = false;
  };
  write("ProfileName", ProfileName);
  write("InUse", ProfileBoolText(ProfileInUse));
  write("CanPrint", ProfileBoolText(CanPrint));
  write("EncryptOnly", ProfileBoolText(EncryptOnly));
  write("ShreddedAfter", ProfileDateText(ShreddedAfter));
  write("AccessOn", ProfileDateText(AccessOn));
  write("ReadForSeconds", ProfileLongText(ReadForSeconds));
  return written;
}

}  // namespace cv
