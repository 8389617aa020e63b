// Tests of the permission profiles: CvCore and the registry helper
// HxlRegHelp registered in a store of their own, the manager and profiles
// created by ProgID, and the slots checked in the store itself.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>

#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/tests/support/DebugCapture.h"
#include "platform/ui/ScriptedUiServices.h"

namespace {

using automation::AutomationError;
using automation::CreateObject;
using automation::Date;
using automation::Ref;
using automation::Variant;
using Obj = Ref<automation::Object>;

// The manager's base key under HKEY_CURRENT_USER. A slot key is this text with its number
// appended, and the default's slot number is kept as a value on the base key itself.
const std::string kBase = "SOFTWARE\\Corvane Software\\Desktop Packager\\Permission Profiles\\";

// Profile values other than the name and in-use flag. Each defaults to false, an empty date or 0,
// so a designated initializer can set just one of them.
struct Values {
  bool canPrint = false, encryptOnly = false;
  Date accessOn, shreddedAfter;
  std::int32_t readFor = 0;
};

class ProfileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testsupport::callEntryPoint(CORVANE_CVCORE_COMPONENT, "DllRegisterServer"),
              automation::S_OK);
    ASSERT_EQ(testsupport::callEntryPoint(CORVANE_HXLREGHELP_COMPONENT, "DllRegisterServer"),
              automation::S_OK);
  }
  void TearDown() override { automation::FreeUnusedLibraries(); }

  // Dereferences fromParts' optional; the tests pass only valid parts.
  static Date date(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return *Date::fromParts(y, mo, d, h, mi, s);
  }

  // Sets the in-use profile as the packager control does and stores it.
  static Variant save(const Obj& mgr, const std::string& name, const Values& v = {},
                      bool asDefault = false) {
    Obj p = mgr->get("InUseProfile").toObject();
    p->put("ProfileName", name);
    p->put("ProfileInUse", true);
    p->put("CanPrint", v.canPrint);
    p->put("EncryptOnly", v.encryptOnly);
    p->put("AccessOn", v.accessOn);
    p->put("ShreddedAfter", v.shreddedAfter);
    p->put("ReadForSeconds", v.readFor);
    // Returns the manager's answer as a Variant so tests can compare it with True or False.
    return mgr->call("StoreInUseProfile", name, asDefault);
  }

  // Reads straight from the store, bypassing the components. The text starts as "<missing>" and is
  // overwritten only when the key opens.
  static std::string stored(const std::string& key, const std::string& name) {
    plat::RegKey k;
    std::string text = "<missing>";
    if (k.open(plat::HKEY_CURRENT_USER, key) == plat::ERROR_SUCCESS) k.queryString(name, &text);
    return text;
  }
  // Writes a string value directly, creating the key when needed, to plant texts the components
  // would not write themselves.
  static void storeText(const std::string& key, const std::string& name, const std::string& text) {
    plat::RegKey k;
    ASSERT_EQ(k.create(plat::HKEY_CURRENT_USER, key), plat::ERROR_SUCCESS);
    ASSERT_EQ(k.setString(name, text), plat::ERROR_SUCCESS);
  }
  // ReturnProfileNames gives a 1-based list of string objects in slot-scan order.
  static std::vector<std::string> names(const Obj& mgr) {
    Obj list = mgr->call("ReturnProfileNames").toObject();
    std::vector<std::string> out;
    for (int i = 1; i <= list->get("Count").toInt32(); ++i) {
      out.push_back(list->call("GetAt", i).toObject()->get("sString").toString());
    }
    return out;
  }
  // Loads slot n into a fresh profile with its own helper. LoadProfile takes its number by
  // reference, so the number goes through callWith as a by-reference Variant.
  static Obj profileInSlot(std::int32_t n) {
    Obj p = CreateObject("CvCore.CvPermissionsProfile");
    p->putRef("RegHelper", CreateObject("HxlRegHelp.HxlRegHelper"));
    p->put("UserBaseKey", kBase);
    Variant slot(n);
    std::vector<Variant> args{Variant::byRef(slot)};
    p->callWith("LoadProfile", args);
    return p;
  }
  static int errorOf(const std::function<void()>& fn) {
    try {
      fn();
      return 0;
    } catch (const AutomationError& e) {
      return e.number();
    }
  }

  testsupport::TempRegistry registry;
  testsupport::DebugCapture debug;
  // Installed for the whole test, so any message the components show can be read back from ui.
  std::shared_ptr<plat::ui::ScriptedUiServices> ui = std::make_shared<plat::ui::ScriptedUiServices>();
  plat::ui::ScopedUiServices installed{ui};
};

