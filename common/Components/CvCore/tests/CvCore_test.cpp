// Tests of the core component CvCore, registered in a store of its own and
// created by ProgID: the 1-based lists, CvListString's trapped errors (each
// line logged twice, seen from inside the component through the debug
// output), the recipient-ID list without duplicates, and the value classes.
#include <gtest/gtest.h>

#include <string>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/tests/support/DebugCapture.h"

namespace {

using automation::AutomationError;
using automation::CreateObject;
using automation::Ref;
using automation::Variant;

// Each test registers the component into the temporary store first and frees unused libraries
// afterwards, so no test relies on another's registration.
class CvCoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testsupport::callEntryPoint(CORVANE_CVCORE_COMPONENT, "DllRegisterServer"),
              automation::S_OK);
  }
  void TearDown() override { automation::FreeUnusedLibraries(); }

  // The error number of calling |member| with |args|; 0 when it succeeds.
  template <class... Args>
  int errorOf(const Ref<automation::Object>& o, const char* member, Args... args) {
    try {
      o->call(member, args...);
      return 0;
    } catch (const AutomationError& e) {
      return e.number();
    }
  }

  // As members, both the temporary store and the debug capture exist before SetUp runs and until
  // after TearDown.
  testsupport::TempRegistry registry;
  testsupport::DebugCapture debug;
};

TEST_F(CvCoreTest, EveryClassIsCreatedByItsProgId) {
  for (const char* name : {"objString", "CvAttribValuePair", "CvReceiverID", "CvListObject",
                           "CvListString", "CvReceiverIDMgr"}) {
    Ref<automation::Object> o = CreateObject(std::string("CvCore.") + name);
    ASSERT_TRUE(o) << name;
    // Each interface name is the class name with a leading underscore, and all of them belong to
    // one type library.
    EXPECT_EQ(o->typeInfo().interfaceName(), std::string("_") + name);
    EXPECT_EQ(o->typeInfo().typeLib().name, "CvCore");
  }
}

TEST_F(CvCoreTest, StringListIsOneBased) {
  Ref<automation::Object> list = CreateObject("CvCore.CvListString");
  EXPECT_EQ(list->get("Count").toInt32(), 0);
  for (const char* s : {"alpha", "beta", "gamma", "beta"}) {
    EXPECT_EQ(list->call("AddItem", s), Variant(true));
  }
  EXPECT_EQ(list->get("Count").toInt32(), 4);
  EXPECT_EQ(list->call("GetAt", 1).toString(), "alpha");
  EXPECT_EQ(list->call("GetAt", 4).toString(), "beta");
  // IsItem gives the 1-based index of the first exact match. The second "beta" at 4 is never
  // reported, and different case gives 0.
  EXPECT_EQ(list->call("IsItem", "beta").toInt32(), 2);
  EXPECT_EQ(list->call("IsItem", "BETA").toInt32(), 0);
  EXPECT_EQ(list->call("RemoveItem", 2), Variant(true));
  EXPECT_EQ(list->call("GetAt", 2).toString(), "gamma");
  // Removing item 2 shifts the later items down: "gamma" moves from 3 to 2, and the remaining
  // "beta" moves from 4 to 3.
  EXPECT_EQ(list->call("IsItem", "beta").toInt32(), 3);
  EXPECT_EQ(list->call("RemoveAll"), Variant(true));
  EXPECT_EQ(list->get("Count").toInt32(), 0);
  // Valid operations write nothing to the debug output.
  EXPECT_TRUE(debug.lines().empty());
}

TEST_F(CvCoreTest, StringListTrapsBadIndexesAndLogsEachTwice) {
  Ref<automation::Object> list = CreateObject("CvCore.CvListString");
  // Even on an empty list, index 0 is trapped: the call answers an empty string instead of
  // raising, and the error line appears twice.
  EXPECT_EQ(list->call("GetAt", 0), Variant(""));
  EXPECT_EQ(debug.count("ERROR: CvListString.GetAt Critical Error"), 2);
  list->call("AddItem", "only");
  // With one item, 0, -1 and 2 all lie outside 1..1. Each produces exactly two debug lines and
  // nothing more.
  for (int index : {0, -1, 2}) {
    debug.clear();
    EXPECT_EQ(list->call("GetAt", index), Variant("")) << index;
    EXPECT_EQ(debug.count("ERROR: CvListString.GetAt Critical Error"), 2) << index;
    EXPECT_EQ(debug.lines().size(), 2u);
  }
  debug.clear();
  // A trapped RemoveItem answers False and leaves the count unchanged.
  EXPECT_EQ(list->call("RemoveItem", 5), Variant(false));
  EXPECT_EQ(debug.count("ERROR: CvListString.RemoveItem Critical Error"), 2);
  EXPECT_EQ(list->get("Count").toInt32(), 1);
}

