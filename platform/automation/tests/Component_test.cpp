// Registration, creation by ProgID through the registry and dlopen, the
// platform's errors, unloading, class factories and aggregation - all with
// the real sample component library.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/RegisteredSample.h"
#include "platform/registry/RegKey.h"

using namespace automation;
using namespace plat;
using testsupport::isLoaded;
using testsupport::kNoEntryLibrary;
using testsupport::kSampleLibrary;

namespace {

// The class and library ids the sample library registers; the cases below compare registry values
// against them.
constexpr const char* kCounterClsid = "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C010}";
constexpr const char* kPlainClsid = "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C011}";
constexpr const char* kLibid = "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C001}";

// The two angle-bracketed results keep a missing key apart from a key that lacks the asked value,
// and neither can be confused with a real registry text.
std::string value(const std::string& path, const std::string& name = "") {
  RegKey key;
  std::string text;
  if (key.open(HKEY_CLASSES_ROOT, path) != ERROR_SUCCESS) return "<no key>";
  if (key.queryString(name, &text) != ERROR_SUCCESS) return "<no value>";
  return text;
}

bool keyExists(const std::string& path) {
  RegKey key;
  return key.open(HKEY_CLASSES_ROOT, path) == ERROR_SUCCESS;
}

// Expects creation to fail with number 429 and returns the HRESULT behind it; if an object is
// created it records a failure and returns S_OK, which no caller expects, so the caller's
// comparison fails too.
HRESULT creationError(const std::string& progId) {
  try {
    CreateObject(progId);
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.number(), 429) << e.what();
    EXPECT_EQ(e.description(), "ActiveX component can't create object");
    return e.hresult();
  }
  ADD_FAILURE() << progId << " was created";
  return S_OK;
}

class ComponentTest : public testsupport::RegisteredSample {};