TEST_F(ProfileTest, EmptyRegistryHasNoProfilesAndAnEmptyInUseProfile) {
  Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
  EXPECT_TRUE(names(mgr).empty());
  // Without a stored default there is no default object. The in-use profile, however, already
  // exists, tied to the base key and holding a helper.
  EXPECT_FALSE(mgr->get("DefaultProfile").toObject());
  Obj p = mgr->get("InUseProfile").toObject();
  ASSERT_TRUE(p);
  EXPECT_EQ(p->typeInfo().interfaceName(), "_CvPermissionsProfile");
  EXPECT_EQ(p->get("UserBaseKey").toString(), kBase);
  EXPECT_EQ(p->get("ProfileName").toString(), "");
  EXPECT_EQ(p->get("ProfileNumber").toInt32(), 0);
  EXPECT_FALSE(p->get("ProfileInUse").toBool());
  EXPECT_EQ(p->get("AccessOn").toDate(), Date());
  EXPECT_TRUE(p->get("RegHelper").toObject());
  // All three name-based calls answer False for an unknown name, and no default value is written.
  EXPECT_FALSE(mgr->call("SetDefaultProfile", "none").toBool());
  EXPECT_FALSE(mgr->call("LoadProfileByName", "none").toBool());
  EXPECT_FALSE(mgr->call("DeleteProfileByName", "none").toBool());
  EXPECT_EQ(stored(kBase, "DefaultProfile"), "<missing>");
  EXPECT_EQ(debug.count("CvPermProfileMgr - init"), 1);
  EXPECT_EQ(debug.count("Using - HKCU\\" + kBase + " for base key."), 1);
  EXPECT_TRUE(ui->messages().empty());
}

TEST_F(ProfileTest, SlotKeepsSevenTextsAndEveryValueRoundTrips) {
  Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
  // The cases cover each Boolean, empty dates, a time one second past midnight, a negative reading
  // time, the largest 32-bit reading time, and all defaults.
  const std::vector<Values> cases = {
      {true, false, date(2027, 12, 31, 23, 59, 59), date(2028, 1, 2), 3600},
      {false, true, Date(), date(1999, 2, 28, 0, 0, 1), -1},
      {true, true, date(2030, 6, 15, 12, 0, 0), date(2030, 6, 15, 12, 0, 0), 2147483647},
      {false, false, Date(), Date(), 0},
  };
  for (std::size_t i = 0; i < cases.size(); ++i) {
    const std::string name = "Profile " + std::to_string(i);
    // Each new name takes the next free slot, so case i lands in slot i + 1.
    EXPECT_EQ(save(mgr, name, cases[i]), Variant(true));
  }
  const std::string slot1 = kBase + "1";
  plat::RegKey k;
  ASSERT_EQ(k.open(plat::HKEY_CURRENT_USER, slot1), plat::ERROR_SUCCESS);
  std::vector<std::string> valueNames;
  k.valueNames(&valueNames);
  // Exactly seven values are in the slot, listed here in the order valueNames returns, which is
  // alphabetical.
  EXPECT_EQ(valueNames, (std::vector<std::string>{"AccessOn", "CanPrint", "EncryptOnly", "InUse",
                                                  "ProfileName", "ReadForSeconds", "ShreddedAfter"}));
  plat::DWORD type = 0;
  plat::RegBytes data;
  for (const std::string& n : valueNames) {
    ASSERT_EQ(k.queryValue(n, &type, &data), plat::ERROR_SUCCESS);
    EXPECT_EQ(type, plat::REG_SZ) << n;
  }
  EXPECT_EQ(stored(slot1, "ProfileName"), "Profile 0");
  EXPECT_EQ(stored(slot1, "InUse"), "True");
  EXPECT_EQ(stored(slot1, "CanPrint"), "True");
  EXPECT_EQ(stored(slot1, "EncryptOnly"), "False");
  // Dates are written in one fixed month/day/year form with a 12-hour clock. A date whose time is
  // midnight is written with no time part.
  EXPECT_EQ(stored(slot1, "AccessOn"), "12/31/2027 11:59:59 PM");
  EXPECT_EQ(stored(slot1, "ShreddedAfter"), "1/2/2028");
  EXPECT_EQ(stored(slot1, "ReadForSeconds"), "3600");

  // A second manager reads only what the first stored, so nothing is carried over in memory.
  Obj reader = CreateObject("CvCore.CvPermProfileMgr");
  for (std::size_t i = 0; i < cases.size(); ++i) {
    SCOPED_TRACE(i);
    ASSERT_TRUE(reader->call("LoadProfileByName", "Profile " + std::to_string(i)).toBool());
    Obj p = reader->get("InUseProfile").toObject();
    EXPECT_EQ(p->get("ProfileNumber").toInt32(), static_cast<int>(i) + 1);
    EXPECT_EQ(p->get("CanPrint").toBool(), cases[i].canPrint);
    EXPECT_EQ(p->get("EncryptOnly").toBool(), cases[i].encryptOnly);
    EXPECT_EQ(p->get("AccessOn").toDate(), cases[i].accessOn);
    EXPECT_EQ(p->get("ShreddedAfter").toDate(), cases[i].shreddedAfter);
    EXPECT_EQ(p->get("ReadForSeconds").toInt32(), cases[i].readFor);
  }
}