TEST_F(CvCoreTest, ObjectListIsOneBasedAndRaisesBadIndexes) {
  Ref<automation::Object> list = CreateObject("CvCore.CvListObject");
  Ref<automation::Object> a = CreateObject("CvCore.objString");
  Ref<automation::Object> b = CreateObject("CvCore.objString");
  a->put("sString", "a");
  b->put("sString", "b");
  list->call("AddItem", a);
  list->call("AddItem", b);
  EXPECT_EQ(list->get("Count").toInt32(), 2);
  EXPECT_EQ(list->call("GetAt", 1).toObject(), a);
  // Unlike the string list, the object list raises error 9 for an index outside 1..Count.
  EXPECT_EQ(errorOf(list, "GetAt", 0), 9);
  EXPECT_EQ(errorOf(list, "GetAt", 3), 9);
  EXPECT_EQ(errorOf(list, "RemoveItem", 3), 9);
  list->call("RemoveItem", 1);
  EXPECT_EQ(list->call("GetAt", 1).toObject()->get("sString").toString(), "b");
}

TEST_F(CvCoreTest, RecipientIdsAreKeptOnce) {
  Ref<automation::Object> ids = CreateObject("CvCore.CvReceiverIDMgr");
  const char* id = "6f9619ff-8b86-d011-b42d-00cf4fc964ff";
  EXPECT_EQ(ids->call("AddID", id), Variant(true));
  EXPECT_EQ(ids->call("AddID", id), Variant(true)) << "a duplicate still answers True";
  EXPECT_EQ(ids->get("Count").toInt32(), 1);

  Ref<automation::Object> same = CreateObject("CvCore.CvReceiverID");
  same->put("ReceiverID", id);
  same->put("Description", "again");
  EXPECT_EQ(ids->call("AddItem", same), Variant(true));
  EXPECT_EQ(ids->get("Count").toInt32(), 1);

  Ref<automation::Object> other = CreateObject("CvCore.CvReceiverID");
  // IDs compare exactly, so the upper-case spelling is stored as a second entry.
  other->put("ReceiverID", "6F9619FF-8B86-D011-B42D-00CF4FC964FF");  // other case: another ID
  EXPECT_EQ(ids->call("AddItem", other), Variant(true));
  EXPECT_EQ(ids->get("Count").toInt32(), 2);
  EXPECT_TRUE(ids->call("ContainsReceiverID", id).toBool());
  // Lookup is whole-string equality, so a prefix of a held ID is not found.
  EXPECT_FALSE(ids->call("ContainsReceiverID", "6f9619ff").toBool());

  Ref<automation::Object> first = ids->call("GetAt", 1).toObject();
  EXPECT_EQ(first->get("ReceiverID").toString(), id);
  // The entry kept is the one AddID made, with an empty description. The later duplicate carrying
  // "again" was dropped.
  EXPECT_EQ(first->get("Description").toString(), "");
  EXPECT_EQ(errorOf(ids, "GetAt", 3), 9);
  EXPECT_EQ(errorOf(ids, "RemoveItem", 0), 9);
  // A null item raises 91, and an object of another class is refused with 13.
  EXPECT_EQ(errorOf(ids, "AddItem", Variant::nothing()), 91);
  EXPECT_EQ(errorOf(ids, "AddItem", CreateObject("CvCore.CvAttribValuePair")), 13);

  EXPECT_EQ(ids->call("RemoveItem", 1), Variant(true));
  EXPECT_FALSE(ids->call("ContainsReceiverID", id).toBool());
  EXPECT_EQ(ids->call("ClearAll"), Variant(true));
  EXPECT_EQ(ids->get("Count").toInt32(), 0);
}

TEST_F(CvCoreTest, LibraryUnloadsOnceItsObjectsAreGone) {
  {
    Ref<automation::Object> ids = CreateObject("CvCore.CvReceiverIDMgr");
    ids->call("AddID", "6f9619ff-8b86-d011-b42d-00cf4fc964ff");
    Ref<automation::Object> list = CreateObject("CvCore.CvListString");
    // This out-of-range read is trapped, so the scope ends normally with both objects still
    // referenced.
    list->call("GetAt", 7);
    EXPECT_EQ(automation::FreeUnusedLibraries(), 0) << "objects alive";
  }
  // Only after both references are released can the one loaded library unload.
  EXPECT_EQ(automation::FreeUnusedLibraries(), 1);
  EXPECT_FALSE(testsupport::isLoaded(CORVANE_CVCORE_COMPONENT));
}

TEST_F(CvCoreTest, ValueClassesCarryTheirFields) {
  Ref<automation::Object> pair = CreateObject("CvCore.CvAttribValuePair");
  pair->put("Attrib", "Printable");
  pair->put("Val", "True");
  EXPECT_EQ(pair->get("Attrib").toString(), "Printable");
  EXPECT_EQ(pair->get("Val").toString(), "True");
  Ref<automation::Object> text = CreateObject("CvCore.objString");
  EXPECT_EQ(text->get("sString").toString(), "");
  text->put("sString", "name");
  // Member names resolve regardless of case.
  EXPECT_EQ(text->get("SSTRING").toString(), "name");
}

}  // namespace
