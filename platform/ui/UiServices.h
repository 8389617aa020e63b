// The UI services: every modal interaction that a component starts - a
// message box, an input box, the open-file and folder dialogs, the shell's
// "open" of a file or folder, opening a web address, closing a window by its
// handle - goes through the one UiServices object of the process.
//
//   using namespace plat::ui;
//   Answer a = uiServices()->messageBox({.title = "Corvane", .text = "Overwrite?",
//                                        .buttons = Buttons::YesNo, .icon = Icon::Question});
//
// A process without a GUI has the default implementation (HeadlessUiServices:
// the message goes to standard error and the debug output, the default
// button answers, files open with xdg-open). A Qt application installs its
// own at start; tests install a ScriptedUiServices that answers from a queue
// and records what was shown. The installed object lives in
// libcorvane_platform_shared.so, so every component library of the process
// shares it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/PlatformApi.h"


namespace plat::ui {

// Buttons, icons and answers carry the numbers of the design's message-box
// style, so that a style number (buttons + icon + default button) converts
// both ways.
enum class Buttons { OK = 0, OKCancel = 1, AbortRetryIgnore = 2, YesNoCancel = 3, YesNo = 4,
                     RetryCancel = 5 };
enum class Icon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
enum class Answer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct PLATFORM_API MessageRequest {
  std::string title{};
  std::string text{};
  Buttons buttons = Buttons::OK;
  Icon icon = Icon::None;
  int defaultButton = 0;  // 0-based position among the buttons

  // From a style number: buttons (0-5) + icon (16, 32, 48, 64) + default
  // button (0, 256, 512).
  static MessageRequest withStyle(std::string text, int style, std::string title);
  int style() const;
};

// The answers a box with |buttons| can give, in the order shown.
PLATFORM_API std::vector<Answer> answersOf(Buttons buttons);
// What the default button of |request| answers (the first button when the
// default names none).
PLATFORM_API Answer defaultAnswer(const MessageRequest& request);
// "OK", "Cancel", "Abort", "Retry", "Ignore", "Yes", "No".
PLATFORM_API const char* answerName(Answer answer);

struct InputRequest {
  std::string title{};
  std::string prompt{};
  std::string defaultText{};
};

struct OpenFileRequest {
  std::string title{};
  std::string initialDir{};
  // The design's filter form: "Documents (*.pdf;*.doc)|*.pdf;*.doc|All Files (*.*)|*.*"
  std::string filter{};
  int filterIndex = 1;  // 1-based
  bool multiSelect = false;
};

struct FolderRequest {
  std::string title{};
  std::string initialDir{};
};

class PLATFORM_API UiServices {
 public:
  virtual ~UiServices();

  // The button pressed.
  virtual Answer messageBox(const MessageRequest& request) = 0;
  // The text entered, nothing when cancelled.
  virtual std::optional<std::string> inputBox(const InputRequest& request) = 0;
  // The chosen files (full paths); none when cancelled.
  virtual std::vector<std::string> openFileDialog(const OpenFileRequest& request) = 0;
  // The chosen folder, nothing when cancelled.
  virtual std::optional<std::string> folderDialog(const FolderRequest& request) = 0;
  // Opens a file or folder with its application (the shell's "open"); true
  // when the opener was started.
  virtual bool shellOpen(const std::string& path) = 0;
  // Opens a web address in the user's browser; true when it was started.
  virtual bool openWebAddress(const std::string& url) = 0;
  // Asks the window with |handle| to close (the WM_CLOSE of the design);
  // false when no such window is known. Only a toolkit knows windows: the
  // default answers false.
  virtual bool closeWindow(std::intptr_t handle);
};

// The installed services, or the default ones; never null. Hold the result
// for the length of one interaction.
PLATFORM_API std::shared_ptr<UiServices> uiServices();
// Installs |services| (null restores the default) and answers the previous
// ones (null when the default was in place).
PLATFORM_API std::shared_ptr<UiServices> installUiServices(std::shared_ptr<UiServices> services);

// Installs services for the life of a scope, then puts the previous back.
class PLATFORM_API ScopedUiServices {
 public:
  explicit ScopedUiServices(std::shared_ptr<UiServices> services)
      : previous_(installUiServices(std::move(services))) {}
  ~ScopedUiServices() { installUiServices(std::move(previous_)); }
  ScopedUiServices(const ScopedUiServices&) = delete;
  ScopedUiServices& operator=(const ScopedUiServices&) = delete;

 private:
  std::shared_ptr<UiServices> previous_;
};

}  // namespace plat::ui