TEST_F(ProfileTest, DatesReadBackInEveryLocaleAndTheUserFormIsAccepted) {
  std::vector<std::string> locales;
  // Collects every locale the system lists, plus C, so dates are written and read back under each
  // of them.
  if (FILE* list = popen("locale -a 2>/dev/null", "r")) {
    char line[256];
    while (fgets(line, sizeof line, list)) {
      std::string name(line);
      while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
      if (!name.empty()) locales.push_back(name);
    }
    pclose(list);
  }
  locales.push_back("C");
  // LC_ALL is saved and restored because the date reader takes the user's locale from the
  // environment, and setlocale alone does not change that.
  const char* saved = getenv("LC_ALL");
  const std::string before = saved ? saved : "";
  Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
  const Date when = date(2027, 12, 31, 23, 59, 59);
  for (const std::string& name : locales) {
    SCOPED_TRACE(name);
    setenv("LC_ALL", name.c_str(), 1);
    // Locales the C library cannot load are skipped.
    if (!std::setlocale(LC_ALL, name.c_str())) continue;
    ASSERT_EQ(save(mgr, "Dated", {false, false, when, when, 0}), Variant(true));
    Obj p = profileInSlot(1);
    EXPECT_EQ(p->get("AccessOn").toDate(), when);
    EXPECT_EQ(p->get("ShreddedAfter").toDate(), when);
  }
  std::setlocale(LC_ALL, "C");
  setenv("LC_ALL", "C", 1);
  // The user's short form of the C locale (%x %X): two-digit year.
  storeText(kBase + "1", "AccessOn", "12/31/27 23:59:59");
  // The two-digit-year form is accepted and gives the same instant as the fixed form.
  EXPECT_EQ(profileInSlot(1)->get("AccessOn").toDate(), when);
  if (saved) setenv("LC_ALL", before.c_str(), 1);
  else unsetenv("LC_ALL");
}

