// Tests of the packaging facade CvCore.CvPackager, created by ProgID: the
// request's fields, its refusals with their status and events, an engine
// object of an unknown interface, and (with the real sealCOM.Packager) a
// package written and read back by the package reader.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/tests/support/DebugCapture.h"
#ifdef CORVANE_SEALCOM_COMPONENT
#include "tools/packreader/PackageReader.h"
#endif

namespace {

using automation::CreateObject;
using automation::Date;
using automation::Ref;
using automation::Variant;
using Obj = Ref<automation::Object>;

// Registers the core component, and the engine component when its macro is defined. It then
// creates the packager and subscribes to its status-change event, recording each event's first
// argument in order.
class CvPackagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(testsupport::callEntryPoint(CORVANE_CVCORE_COMPONENT, "DllRegisterServer"),
              automation::S_OK);
#ifdef CORVANE_SEALCOM_COMPONENT
    ASSERT_EQ(testsupport::callEntryPoint(CORVANE_SEALCOM_COMPONENT, "DllRegisterServer"),
              automation::S_OK);
#endif
    packager = CreateObject("CvCore.CvPackager");
    auto sink = automation::EventHandler::forSource(*packager);
    sink->on("OnStatusMessageChange",
             [this](std::span<Variant> a) { events.push_back(a[0].toString()); });
    // Kept as a member; TearDown clears it before releasing the packager, so the sink is
    // disconnected while the source still exists.
    connection = automation::connectEvents(*packager, sink);
  }
  void TearDown() override {
    connection = {};
    packager = nullptr;
    automation::FreeUnusedLibraries();
  }

  // A CvListObject with one CvPackagerItem per path.
  static Obj inputs(const std::vector<std::string>& paths) {
    Obj list = CreateObject("CvCore.CvListObject");
    for (const std::string& path : paths) {
      Obj item = CreateObject("CvCore.CvPackagerItem");
      item->put("FilenameAndPath", path);
      list->call("AddItem", item);
    }
    return list;
  }
  // Checks the numeric code, message and success flag together, since every outcome sets all
  // three.
  void expectStatus(int code, const std::string& text, bool success) {
    EXPECT_EQ(packager->get("StatusEType").toInt32(), code);
    EXPECT_EQ(packager->get("StatusMessage").toString(), text);
    EXPECT_EQ(packager->get("StatusSuccess").toBool(), success);
  }
  std::string file(const std::string& name, const std::string& bytes) {
    // Writes the bytes in binary mode into the temporary store's directory and returns the full
    // path.
    const std::string path = registry.dir() + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }

  testsupport::TempRegistry registry;
  testsupport::DebugCapture debug;
  Obj packager;
  std::vector<std::string> events;
  automation::Connection connection;
};

TEST_F(CvPackagerTest, NewRequestIsEmptyAndCarriesWhatItIsGiven) {
  EXPECT_EQ(packager->typeInfo().interfaceName(), "_CvPackager");
  // A new packager reports code 0, an empty message and no success, and every object-valued
  // property starts unset.
  expectStatus(0, "", false);
  for (const char* object : {"DistributionCredentials", "DistributionServers", "InputFiles",
                             "PackagerEngine", "RecipientIDS", "ExtendedAttributes"}) {
    EXPECT_FALSE(packager->get(object).toObject()) << object;
  }
  EXPECT_EQ(packager->get("OutputFilename").toString(), "");
  EXPECT_FALSE(packager->get("AllowForwarding").toBool());

  Obj servers = CreateObject("CvCore.CvListString");
  servers->call("AddItem", "https://audit.example");
  // Object properties are assigned by reference and read back as the very same object.
  packager->putRef("ContentAuditServers", servers);
  packager->put("CompanyID", "ACME");
  packager->put("AllowForwarding", true);
  EXPECT_EQ(packager->get("ContentAuditServers").toObject(), servers);
  EXPECT_EQ(packager->get("CompanyID").toString(), "ACME");
  EXPECT_TRUE(packager->get("AllowForwarding").toBool());

  Obj item = CreateObject("CvCore.CvPackagerItem");
  EXPECT_FALSE(item->get("AccessIDSOverride").toBool());
  EXPECT_FALSE(item->get("ExtendedAttributesOverride").toBool());
  EXPECT_EQ(item->get("ReadForSeconds").toInt32(), 0);
  EXPECT_EQ(item->get("ShredDate").toDate(), Date());

  // Init fills the package version and logs once, without raising any status event.
  packager->call("Init");
  EXPECT_EQ(packager->get("CvPackageVersion").toString(), "1.0.1");
  EXPECT_EQ(debug.count("Getting Package Version"), 1);
  EXPECT_TRUE(events.empty());
}

