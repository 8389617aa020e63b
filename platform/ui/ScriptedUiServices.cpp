// Recorded, scripted UI services.
#include "platform/ui/ScriptedUiServices.h"

namespace plat::ui {

// Takes the oldest queued answer. When the queue is empty, it counts one more unanswered request
// and returns the fallback. It takes no lock itself; every caller already holds mutex_.
template <class T>
T ScriptedUiServices::next(std::deque<T>& queue, T fallback) {
  if (queue.empty()) {
    ++unanswered_;
    return fallback;
  }
  T answer = std::move(queue.front());
  queue.pop_front();
  return answer;
}

void ScriptedUiServices::answerMessage(Answer answer) {
  std::lock_guard<std::mutex> lock(mutex_);
  // Answers queue in order per kind, and each matching request consumes one.
  messageAnswers_.push_back(answer);
}

void ScriptedUiServices::answerInput(std::optional<std::string> text) {
  std::lock_guard<std::mutex> lock(mutex_);
  inputAnswers_.push_back(std::move(text));
}

void ScriptedUiServices::answerOpenFile(std::vector<std::string> files) {
  std::lock_guard<std::mutex> lock(mutex_);
  openFileAnswers_.push_back(std::move(files));
}

void ScriptedUiServices::answerFolder(std::optional<std::string> folder) {
  std::lock_guard<std::mutex> lock(mutex_);
  folderAnswers_.push_back(std::move(folder));
}

void ScriptedUiServices::answerOpen(bool started) {
  std::lock_guard<std::mutex> lock(mutex_);
  // shellOpen and openWebAddress share this one queue, so answers are consumed in the order those
  // calls arrive.
  openAnswers_.push_back(started);
}

void ScriptedUiServices::answerCloseWindow(bool closed) {
  std::lock_guard<std::mutex> lock(mutex_);
  closeAnswers_.push_back(closed);
}

std::vector<ScriptedUiServices::Shown> ScriptedUiServices::shown() const {
  std::lock_guard<std::mutex> lock(mutex_);
  // A copy is returned under the lock, so the caller can read it while other threads keep
  // recording.
  return shown_;
}

std::vector<ScriptedUiServices::Shown> ScriptedUiServices::messages() const {
  std::lock_guard<std::mutex> lock(mutex_);
  std::vector<Shown> boxes;
  for (const Shown& s : shown_) {
    // Only message boxes are kept; every other kind is left out.
    if (s.kind == Kind::Message) boxes.push_back(s);
  }
  return boxes;
}

int ScriptedUiServices::unanswered() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return unanswered_;
}

void ScriptedUiServices::clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.clear();
  messageAnswers_.clear();
  inputAnswers_.clear();
  openFileAnswers_.clear();
  folderAnswers_.clear();
  openAnswers_.clear();
  closeAnswers_.clear();
  // Queued answers nobody used are dropped too, and the unanswered count restarts at zero.
  unanswered_ = 0;
}

Answer ScriptedUiServices::messageBox(const MessageRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The request is recorded before it is answered, so shown() lists even the requests that fell
  // back.
  shown_.push_back(Shown{.kind = Kind::Message, .title = request.title, .text = request.text,
                         .buttons = request.buttons, .icon = request.icon,
                         .defaultButton = request.defaultButton});
  // Without a scripted answer, the request's default button is answered.
  return next(messageAnswers_, defaultAnswer(request));
}

std::optional<std::string> ScriptedUiServices::inputBox(const InputRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The prompt is kept in text and the default text in detail.
  shown_.push_back(Shown{.kind = Kind::Input, .title = request.title, .text = request.prompt,
                         .detail = request.defaultText});
  // Without a scripted answer, the default text comes back, as if accepted.
  return next(inputAnswers_, std::optional<std::string>(request.defaultText));
}

std::vector<std::string> ScriptedUiServices::openFileDialog(const OpenFileRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back(Shown{.kind = Kind::OpenFile, .title = request.title,
                         .detail = request.initialDir, .filter = request.filter});
  // The fallback is an empty list, a cancelled dialog.
  return next(openFileAnswers_, std::vector<std::string>());
}

std::optional<std::string> ScriptedUiServices::folderDialog(const FolderRequest& request) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back(Shown{.kind = Kind::Folder, .title = request.title, .detail = request.initialDir});
  // The fallback is no folder, a cancelled dialog.
  return next(folderAnswers_, std::optional<std::string>());
}

bool ScriptedUiServices::shellOpen(const std::string& path) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back(Shown{.kind = Kind::ShellOpen, .detail = path});
  // The fallback is true: without a script, the opener counts as started.
  return next(openAnswers_, true);
}

bool ScriptedUiServices::openWebAddress(const std::string& url) {
  std::lock_guard<std::mutex> lock(mutex_);
  shown_.push_back(Shown{.kind = Kind::WebAddress, .detail = url});
  return next(openAnswers_, true);
}

bool ScriptedUiServices::closeWindow(std::intptr_t handle) {
  std::lock_guard<std::mutex> lock(mutex_);
  // The handle is recorded as decimal text in detail.
  shown_.push_back(Shown{.kind = Kind::CloseWindow, .detail = std::to_string(handle)});
  return next(closeAnswers_, true);
}

}  // namespace plat::ui