TEST_F(ProfileTest, NamesAreCaseSensitiveAndTheLowestSlotWins) {
  Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
  save(mgr, "Audit", {.readFor = 1});
  save(mgr, "audit", {.readFor = 2});
  // Names that differ only in case get separate slots, 1 and 2.
  EXPECT_EQ(names(mgr), (std::vector<std::string>{"Audit", "audit"}));
  EXPECT_EQ(stored(kBase + "2", "ProfileName"), "audit");

  // A second slot carrying the same name, as another process may leave it.
  for (const auto& [name, text] : std::vector<std::pair<std::string, std::string>>{
           {"ProfileName", "Audit"}, {"InUse", "True"}, {"ReadForSeconds", "3"}}) {
    storeText(kBase + "3", name, text);
  }
  ASSERT_TRUE(mgr->call("LoadProfileByName", "Audit").toBool());
  // The lowest slot holding the name wins, so slot 1's 1 is read rather than slot 3's 3.
  EXPECT_EQ(mgr->get("InUseProfile").toObject()->get("ReadForSeconds").toInt32(), 1);
  EXPECT_TRUE(mgr->call("SetDefaultProfile", "Audit").toBool());
  // The default is recorded as the slot number, not the name.
  EXPECT_EQ(stored(kBase, "DefaultProfile"), "1");
  EXPECT_FALSE(mgr->call("LoadProfileByName", "AUDIT").toBool());

  // Deleting marks slot 1 not in use instead of removing it. "Audit" then resolves to slot 3, and
  // the scan now lists slot 2 before slot 3.
  EXPECT_TRUE(mgr->call("DeleteProfileByName", "Audit").toBool());
  EXPECT_EQ(stored(kBase + "1", "InUse"), "False");
  EXPECT_EQ(stored(kBase + "1", "ProfileName"), "Audit") << "the other values are rewritten as they were";
  EXPECT_EQ(stored(kBase + "1", "ReadForSeconds"), "1");
  ASSERT_TRUE(mgr->call("LoadProfileByName", "Audit").toBool());
  EXPECT_EQ(mgr->get("InUseProfile").toObject()->get("ReadForSeconds").toInt32(), 3);
  EXPECT_EQ(names(mgr), (std::vector<std::string>{"audit", "Audit"}));
}

TEST_F(ProfileTest, NewNameTakesTheLowestFreeSlot) {
  Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
  // Fills slots 1..5; deleting "p3" then frees slot 3.
  for (int i = 1; i <= 5; ++i) save(mgr, "p" + std::to_string(i));
  EXPECT_TRUE(mgr->call("DeleteProfileByName", "p3").toBool());
  EXPECT_EQ(names(mgr), (std::vector<std::string>{"p1", "p2", "p4", "p5"}));
  save(mgr, "new");
  // The new name reuses freed slot 3 rather than taking 6.
  EXPECT_EQ(stored(kBase + "3", "ProfileName"), "new");
  EXPECT_EQ(stored(kBase + "6", "ProfileName"), "<missing>");
  // Saving an existing name rewrites its slot.
  save(mgr, "p4", {.readFor = 44});
  EXPECT_EQ(stored(kBase + "4", "ReadForSeconds"), "44");
  EXPECT_EQ(names(mgr), (std::vector<std::string>{"p1", "p2", "new", "p4", "p5"}));
}

TEST_F(ProfileTest, DeletedDefaultComesBackWithItsSlot) {
  Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
  save(mgr, "A", {.canPrint = true}, true);
  EXPECT_EQ(stored(kBase, "DefaultProfile"), "1");
  Obj def = mgr->get("DefaultProfile").toObject();
  ASSERT_TRUE(def);
  EXPECT_EQ(def->get("ProfileName").toString(), "A");

  mgr->call("DeleteProfileByName", "A");
  // The stored number survives deletion, but DefaultProfile gives nothing while slot 1 is out of
  // use. The next new name takes slot 1 and so becomes the default.
  EXPECT_EQ(stored(kBase, "DefaultProfile"), "1");
  EXPECT_FALSE(mgr->get("DefaultProfile").toObject());
  save(mgr, "B");
  def = mgr->get("DefaultProfile").toObject();
  ASSERT_TRUE(def);
  EXPECT_EQ(def->get("ProfileName").toString(), "B");

  // "0" and an empty text both mean no default.
  for (const char* text : {"0", ""}) {
    storeText(kBase, "DefaultProfile", text);
    EXPECT_FALSE(mgr->get("DefaultProfile").toObject()) << text;
  }
}

