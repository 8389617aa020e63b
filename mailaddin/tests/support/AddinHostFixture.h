// A mail host for the add-in's tests: the host's real object model with
// the add-in registered (for real, into a registry store of the test's
// own) and loaded through the add-in interface; scripted UI services; the
// running-program records, the temporary folder and drive C in folders of
// the test's own.
#pragma once

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>

#include "platform/automation/Automation.h"
#include "platform/automation/tests/support/ComponentLibrary.h"
#include "platform/registry/RegKey.h"
#include "platform/registry/tests/support/TempRegistry.h"
#include "platform/ui/ScriptedUiServices.h"
#include "platform/ui/qt/tests/support/QtTestApp.h"
#include "tools/mailhost/AddInHost.h"
#include "tools/mailhost/Inspector.h"
#include "platform/testsupport/ScratchDir.h"

namespace testsupport {

// Each test gets a scratch folder whose runtime/, tmp/ and c/ subfolders back the runtime,
// temporary and drive-C paths through the environment, plus a registry store and scripted UI
// services held as members.
class AddinHostTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The Qt application must exist before any widget or the host is created.
    qtTestApp();
    dir_ = testsupport::makeScratchFolder("olpi");
    ASSERT_FALSE(dir_.empty());
    std::filesystem::create_directories(dir_ + "/runtime");
    std::filesystem::create_directories(dir_ + "/tmp");
    std::filesystem::create_directories(dir_ + "/c");
    // These are set before registration and before the host starts, so the add-in's records,
    // temporary files and C: paths land inside dir_. Through CORVANE_DRIVE_C, nativePath maps
    // "c:\..." under dir_/c.
    setenv("XDG_RUNTIME_DIR", (dir_ + "/runtime").c_str(), 1);
    setenv("TMPDIR", (dir_ + "/tmp").c_str(), 1);
    setenv("CORVANE_DRIVE_C", (dir_ + "/c").c_str(), 1);
    // Registers the add-in's component library first, then the add-in itself. Both write into the
    // TempRegistry member, which is built before SetUp runs.
    ASSERT_EQ(callEntryPoint(CORVANE_HXLOLPI_COMPONENT, "DllRegisterServer"), automation::S_OK);
    std::string error;
    ASSERT_TRUE(mailhost::AddInHost::registerAddIn("HxlOLPI.Connect", "Corvane", &error)) << error;
  }
  void TearDown() override {
    // The host and application are released before FreeUnusedLibraries, so no add-in object is
    // still alive when unused libraries are freed. The environment is restored and dir_ is removed
    // last.
    host_.reset();
    application_ = nullptr;
    automation::FreeUnusedLibraries();
    unsetenv("XDG_RUNTIME_DIR");
    unsetenv("TMPDIR");
    unsetenv("CORVANE_DRIVE_C");
    std::filesystem::remove_all(dir_);
  }

  // Starts the host (the add-in connects) with the version text |version|.
  void startHost(const std::string& version = "3.2.4.4") {
    // quitRequest only counts requests in quits_, so a test can check how often the add-in asked
    // the host to quit.
    application_ = automation::make<mailhost::Application>(version);
    application_->quitRequest = [this] { ++quits_; };
    host_.emplace(application_);
    // An empty result from load() is taken as success.
    EXPECT_TRUE(host_->load().empty());
  }

  // Opens a mail window on |message| (saved to <dir>/<name> on Save).
  automation::Ref<mailhost::Inspector> open(mailhost::MailMessage message,
                                            const std::string& name = "draft.eml") {
    // Needs startHost first, because application_ is null until then. The item saves to dir_/name.
    auto item = automation::make<mailhost::MailItem>(std::move(message), dir_ + "/" + name);
    auto inspector = automation::make<mailhost::Inspector>(item);
    application_->inspectors()->add(inspector);
    return inspector;
  }

  static mailhost::MailMessage draft(const std::string& subject, const std::string& body) {
    mailhost::MailMessage m;
    m.setFrom("ann@example.com");
    m.setTo("bob@example.com");
    m.setSubject(subject);
    m.setBody(body);
    return m;
  }

  static automation::Ref<mailhost::CommandBarButton> button(const automation::Ref<mailhost::Inspector>& i,
                                                            const std::string& caption) {
    // Only the first command bar is searched; when no caption matches, null is returned.
    for (const auto& b : i->commandBars()->bars().front()->buttons()) {
      if (b->caption() == caption) return b;
    }
    return nullptr;
  }

  // create opens the key or makes it, then the value is written as a DWORD.
  static void setDword(plat::HKEY root, const std::string& key, const char* name, plat::DWORD v) {
    plat::RegKey k;
    ASSERT_EQ(k.create(root, key), plat::ERROR_SUCCESS);
    ASSERT_EQ(k.setDword(name, v), plat::ERROR_SUCCESS);
  }
  // A missing key or value gives nullopt. A value of another type records a failure but is still
  // tried as a DWORD.
  static std::optional<plat::DWORD> dword(plat::HKEY root, const std::string& key, const char* name) {
    plat::RegKey k;
    plat::DWORD type = 0;
    plat::RegBytes data;
    if (k.open(root, key) != plat::ERROR_SUCCESS || k.queryValue(name, &type, &data) != plat::ERROR_SUCCESS)
      return std::nullopt;
    EXPECT_EQ(type, plat::REG_DWORD) << name;
    plat::DWORD v = 0;
    if (k.queryDword(name, &v) != plat::ERROR_SUCCESS) return std::nullopt;
    return v;
  }

  // Reads the whole file as raw bytes; a missing file gives an empty string.
  static std::string read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }

  // Texts of the messages the scripted UI recorded, in recording order.
  std::vector<std::string> messageTexts() const {
    std::vector<std::string> out;
    for (const auto& m : ui->messages()) out.push_back(m.text);
    return out;
  }

  std::string dir_;
  TempRegistry registry;
  // ui is declared before installed, which is built from it, so member order makes ui valid when
  // installed is initialized; installed keeps the scripted services in place for the fixture's
  // lifetime.
  std::shared_ptr<plat::ui::ScriptedUiServices> ui = std::make_shared<plat::ui::ScriptedUiServices>();
  plat::ui::ScopedUiServices installed{ui};
  automation::Ref<mailhost::Application> application_;
  // Held in an optional so that TearDown can destroy the host before dropping application_.
  std::optional<mailhost::AddInHost> host_;
  int quits_ = 0;
};

}  // namespace testsupport
