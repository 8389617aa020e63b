// corvane-screenshots: shows the windows of the control library as a user
// sees them and saves a picture of each, for scripts/screenshots.sh (the
// main window is pictured by the desktop program itself, in a scripted run).
//   corvane-screenshots OUT_DIR
// Writes OUT_DIR/about.png and, when their classes are registered,
// receiver-ids.png, profile-manager.png (CvCoreGUI.PermProfileGUI) and
// packager-dialog.png (CvCoreGUI.PackagerGUI), and mailhost.png (a mail
// window with the buttons of the add-ins registered for the mail host);
// a class that is not there is passed over with a message. The registry
// store (CORVANE_REGISTRY) must hold the registered components and install
// values.
#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QTimer>
#include <QVBoxLayout>

#include <cstdio>
#include <functional>
#include <string>

#include "common/Components/CvCoreGUI/frmPackagerGUIAbout.h"
#include "common/Components/CvCoreGUI/frmReceiverIDS.h"
#include "platform/automation/Automation.h"
#include "platform/ui/qt/Control.h"
#include "platform/ui/qt/QtUiServices.h"
#include "tools/mailhost/AddInHost.h"
#include "tools/mailhost/MailWindow.h"

namespace {

using automation::Ref;
using automation::Variant;

void settle(int ms = 300) {
  // Let the window reach the screen and lay itself out before the picture.
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool saveGrab(QWidget& window, const QString& file) {
  if (!window.grab().save(file)) {
    std::fprintf(stderr, "corvane-screenshots: cannot write %s\n", file.toUtf8().constData());
    return false;
  }
  std::printf("%s\n", file.toUtf8().constData());
  return true;
}

bool save(QWidget& window, const QString& file) {
  window.show();
  window.raise();
  settle();
  return saveGrab(window, file);
}

// The object of |progId|, or null with a message when it is not there.
Ref<automation::Object> create(const char* progId) {
  try {
    return automation::CreateObject(progId);
  } catch (const automation::AutomationError& e) {
    std::fprintf(stderr, "corvane-screenshots: %s is not there (%s): picture passed over\n",
                 progId, e.description().c_str());
    return nullptr;
  }
}

// Pictures the next modal window into |file| and closes it; |open| is what
// shows it (and returns once it closed).
bool grabModal(const QString& file, const std::function<void()>& open) {
  bool saved = false;
  int tries = 500;
  std::function<void()> poll = [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      settle();
      saved = saveGrab(*modal, file);
      modal->close();
    } else if (--tries > 0) {
      QTimer::singleShot(10, poll);
    }
  };
  QTimer::singleShot(10, poll);
  try {
    open();
  } catch (const automation::AutomationError& e) {
    std::fprintf(stderr, "corvane-screenshots: %s: %s\n", file.toUtf8().constData(),
                 e.description().c_str());
    return false;
  }
  if (!saved) std::fprintf(stderr, "corvane-screenshots: no window for %s\n", file.toUtf8().constData());
  return saved;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: corvane-screenshots OUT_DIR\n");
    return 2;
  }
  QApplication app(argc, argv);
  plat::ui::installQtUiServices();
  const QString out = QString::fromLocal8Bit(argv[1]);
  bool ok = true;
  {
    cv::frmPackagerGUIAbout about;
    ok = save(about, out + "/about.png") && ok;
  }
  if (Ref<automation::Object> gui = create("CvCoreGUI.PermProfileGUI")) {
    if (Ref<automation::Object> manager = create("CvCore.CvPermProfileMgr")) {
      ok = grabModal(out + "/profile-manager.png", [&] {
             gui->putRef("PermProfileEngine", Variant(manager));
             gui->call("ManageProfiles");
           }) && ok;
    }
  }
  {
    cv::frmReceiverIDS ids(nullptr, {});
    ok = save(ids, out + "/receiver-ids.png") && ok;
  }
  if (Ref<automation::Object> dialog = create("CvCoreGUI.PackagerGUI")) {
    ok = grabModal(out + "/packager-dialog.png", [&] {
           dialog->put("DoModalFlag", Variant(true));
           dialog->call("RunPackager");
         }) && ok;
  }
  automation::FreeUnusedLibraries();
  {
    auto application = automation::make<mailhost::Application>("3.2.4.4");
    mailhost::AddInHost addIns(application);
    for (const std::string& error : addIns.load()) std::fprintf(stderr, "%s\n", error.c_str());
    mailhost::MailMessage draft;
    draft.setFrom("Ann Lee <ann@example.com>");
    draft.setTo("bob@example.com");
    draft.setSubject("Q3 figures");
    draft.setBody("Hello Bob,\n\nthe figures for the third quarter are attached.\n\nAnn");
    auto inspector = automation::make<mailhost::Inspector>(
        automation::make<mailhost::MailItem>(std::move(draft), std::string()));
    mailhost::MailWindow window(application, inspector);
    application->inspectors()->add(inspector);
    ok = save(window, out + "/mailhost.png") && ok;
    inspector->closing();
  }
  plat::ui::installUiServices(nullptr);
  return ok ? 0 : 1;
}