TEST_F(ProfileTest, ConstructionStartsFromACopyOfTheDefault) {
  {
    Obj first = CreateObject("CvCore.CvPermProfileMgr");
    save(first, "Other");
    save(first, "Audit", {true, true, date(2026, 3, 1), date(2026, 4, 1), 600}, true);
  }
  // Saved second, "Audit" sits in slot 2, and asDefault records that slot.
  EXPECT_EQ(stored(kBase, "DefaultProfile"), "2");
  Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
  Obj p = mgr->get("InUseProfile").toObject();
  EXPECT_EQ(p->get("ProfileName").toString(), "Audit");
  // A new manager's in-use profile starts with the default's values, slot number included.
  EXPECT_EQ(p->get("ProfileNumber").toInt32(), 2);
  EXPECT_TRUE(p->get("ProfileInUse").toBool());
  EXPECT_TRUE(p->get("CanPrint").toBool());
  EXPECT_EQ(p->get("ReadForSeconds").toInt32(), 600);
  EXPECT_EQ(p->get("AccessOn").toDate(), date(2026, 3, 1));
  Obj def = mgr->get("DefaultProfile").toObject();
  EXPECT_NE(def, p) << "a copy, not the default object itself";

  p->put("ReadForSeconds", 60);
  // Storing under an existing name rewrites slot 2 and leaves the names list unchanged.
  EXPECT_TRUE(mgr->call("StoreInUseProfile", "Audit", false).toBool());
  EXPECT_EQ(stored(kBase + "2", "ReadForSeconds"), "60");
  EXPECT_EQ(names(mgr), (std::vector<std::string>{"Other", "Audit"}));
}

TEST_F(ProfileTest, FullSlotsRefuseANewNameAndWriteNothing) {
  Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
  for (int i = 1; i <= 20; ++i) ASSERT_EQ(save(mgr, "p" + std::to_string(i)), Variant(true));
  // All 20 slots are now full, and a default is planted directly.
  storeText(kBase, "DefaultProfile", "5");
  debug.clear();
  // A 21st name answers False. Nothing is written to slot 0 or to any slot, the default stays 5
  // despite asDefault, and one error line names the profile.
  EXPECT_EQ(save(mgr, "one too many", {.readFor = 9}, true), Variant(false));
  EXPECT_EQ(stored(kBase + "0", "ProfileName"), "<missing>");
  EXPECT_EQ(stored(kBase, "DefaultProfile"), "5");
  for (int i = 1; i <= 20; ++i) {
    EXPECT_EQ(stored(kBase + std::to_string(i), "ProfileName"), "p" + std::to_string(i));
  }
  EXPECT_EQ(names(mgr).size(), 20u);
  EXPECT_EQ(debug.count("ERROR: StoreInUseProfile - all 20 profile slots are in use; \"one too "
                        "many\" was not stored."),
            1);
  // An existing name still saves.
  EXPECT_EQ(save(mgr, "p20", {.readFor = 9}), Variant(true));
  EXPECT_EQ(stored(kBase + "20", "ReadForSeconds"), "9");

  // A profile never writes outside the slots.
  Obj p = profileInSlot(1);
  // For a number outside 1..20, StoreProfile answers False before creating any key.
  for (int n : {0, 21, -1}) {
    p->put("ProfileNumber", n);
    EXPECT_EQ(p->call("StoreProfile"), Variant(false)) << n;
    EXPECT_EQ(stored(kBase + std::to_string(n), "ProfileName"), "<missing>");
  }
}

