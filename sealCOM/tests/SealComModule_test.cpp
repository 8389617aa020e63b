// The server module, loaded for real: its registry keys, registration and
// unregistration, creation by both ProgIDs, the type description it serves,
// its class factory with aggregation, when it may be unloaded, and what it
// exports.
#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "sealCOM/tests/support/DynamicSymbols.h"
#include "sealCOM/tests/support/SealComTest.h"

using namespace automation;
using testsupport::classesValue;
using testsupport::kIPackagerIid;
using testsupport::kPackagerClsid;
using testsupport::kSealComLibid;
using testsupport::kSealComLibrary;

namespace {

// RTLD_NOLOAD makes dlopen hand back a handle only when the library is already mapped into the
// process, without loading it. The extra reference that call takes is dropped again at once, so
// the check itself never keeps the library loaded.
bool isLoaded(const std::string& library) {
  void* handle = dlopen(library.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (handle) dlclose(handle);
  return handle != nullptr;
}

// The base fixture registers the real library in a private registry store before each test and
// calls FreeUnusedLibraries after it, so every test starts registered and ends with unused servers
// unloaded.
class SealComModuleTest : public testsupport::SealComTest {};

TEST_F(SealComModuleTest, RegistersTheClassScriptAndTheTypeLibrary) {
  // canonical resolves relative parts and symlinks, because registration is expected to store the
  // absolute real path. It throws if the library file does not exist. The folder keeps a trailing
  // "/" because HELPDIR is expected to end with one.
  const std::string path = std::filesystem::canonical(kSealComLibrary).string();
  const std::string folder = std::filesystem::path(path).parent_path().string() + "/";
  const std::string classKey = std::string("CLSID\\") + kPackagerClsid;
  const std::string lib = std::string("TypeLib\\") + kSealComLibid + "\\1.0";
  // Each case gives a key under HKEY_CLASSES_ROOT, a value name (empty for the default value) and
  // the expected text. The markers "<no key>" and "<no value>" from classesValue mean the key must
  // be absent, or must exist with no such value; for example, Programmable must exist but hold no
  // default value, and Version must not exist.
  struct Case {
    std::string key, name, expected;
  } cases[] = {
      {"sealCOM.Packager.1", "", "Packager Class"},
      {"sealCOM.Packager.1\\CLSID", "", kPackagerClsid},
      {"sealCOM.Packager", "", "Packager Class"},
      {"sealCOM.Packager\\CLSID", "", kPackagerClsid},
      {"sealCOM.Packager\\CurVer", "", "sealCOM.Packager.1"},
      {classKey, "", "Packager Class"},
      {classKey + "\\ProgID", "", "sealCOM.Packager.1"},
      {classKey + "\\VersionIndependentProgID", "", "sealCOM.Packager"},
      {classKey + "\\Programmable", "", "<no value>"},
      {classKey + "\\InprocServer32", "", path},
      {classKey + "\\InprocServer32", "ThreadingModel", "Apartment"},
      {classKey + "\\TypeLib", "", kSealComLibid},
      {classKey + "\\Version", "", "<no key>"},
      {classKey + "\\Control", "", "<no key>"},
      {std::string("Interface\\") + kIPackagerIid, "", "IPackager"},
      {std::string("Interface\\") + kIPackagerIid + "\\TypeLib", "", kSealComLibid},
      {std::string("Interface\\") + kIPackagerIid + "\\TypeLib", "Version", "1.0"},
      {lib, "", "sealCOM 1.0 Type Library"},
      {lib + "\\409\\linux", "", path},
      {lib + "\\FLAGS", "", "0"},
      {lib + "\\HELPDIR", "", folder},
  };
  // The key and value name are streamed with each failure so that a mismatch names its case.
  for (const Case& c : cases) EXPECT_EQ(classesValue(c.key, c.name), c.expected) << c.key << " " << c.name;
}

// A stale subkey planted under the class key shows whether re-registration deletes the class key
// and writes it again, rather than merging into what is already there.
TEST_F(SealComModuleTest, ReregistrationWritesTheClassKeyAnewAndUnregistrationKeepsTheClsidKey) {
  const std::string classKey = std::string("CLSID\\") + kPackagerClsid;
  plat::RegKey stale;
  ASSERT_EQ(stale.create(plat::HKEY_CLASSES_ROOT, classKey + "\\Stale"), plat::ERROR_SUCCESS);
  // The handle is closed before registering so that the test holds nothing open on the key that
  // registration rewrites.
  stale.close();
  ASSERT_EQ(testsupport::callEntryPoint(kSealComLibrary, "DllRegisterServer"), S_OK);
  EXPECT_EQ(classesValue(classKey + "\\Stale"), "<no key>") << "the class key is written anew";

  ASSERT_EQ(testsupport::callEntryPoint(kSealComLibrary, "DllUnregisterServer"), S_OK);
  for (const std::string& gone : {std::string("sealCOM.Packager"), std::string("sealCOM.Packager.1"),
                                   classKey, std::string("TypeLib\\") + kSealComLibid,
                                   std::string("Interface\\") + kIPackagerIid}) {
    EXPECT_EQ(classesValue(gone), "<no key>") << gone;
  }
  // The shared CLSID parent key, which other classes live under, must survive even though this
  // class's own key under it is gone.
  EXPECT_NE(classesValue("CLSID"), "<no key>") << "the CLSID key itself stays";
  // Once the ProgID is gone, CreateObject is expected to throw AutomationError carrying
  // CO_E_CLASSSTRING. Reaching the next line means nothing was thrown.
  try {
    CreateObject("sealCOM.Packager");
    ADD_FAILURE() << "created after unregistration";
  } catch (const AutomationError& e) {
    EXPECT_EQ(e.hresult(), CO_E_CLASSSTRING);
  }
}

TEST_F(SealComModuleTest, BothProgIdsAndTheClsidCreateAPackager) {
  for (const char* progId : {"sealCOM.Packager", "sealCOM.Packager.1"}) {
    Ref<Object> packager = CreateObject(progId);
    ASSERT_TRUE(packager) << progId;
    EXPECT_EQ(packager->typeInfo().interfaceName(), "IPackager") << progId;
    EXPECT_EQ(packager->get("CRqlxType").toInt32(), 1) << progId;
  }
  // Creation by CLSID bypasses ProgID lookup. Dereferencing the parse result assumes the CLSID
  // text parses.
  EXPECT_EQ(CreateInstance(*Guid::parse(kPackagerClsid))->typeInfo().iid().toString(), kIPackagerIid);
}

// A copy of the library sits in a folder whose name holds a single quote. Registering the copy
// must store its path unchanged both as the in-process server and as the type library file.
TEST_F(SealComModuleTest, ServerPathWithASingleQuoteIsRegisteredIntact) {
  const std::filesystem::path dir = std::filesystem::path(registry_.dir()) / "Ann's server";
  std::filesystem::create_directories(dir);
  const std::filesystem::path copy = dir / "libsealCOM.so";
  std::filesystem::copy_file(kSealComLibrary, copy);
  ASSERT_EQ(testsupport::callEntryPoint(copy.string(), "DllRegisterServer"), S_OK);
  const std::string classKey = std::string("CLSID\\") + kPackagerClsid;
  EXPECT_EQ(classesValue(classKey + "\\InprocServer32"), copy.string());
  EXPECT_EQ(classesValue(std::string("TypeLib\\") + kSealComLibid + "\\1.0\\409\\linux"), copy.string());

  // Creation goes through the path stored by the last registration, so it is the copy, not the
  // original, that gets mapped.
  Ref<Object> packager = CreateObject("sealCOM.Packager");
  EXPECT_TRUE(isLoaded(copy.string()));
  // Dropping the only reference leaves the module with no objects, so FreeUnusedLibraries may
  // unmap it.
  packager = nullptr;
  FreeUnusedLibraries();
  EXPECT_FALSE(isLoaded(copy.string()));
}

TEST_F(SealComModuleTest, TypeDescriptionIsIPackagerOfSealComLib) {
  const TypeInfo& type = CreateObject("sealCOM.Packager")->typeInfo();
  EXPECT_EQ(type.interfaceName(), "IPackager");
  EXPECT_EQ(type.iid().toString(), kIPackagerIid);
  EXPECT_EQ(type.help(), "IPackager Interface");
  EXPECT_EQ(type.typeLib().name, "SEALCOMLib");
  EXPECT_EQ(type.typeLib().libid.toString(), kSealComLibid);
  EXPECT_EQ(type.typeLib().version(), "1.0");
  // 0x0409 matches the "409" locale subkey that registration writes under the type library
  // version.
  EXPECT_EQ(type.typeLib().lcid, 0x0409u);
  EXPECT_EQ(type.typeLib().help, "sealCOM 1.0 Type Library");
  EXPECT_FALSE(type.hasEvents());

  // The interface's members in order, with their dispatch ids and kinds.
  struct Expected {
    // A member whose get and put are both false is expected to be a method; any other member is
    // expected to be a property.
    const char* name;
    DispId id;
    bool get, put;
  } members[] = {
      {"CROriginator", 0x0D, true, true},       {"CRLable", 0x0E, true, true},
      {"CRdescription", 0x0F, true, true},      {"CRqlxType", 0x10, true, true},
      {"CRfilepath", 0x11, true, true},         {"CRdeleteDate", 0x12, true, true},
      {"CRworldAccess", 0x13, true, true},      {"CRencryptOnly", 0x14, true, true},
      {"CRpassword", 0x15, true, true},         {"CRcanPrint", 0x16, true, true},
      {"CRcanCutPaste", 0x17, true, true},      {"CRreadFor", 0x18, true, true},
      {"CRactivateDate", 0x19, true, true},     {"CRshredDate", 0x1A, true, true},
      {"CRforeceSyncOnOpen", 0x1B, true, true}, {"CRpkgrOptions", 0x1C, true, true},
      {"CRenabled", 0x1D, true, true},          {"CRcreatedOn", 0x1E, true, true},
      {"Package", 0x1F, false, false},          {"AddFileToPackage", 0x20, false, false},
      {"OutputFile", 0x21, true, true},         {"Status", 0x22, true, false},
      {"CustomBitmapAbsorb", 0x23, false, true}, {"CustomBitmapOpen", 0x24, false, true},
      {"CustomBitmapSiteURL", 0x25, false, true}, {"AddRecipientIDToPackage", 0x26, false, false},
  };
  // ASSERT rather than EXPECT, so the indexed loop below never reads past the end of members().
  ASSERT_EQ(type.members().size(), std::size(members));
  for (size_t i = 0; i < std::size(members); ++i) {
    const MemberInfo& m = type.members()[i];
    const Expected& e = members[i];
    EXPECT_EQ(m.name, e.name);
    EXPECT_EQ(m.id, e.id) << e.name;
    const bool method = !e.get && !e.put;
    EXPECT_EQ(m.kind, method ? MemberKind::Method : MemberKind::Property) << e.name;
    EXPECT_EQ(m.canGet, e.get) << e.name;
    EXPECT_EQ(m.canPut, e.put) << e.name;
    EXPECT_EQ(m.help, std::string(method ? "method " : "property ") + e.name);
  }
  // Looking up the lower-case "package" expects findMember to ignore case when it finds "Package".
  const MemberInfo* package = type.findMember("package");
  ASSERT_NE(package, nullptr);
  EXPECT_EQ(package->type, VarType::Bool);
  EXPECT_TRUE(package->params.empty());
  EXPECT_EQ(type.findMember("AddFileToPackage")->params.size(), 1u);
  EXPECT_EQ(type.findMember("CRactivateDate")->type, VarType::Date);
  EXPECT_EQ(type.findMember("CRqlxType")->type, VarType::I2);
  EXPECT_EQ(type.findMember("CRcanPrint")->type, VarType::I4);
  EXPECT_EQ(type.findMember("OutputFile")->type, VarType::String);
}

TEST_F(SealComModuleTest, FactoryAggregatesAndTheModuleCountsObjectsAndLocks) {
  // The test starts from an unloaded module so that the later unload count of 1 can only be this
  // library.
  FreeUnusedLibraries();
  ASSERT_FALSE(isLoaded(kSealComLibrary));
  Ref<ClassFactory> factory = GetClassObject(*Guid::parse(kPackagerClsid));
  Ref<Object> outer = factory->createInstance();
  // The baseline is taken after outer exists, so later counts are compared against the outer
  // object alone.
  const long before = outer->refCount();
  {
    Inner inner = factory->createAggregated(*outer);
    ASSERT_TRUE(inner);
    EXPECT_EQ(inner->controllingObject(), outer.get());
    // A reference taken through the inner object is expected to land on the outer object's count,
    // giving before + 1.
    Ref<Object> viaInner(inner.get());
    EXPECT_EQ(outer->refCount(), before + 1) << "the inner object counts on the outer one";
    inner->put("CRpassword", "inner");
    EXPECT_EQ(inner->get("CRpassword").toString(), "inner");
    // Inner and outer are separate packagers with their own property state that share one
    // reference count, so the password set on inner stays unseen on outer.
    EXPECT_EQ(outer->get("CRpassword").toString(), "") << "two objects, one count";
  }
  // Leaving the block releases both inner references, which must bring outer back to its baseline.
  EXPECT_EQ(outer->refCount(), before);

  // The lock must keep the module loaded even after the factory and the last object are released.
  factory->lockServer(true);
  factory = nullptr;
  outer = nullptr;
  EXPECT_EQ(FreeUnusedLibraries(), 0) << "a lock keeps the server";
  Ref<Object> packager = CreateObject("sealCOM.Packager");
  // The lock is released through a fresh class object, and the packager created just before must
  // now be the only thing keeping the module loaded.
  GetClassObject(*Guid::parse(kPackagerClsid))->lockServer(false);
  EXPECT_EQ(FreeUnusedLibraries(), 0) << "an object keeps the server";
  EXPECT_TRUE(isLoaded(kSealComLibrary));
  packager = nullptr;
  // With no objects and no locks left, exactly one library is expected to be unloaded.
  EXPECT_EQ(FreeUnusedLibraries(), 1);
  EXPECT_FALSE(isLoaded(kSealComLibrary));
}

TEST_F(SealComModuleTest, ExportsTheFourEntryPointsAndNothingOfItsEngine) {
  const std::set<std::string> expected = {"DllCanUnloadNow", "DllGetClassObject",
                                          "DllRegisterServer", "DllUnregisterServer"};
  // Set equality fails on any extra defined global or weak symbol in the dynamic table, not only
  // on a missing entry point.
  EXPECT_EQ(testsupport::exportedSymbols(kSealComLibrary), expected);
}

}  // namespace
