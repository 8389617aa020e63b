// The UI services of a Qt Widgets application: message boxes (QMessageBox
// with the design's icon, buttons and default button), input boxes
// (QInputDialog), the open-file and folder dialogs (QFileDialog), and the
// shell's "open" and web addresses through QDesktopServices. A Qt program
// installs them once a QApplication exists:
//
//   QApplication app(argc, argv);
//   plat::ui::installQtUiServices();
//
// Every call must come from the GUI thread. Boxes are modal to the active
// window of the application.
#pragma once

#include <memory>

#include "platform/ui/UiServices.h"
#include "platform/ui/qt/Control.h"

namespace plat::ui {

class CORVANE_UI_QT_API QtUiServices : public UiServices {
 public:
  Answer messageBox(const MessageRequest& request) override;
  std::optional<std::string> inputBox(const InputRequest& request) override;
  std::vector<std::string> openFileDialog(const OpenFileRequest& request) override;
  std::optional<std::string> folderDialog(const FolderRequest& request) override;
  bool shellOpen(const std::string& path) override;
  bool openWebAddress(const std::string& url) override;
  // Closes the top-level widget whose native window id is |handle|.
  bool closeWindow(std::intptr_t handle) override;
};

// Installs a QtUiServices for the process and answers it.
CORVANE_UI_QT_API std::shared_ptr<QtUiServices> installQtUiServices();

}  // namespace plat::ui
