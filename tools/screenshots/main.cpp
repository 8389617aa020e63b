// corvane-screenshots: shows each window of the control library as a user
// sees it and saves a picture of it, for scripts/screenshots.sh.
//   corvane-screenshots OUT_DIR
// Writes OUT_DIR/about.png, packager-control.png and receiver-ids.png. The registry store (CORVANE_REGISTRY) must hold
// the registered components and install values.
#include <QApplication>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <string>

#include "common/Components/CvCoreGUI/frmPackagerGUIAbout.h"
#include "common/Components/CvCoreGUI/frmReceiverIDS.h"
#include "common/Components/CvShared/CvGlobal.h"
#include "platform/ui/qt/Control.h"
#include <QVBoxLayout>
#include "platform/ui/qt/QtUiServices.h"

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
    // The packager control as a host window embeds it.
    automation::Ref<automation::Object> packager = cv::CreateObjectLogged("CvCoreGUI.PackagerGUICtl");
    if (plat::ui::Control* control = packager ? plat::ui::controlOf(packager.get()) : nullptr) {
      QWidget host;
      host.setWindowTitle("Corvane Desktop Packager");
      auto* layout = new QVBoxLayout(&host);
      layout->setContentsMargins(0, 0, 0, 0);
      layout->addWidget(control->widget(&host));
      packager->call("ControlInitialize");
      ok = save(host, out + "/packager-control.png") && ok;
      packager = nullptr;
    } else {
      ok = false;
    }
  }
  {
    cv::frmReceiverIDS ids(nullptr, {});
    ok = save(ids, out + "/receiver-ids.png") && ok;
  }
  plat::ui::installUiServices(nullptr);
  return ok ? 0 : 1;
}