TEST_F(ProfileTest, StoredTextThatDoesNotConvertIsRaised) {
  // Each case plants one bad text in slot 1 and names the error number it must raise.
  struct Case {
    const char* value;
    const char* text;
    int error;
  };
  for (const Case& c : {Case{"CanPrint", "maybe", 13}, Case{"AccessOn", "not a date", 13},
                        Case{"ReadForSeconds", "abc", 13}, Case{"ReadForSeconds", "99999999999", 6},
                        Case{"InUse", "2.5.", 13}}) {
    SCOPED_TRACE(c.value + std::string("=") + c.text);
    // Texts from earlier cases are emptied first, so only this case's text can fail.
    for (const char* name : {"CanPrint", "AccessOn", "ReadForSeconds"}) storeText(kBase + "1", name, "");
    storeText(kBase + "1", "ProfileName", "Bad");
    storeText(kBase + "1", "InUse", "True");
    storeText(kBase + "1", c.value, c.text);
    Obj p = CreateObject("CvCore.CvPermissionsProfile");
    p->putRef("RegHelper", CreateObject("HxlRegHelp.HxlRegHelper"));
    p->put("UserBaseKey", kBase);
    EXPECT_EQ(errorOf([&] { p->call("LoadProfile", 1); }), c.error);
    EXPECT_EQ(p->get("ProfileName").toString(), "Bad") << "fields before the failing one stay";
    Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
    // The manager's name scan loads slots the same way, so it raises the same error.
    EXPECT_EQ(errorOf([&] { mgr->call("ReturnProfileNames"); }), c.error);
  }
}

TEST_F(ProfileTest, EmptyTextsLeaveFieldsAsTheyWere) {
  storeText(kBase + "4", "ProfileName", "Partial");
  storeText(kBase + "4", "CanPrint", "True");
  Obj p = CreateObject("CvCore.CvPermissionsProfile");
  p->putRef("RegHelper", CreateObject("HxlRegHelp.HxlRegHelper"));
  p->put("UserBaseKey", kBase);
  p->put("ProfileName", "before");
  p->put("ProfileInUse", true);
  p->put("ReadForSeconds", 77);
  p->put("AccessOn", date(2025, 1, 1));
  // Slot 4 holds only a name and CanPrint, so only those change. InUse, ReadForSeconds and
  // AccessOn keep the values set before loading.
  p->call("LoadProfile", 4);
  EXPECT_EQ(p->get("ProfileNumber").toInt32(), 4);
  EXPECT_EQ(p->get("ProfileName").toString(), "Partial");
  EXPECT_TRUE(p->get("CanPrint").toBool());
  EXPECT_TRUE(p->get("ProfileInUse").toBool());
  EXPECT_EQ(p->get("ReadForSeconds").toInt32(), 77);
  EXPECT_EQ(p->get("AccessOn").toDate(), date(2025, 1, 1));
  p->call("LoadProfile", 9);  // no such key: only the name changes
  // The missing name reads as empty and is still assigned.
  EXPECT_EQ(p->get("ProfileName").toString(), "");
  EXPECT_TRUE(p->get("CanPrint").toBool());
}

TEST_F(ProfileTest, ProfileDialogMissingShowsTheCreationError) {
  Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
  // With the dialog component unregistered, the call answers False after exactly one message box
  // and one log line.
  EXPECT_EQ(mgr->call("ManagementByGUI"), Variant(false));
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].title, "Corvane");
  EXPECT_EQ(ui->messages()[0].text, "Critical Error!  Could not initialize CvCoreGUI.PermProfileGUI.");
  EXPECT_EQ(debug.count("ERROR: Creating Object: CvCoreGUI.PermProfileGUI"), 1);
}

TEST_F(ProfileTest, WithoutTheRegistryHelperTheManagerStartsAndRaises91) {
  // With the helper unregistered, construction shows one message but still makes the in-use
  // profile. Any call that needs the helper then raises 91.
  ASSERT_EQ(testsupport::callEntryPoint(CORVANE_HXLREGHELP_COMPONENT, "DllUnregisterServer"),
            automation::S_OK);
  Obj mgr = CreateObject("CvCore.CvPermProfileMgr");
  ASSERT_EQ(ui->messages().size(), 1u);
  EXPECT_EQ(ui->messages()[0].text, "Critical Error!  Could not initialize HxlRegHelp.HxlRegHelper.");
  EXPECT_TRUE(mgr->get("InUseProfile").toObject());
  EXPECT_EQ(errorOf([&] { mgr->call("ReturnProfileNames"); }), 91);
  EXPECT_EQ(errorOf([&] { mgr->get("DefaultProfile"); }), 91);
}

}  // namespace