// Each case names a key, a value name and the text registration should leave there; "<no key>" and
// "<no value>" expect an absence.
TEST_F(ComponentTest, RegistrationWritesThePlatformLayout) {
  std::string path = std::filesystem::canonical(kSampleLibrary).string();
  std::string classKey = std::string("CLSID\\") + kCounterClsid;
  struct Case {
    std::string key, name, expected;
  } cases[] = {
      {"CorvaneSample.Counter.1", "", "Counter Class"},
      {"CorvaneSample.Counter.1\\CLSID", "", kCounterClsid},
      {"CorvaneSample.Counter", "", "Counter Class"},
      {"CorvaneSample.Counter\\CLSID", "", kCounterClsid},
      {"CorvaneSample.Counter\\CurVer", "", "CorvaneSample.Counter.1"},
      {classKey, "", "Counter Class"},
      {classKey + "\\ProgID", "", "CorvaneSample.Counter.1"},
      {classKey + "\\VersionIndependentProgID", "", "CorvaneSample.Counter"},
      {classKey + "\\InprocServer32", "", path},
      {classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {classKey + "\\TypeLib", "", kLibid},
      {classKey + "\\Version", "", "1.0"},
      {classKey + "\\Programmable", "", "<no value>"},
      {std::string("CLSID\\") + kPlainClsid + "\\ProgID", "", "CorvaneSample.Plain"},
      {std::string("CLSID\\") + kPlainClsid + "\\InprocServer32", "ThreadingModel", "Both"},
      {"CorvaneSample.Plain\\CurVer", "", "<no key>"},
      {"Interface\\{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C002}", "", "_Counter"},
      {"Interface\\{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C003}", "", "__Counter"},
      {"Interface\\{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C002}\\TypeLib", "Version", "1.0"},
      {std::string("TypeLib\\") + kLibid + "\\1.0", "", "Corvane Sample 1.0 Type Library"},
      {std::string("TypeLib\\") + kLibid + "\\1.0\\409\\linux", "", path},
      {std::string("TypeLib\\") + kLibid + "\\1.0\\FLAGS", "", "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(value(c.key, c.name), c.expected) << c.key << " " << c.name;

  // Unregistering must remove every key the sample wrote but leave the shared CLSID root, and
  // creation then fails at the ProgID lookup with CO_E_CLASSSTRING.
  ASSERT_EQ(testsupport::callEntryPoint(kSampleLibrary, "DllUnregisterServer"), S_OK);
  for (const char* gone : {"CorvaneSample.Counter", "CorvaneSample.Counter.1", "CorvaneSample.Plain",
                           "TypeLib\\{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C001}",
                           "Interface\\{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C002}"}) {
    EXPECT_FALSE(keyExists(gone)) << gone;
  }
  EXPECT_FALSE(keyExists(classKey));
  EXPECT_TRUE(keyExists("CLSID")) << "the CLSID key itself stays";
  EXPECT_EQ(creationError("CorvaneSample.Counter"), CO_E_CLASSSTRING);
}

TEST_F(ComponentTest, CreatedByProgIdVersionedProgIdAndClsid) {
  // The lowercase versioned ProgID shows that ProgID lookup ignores case.
  for (const char* progId : {"CorvaneSample.Counter", "corvanesample.counter.1"}) {
    Ref<Object> counter = CreateObject(progId);
    ASSERT_TRUE(counter) << progId;
    EXPECT_EQ(counter->typeInfo().interfaceName(), "_Counter");
    counter->put("Name", progId);
    EXPECT_EQ(counter->get("Name").toString(), progId);
  }
  EXPECT_EQ(CLSIDFromProgID("CorvaneSample.Counter"), Guid::parse(kCounterClsid));
  // Creation by class id skips the ProgID step entirely.
  Ref<Object> plain = CreateInstance(*Guid::parse(kPlainClsid));
  EXPECT_EQ(plain->typeInfo().interfaceName(), "_Plain");
  EXPECT_TRUE(isLoaded(kSampleLibrary));
}

// Each step below adds one more piece of registration, so each failure comes from the next stage
// of creation: ProgID lookup, class key, server library, entry point and finally the class
// factory.
TEST_F(ComponentTest, CreationFailuresAreError429WithThePlatformCodes) {
  EXPECT_EQ(creationError("No.Such.ProgID"), CO_E_CLASSSTRING);
  EXPECT_EQ(creationError(""), CO_E_CLASSSTRING);

  // A ProgID whose class has no server key.
  RegKey key;
  // One RegKey is reused: each setString writes the value named "" of the key last created.
  ASSERT_EQ(key.create(HKEY_CLASSES_ROOT, "Orphan.Class\\CLSID"), ERROR_SUCCESS);
  ASSERT_EQ(key.setString("", "{11111111-2222-3333-4444-555555555555}"), ERROR_SUCCESS);
  EXPECT_EQ(creationError("Orphan.Class"), REGDB_E_CLASSNOTREG);

  // A server that is no component, and a server file that is missing.
  ASSERT_EQ(key.create(HKEY_CLASSES_ROOT, "CLSID\\{11111111-2222-3333-4444-555555555555}\\InprocServer32"),
            ERROR_SUCCESS);
  ASSERT_EQ(key.setString("", kNoEntryLibrary), ERROR_SUCCESS);
  // The library loads but lacks the entry point creation needs.
  EXPECT_EQ(creationError("Orphan.Class"), ERROR_PROC_NOT_FOUND_HRESULT);
  ASSERT_EQ(key.setString("", "/nonexistent/libgone.so"), ERROR_SUCCESS);
  EXPECT_EQ(creationError("Orphan.Class"), ERROR_MOD_NOT_FOUND_HRESULT);

  // A real component asked for a class it does not serve.
  ASSERT_EQ(key.setString("", kSampleLibrary), ERROR_SUCCESS);
  // The sample library loads and answers, but not for this class id.
  EXPECT_EQ(creationError("Orphan.Class"), CLASS_E_CLASSNOTAVAILABLE);
}

// FreeUnusedLibraries returns how many libraries it unloaded; each holder below, a child object, a
// factory, a lock, must keep the sample loaded on its own.
TEST_F(ComponentTest, LibraryUnloadsOnlyWhenNoObjectFactoryOrLockIsLeft) {
  FreeUnusedLibraries();
  ASSERT_FALSE(isLoaded(kSampleLibrary));
  Ref<Object> counter = CreateObject("CorvaneSample.Counter");
  Ref<Object> child = counter->call("Child").toObject();  // made inside the library
  counter = nullptr;
  // The child alone still counts as a live object of the library.
  EXPECT_EQ(FreeUnusedLibraries(), 0);
  EXPECT_TRUE(isLoaded(kSampleLibrary));
  child = nullptr;

  Ref<ClassFactory> factory = GetClassObject(*Guid::parse(kCounterClsid));
  EXPECT_EQ(FreeUnusedLibraries(), 0) << "a factory keeps its library";
  factory->lockServer(true);
  factory = nullptr;
  EXPECT_EQ(FreeUnusedLibraries(), 0) << "a lock keeps its library";
  // A fresh factory undoes the lock; it is a temporary released at the end of the statement, so
  // nothing holds the library afterwards.
  GetClassObject(*Guid::parse(kCounterClsid))->lockServer(false);

  EXPECT_EQ(FreeUnusedLibraries(), 1);
  EXPECT_FALSE(isLoaded(kSampleLibrary)) << "dlclose unloaded it";
  // A new object answers after the unload, so the library was loaded again.
  EXPECT_EQ(CreateObject("CorvaneSample.Counter")->get("Step").toInt32(), 1) << "and it loads again";
}

TEST_F(ComponentTest, AggregatedObjectLivesOnTheOuterObjectsCount) {
  Ref<ClassFactory> factory = GetClassObject(*Guid::parse(kCounterClsid));
  Ref<Object> outer = factory->createInstance();
  // Counts are compared to this starting value, so references the factory or the library hold do
  // not matter.
  long before = outer->refCount();
  {
    Inner inner = factory->createAggregated(*outer);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->controllingObject(), outer.get());
    // viaInner is an ordinary reference to the inner object; its release at the end of the block
    // brings the outer count back to before.
    Ref<Object> viaInner(inner.get());
    EXPECT_EQ(outer->refCount(), before + 1) << "a reference to the inner object counts on the outer";
    inner->put("Count", 5);
    EXPECT_EQ(inner->get("Count").toInt32(), 5);
  }
  EXPECT_EQ(outer->refCount(), before);

  try {
    // Plain refuses aggregation, and the error still carries number 429.
    GetClassObject(*Guid::parse(kPlainClsid))->createAggregated(*outer);
    ADD_FAILURE() << "Plain was aggregated";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.hresult(), CLASS_E_NOAGGREGATION);
    EXPECT_EQ(e.number(), 429);
  }
}

TEST_F(ComponentTest, LibraryPathWithAQuoteIsRegisteredIntact) {
  // A directory with an apostrophe in its name checks that the path is stored exactly as given.
  std::filesystem::path dir = std::filesystem::path(registry.dir()) / "it's here";
  std::filesystem::create_directories(dir);
  std::filesystem::path copy = dir / "libcorvane_sample_copy.so";
  std::filesystem::copy_file(kSampleLibrary, copy);
  ASSERT_EQ(testsupport::callEntryPoint(copy.string(), "DllRegisterServer"), S_OK);
  EXPECT_EQ(value(std::string("CLSID\\") + kCounterClsid + "\\InprocServer32"), copy.string());
  Ref<Object> counter = CreateObject("CorvaneSample.Counter.1");
  EXPECT_TRUE(isLoaded(copy.string()));
  counter = nullptr;
  FreeUnusedLibraries();
  // The copy unloads after release, so the registered copy, not the original library, was the one
  // loaded.
  EXPECT_FALSE(isLoaded(copy.string()));
}

// Another class now owns the Plain ProgID; unregistering must keep that ProgID while still
// removing the Counter ones.
TEST_F(ComponentTest, UnregisteringLeavesAProgIdThatAnotherClassTookOver) {
  RegKey key;
  ASSERT_EQ(key.create(HKEY_CLASSES_ROOT, "CorvaneSample.Plain\\CLSID"), ERROR_SUCCESS);
  ASSERT_EQ(key.setString("", "{22222222-2222-3333-4444-555555555555}"), ERROR_SUCCESS);
  ASSERT_EQ(testsupport::callEntryPoint(kSampleLibrary, "DllUnregisterServer"), S_OK);
  EXPECT_EQ(value("CorvaneSample.Plain\\CLSID"), "{22222222-2222-3333-4444-555555555555}");
  EXPECT_FALSE(keyExists("CorvaneSample.Counter"));
}

}  // namespace
