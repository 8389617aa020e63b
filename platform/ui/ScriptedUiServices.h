// UI services for tests: every interaction is recorded (kind, title, text,
// buttons, icon, and the default text, folder, path or address it carried)
// and answered from a queue of answers given beforehand, one queue per kind.
// When a queue is empty the interaction gets what a user pressing Enter
// would: the default button, the default text, a cancelled dialog, an
// opener that started.
//
//   auto ui = std::make_shared<ScriptedUiServices>();
//   ScopedUiServices installed(ui);
//   ui->answerMessage(Answer::No);
//   ... run the code under test ...
//   ASSERT_EQ(ui->messages().size(), 1u);
//   EXPECT_EQ(ui->messages()[0].text, "Overwrite?");
#pragma once

#include <deque>
#include <mutex>

#include "platform/ui/UiServices.h"

namespace plat::ui {

class PLATFORM_API ScriptedUiServices : public UiServices {
 public:
  enum class Kind { Message, Input, OpenFile, Folder, ShellOpen, WebAddress, CloseWindow };

  struct Shown {
    Kind kind = Kind::Message;
    std::string title{};
    std::string text{};    // message text, input prompt
    Buttons buttons = Buttons::OK;
    Icon icon = Icon::None;
    int defaultButton = 0;
    std::string detail{};  // default text, initial folder, path, address, window handle
    std::string filter{};  // open-file dialogs
  };

  // Answers, taken in order.
  void answerMessage(Answer answer);
  void answerInput(std::optional<std::string> text);
  void answerOpenFile(std::vector<std::string> files);
  void answerFolder(std::optional<std::string> folder);
  void answerOpen(bool started);          // shellOpen and openWebAddress
  void answerCloseWindow(bool closed);

  // Everything shown so far, in order; only the message boxes.
  std::vector<Shown> shown() const;
  std::vector<Shown> messages() const;
  // How many interactions found their queue empty.
  int unanswered() const;
  void clear();

  Answer messageBox(const MessageRequest& request) override;
  std::optional<std::string> inputBox(const InputRequest& request) override;
  std::vector<std::string> openFileDialog(const OpenFileRequest& request) override;
  std::optional<std::string> folderDialog(const FolderRequest& request) override;
  bool shellOpen(const std::string& path) override;
  bool openWebAddress(const std::string& url) override;
  bool closeWindow(std::intptr_t handle) override;

 private:
  template <class T>
  T next(std::deque<T>& queue, T fallback);

  mutable std::mutex mutex_;
  std::vector<Shown> shown_;
  std::deque<Answer> messageAnswers_;
  std::deque<std::optional<std::string>> inputAnswers_;
  std::deque<std::vector<std::string>> openFileAnswers_;
  std::deque<std::optional<std::string>> folderAnswers_;
  std::deque<bool> openAnswers_;
  std::deque<bool> closeAnswers_;
  int unanswered_ = 0;
};

}  // namespace plat::ui