TEST_F(CvPackagerTest, RefusalsSetTheStatusAndRaiseIt) {
  // With no input list, Package answers False with code 2. Every attempt raises "Start Packaging"
  // first, then the refusal message, as the event list at the end checks.
  EXPECT_EQ(packager->call("Package"), Variant(false));
  expectStatus(2, "No Input Files", false);
  EXPECT_EQ(debug.count("Package() - InputFiles not set."), 1);

  // An empty list passes the input check, so the engine check is what refuses here, with code 3.
  packager->putRef("InputFiles", inputs({}));
  EXPECT_EQ(packager->call("Package"), Variant(false));
  expectStatus(3, "Engine not set.", false);
  EXPECT_EQ(debug.count("Package() - No Engine Specified"), 1);

  // Once any engine object is set, the empty list itself is refused: code 2 again, but with a
  // different log line than the unset case.
  packager->putRef("PackagerEngine", CreateObject("CvCore.CvListString"));
  EXPECT_EQ(packager->call("Package"), Variant(false));
  expectStatus(2, "No Input Files", false);
  EXPECT_EQ(debug.count("Package() - No Files to package"), 1);

  EXPECT_EQ(events, (std::vector<std::string>{"Start Packaging", "No Input Files",
                                              "Start Packaging", "Engine not set.",
                                              "Start Packaging", "No Input Files"}));
}

TEST_F(CvPackagerTest, EngineOfAnotherInterfaceLeavesTheStatusAsItWas) {
  // One input and no engine put status 3 in place first. The loop can then show that an engine of
  // an unrecognized interface leaves that status untouched.
  packager->putRef("InputFiles", inputs({"/tmp/a.txt"}));
  packager->call("Package");  // no engine: status 3
  events.clear();
  for (const char* other : {"CvCore.CvListString", "CvCore.CvListObject"}) {
    packager->putRef("PackagerEngine", CreateObject(other));
    EXPECT_EQ(packager->call("Package"), Variant(false)) << other;
    expectStatus(3, "Engine not set.", false);
  }
  // Each of these attempts raises only the start event, with no message event. The unknown-version
  // line is logged once per attempt.
  EXPECT_EQ(events, (std::vector<std::string>{"Start Packaging", "Start Packaging"}));
  EXPECT_EQ(debug.count("CallPackagerEngine() - PACKAGER_ENGINE_VERSION_UNKNOWN"), 2);
}

#ifdef CORVANE_SEALCOM_COMPONENT

// Two input files are refused with code 4 before the engine is touched. No print flag was copied,
// no output file was set, the engine's status stays 1 and nothing is written.
TEST_F(CvPackagerTest, TwoItemsAreRefusedWithoutCallingTheEngine) {
  Obj engine = CreateObject("sealCOM.Packager");
  Obj list = inputs({file("a.txt", "a"), file("b.txt", "b")});
  list->call("GetAt", 1).toObject()->put("Printable", true);
  packager->putRef("InputFiles", list);
  packager->putRef("PackagerEngine", engine);
  packager->put("OutputFilename", registry.dir() + "/out.qlx");
  EXPECT_EQ(packager->call("Package"), Variant(false));
  expectStatus(4, "Packaging Error - Cannot package more than one file at a time.", false);
  EXPECT_EQ(events, (std::vector<std::string>{
                        "Start Packaging",
                        "Packaging Error - Cannot package more than one file at a time."}));
  EXPECT_EQ(engine->get("CRcanPrint").toInt32(), 0);
  EXPECT_TRUE(engine->get("OutputFile").isNull() || engine->get("OutputFile").toString().empty());
  EXPECT_EQ(engine->get("Status").toInt32(), 1);
  EXPECT_FALSE(std::filesystem::exists(registry.dir() + "/out.qlx"));
}

