// The UI services of a process without a GUI (the default): a message box
// is written to standard error and the debug output and answered with its
// default button; an input box answers its default text; the dialogs are
// cancelled; files, folders and web addresses open with the desktop's
// opener (xdg-open).
#pragma once

#include "platform/ui/UiServices.h"

namespace plat::ui {

class PLATFORM_API HeadlessUiServices : public UiServices {
 public:
  Answer messageBox(const MessageRequest& request) override;
  std::optional<std::string> inputBox(const InputRequest& request) override;
  std::vector<std::string> openFileDialog(const OpenFileRequest& request) override;
  std::optional<std::string> folderDialog(const FolderRequest& request) override;
  bool shellOpen(const std::string& path) override;
  bool openWebAddress(const std::string& url) override;
};

}  // namespace plat::ui
