// corvane-screenshots: shows each window of the control library as a user
// sees it and saves a picture of it, for scripts/screenshots.sh.
//   corvane-screenshots OUT_DIR
// Writes OUT_DIR/about.png and OUT_DIR/mailhost.png (a mail window with
// the buttons of the add-ins registered for the mail host). The registry
// store (CORVANE_REGISTRY) must hold the registered components and install
// values.
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <string>

#include "common/Components/CvCoreGUI/frmPackagerGUIAbout.h"
#include "platform/ui/qt/QtUiServices.h"
#include "tools/mailhost/AddInHost.h"
#include "tools/mailhost/MailWindow.h"

namespace {

bool save(QWidget& window, const QString& file) {
  window.show();
  window.raise();
  // Let the window reach the screen and lay itself out before the picture.
  QEventLoop loop;
  QTimer::singleShot(300, &loop, &QEventLoop::quit);
  loop.exec();
  if (!window.grab().save(file)) {
    std::fprintf(stderr, "corvane-screenshots: cannot write %s\n", file.toUtf8().constData());
    return false;
  }
  std::printf("%s\n", file.toUtf8().constData());
  return true;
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