TEST_F(CvPackagerTest, OneFileIsPackagedWithTheItemsPermissions) {
  const std::string text = "The quarterly report.\n";
  Obj list = inputs({file("report.txt", text)});
  Obj item = list->call("GetAt", 1).toObject();
  item->put("Password", "Qz7!rmKpw");
  item->put("Printable", true);
  item->put("CanCutPaste", false);
  item->put("EncryptOnly", false);
  item->put("ReadForSeconds", 90);
  item->put("AccessDate", *Date::fromParts(2030, 3, 1, 9, 30, 0));
  Obj engine = CreateObject("sealCOM.Packager");
  const std::string out = registry.dir() + "/report.qlx";
  packager->putRef("InputFiles", list);
  packager->putRef("PackagerEngine", engine);
  packager->put("OutputFilename", out);
  packager->put("BrandingURL", "https://corvane.example/");

  // One file with an engine and an output path succeeds with code 1, raising exactly the start and
  // success events.
  EXPECT_EQ(packager->call("Package"), Variant(true));
  expectStatus(1, "Packaging completed successfully.", true);
  EXPECT_EQ(events, (std::vector<std::string>{"Start Packaging",
                                              "Packaging completed successfully."}));
  EXPECT_EQ(engine->get("CRcanPrint").toInt32(), 1) << "BoolToLong gives 1, not -1";
  EXPECT_EQ(engine->get("CRencryptOnly").toInt32(), 0);
  EXPECT_EQ(engine->get("CRreadFor").toInt32(), 90);
  EXPECT_EQ(engine->get("OutputFile").toString(), out);

  // Opens the written package with the item's password and checks that its permissions and single
  // main document survived.
  PackageReader reader = PackageReader::open(out, std::string("Qz7!rmKpw"));
  reader.verify();
  EXPECT_TRUE(reader.permissions().printAllowed);
  EXPECT_FALSE(reader.permissions().cutPasteAllowed);
  EXPECT_EQ(reader.permissions().readSeconds, 90u);
  EXPECT_EQ(reader.permissions().siteUrl, "https://corvane.example/");
  EXPECT_NE(reader.permissions().vestInstant, 0u);
  std::vector<const PackageEntry*> docs = reader.entriesWithTag(pkg::kTagMainDocument);
  ASSERT_EQ(docs.size(), 1u);
  std::ostringstream content;
  reader.extractContent(*docs[0], content);
  // The extracted content matches the input bytes exactly.
  EXPECT_EQ(content.str(), text);
}

TEST_F(CvPackagerTest, EngineFailureIsReportedAsUnknown) {
  packager->putRef("InputFiles", inputs({file("x.txt", "x")}));
  packager->putRef("PackagerEngine", CreateObject("sealCOM.Packager"));
  // No output file: the engine's build fails and its Status is 1.
  EXPECT_EQ(packager->call("Package"), Variant(false));
  // An engine failure maps to code 0 with the unknown-failure message. The version-1 path still
  // logs its end line once.
  expectStatus(0, "Packaging failure - unknown", false);
  EXPECT_EQ(events.back(), "Packaging failure - unknown");
  EXPECT_EQ(debug.count("PackageWithEngineVersion1() - End"), 1);
}

#endif  // CORVANE_SEALCOM_COMPONENT

}  // namespace
