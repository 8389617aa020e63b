// The process's UI services and the message-box vocabulary.
#include "platform/ui/UiServices.h"

#include <mutex>

#include "platform/ui/HeadlessUiServices.h"

namespace plat::ui {
namespace {

std::mutex gMutex;
std::shared_ptr<UiServices> gInstalled;

std::shared_ptr<UiServices> headless() {
  static const std::shared_ptr<UiServices> services = std::make_shared<HeadlessUiServices>();
  return services;
}

}  // namespace

MessageRequest MessageRequest::withStyle(std::string text, int style, std::string title) {
  MessageRequest r;
  r.text = std::move(text);
  r.title = std::move(title);
  const int buttons = style & 0x0F;
  r.buttons = buttons <= 5 ? static_cast<Buttons>(buttons) : Buttons::OK;
  switch (style & 0xF0) {
    case 16: r.icon = Icon::Critical; break;
    case 32: r.icon = Icon::Question; break;
    case 48: r.icon = Icon::Exclamation; break;
    case 64: r.icon = Icon::Information; break;
    default: r.icon = Icon::None; break;
  }
  r.defaultButton = (style & 0xF00) >> 8;
  return r;
}

int MessageRequest::style() const {
  return static_cast<int>(buttons) + static_cast<int>(icon) + (defaultButton << 8);
}

std::vector<Answer> answersOf(Buttons buttons) {
  switch (buttons) {
    case Buttons::OK: return {Answer::OK};
    case Buttons::OKCancel: return {Answer::OK, Answer::Cancel};
    case Buttons::AbortRetryIgnore: return {Answer::Abort, Answer::Retry, Answer::Ignore};
    case Buttons::YesNoCancel: return {Answer::Yes, Answer::No, Answer::Cancel};
    case Buttons::YesNo: return {Answer::Yes, Answer::No};
    case Buttons::RetryCancel: return {Answer::Retry, Answer::Cancel};
  }
  return {Answer::OK};
}

Answer defaultAnswer(const MessageRequest& request) {
  const std::vector<Answer> answers = answersOf(request.buttons);
  const int at = request.defaultButton;
  return at >= 0 && at < static_cast<int>(answers.size()) ? answers[at] : answers.front();
}

const char* answerName(Answer answer) {
  switch (answer) {
    case Answer::OK: return "OK";
    case Answer::Cancel: return "Cancel";
    case Answer::Abort: return "Abort";
    case Answer::Retry: return "Retry";
    case Answer::Ignore: return "Ignore";
    case Answer::Yes: return "Yes";
    case Answer::No: return "No";
  }
  return "?";
}

UiServices::~UiServices() = default;

bool UiServices::closeWindow(std::intptr_t) { return false; }

std::shared_ptr<UiServices> uiServices() {
  {
    std::lock_guard<std::mutex> lock(gMutex);
    if (gInstalled) return gInstalled;
  }
  return headless();
}

std::shared_ptr<UiServices> installUiServices(std::shared_ptr<UiServices> services) {
  std::lock_guard<std::mutex> lock(gMutex);
  std::shared_ptr<UiServices> previous = std::move(gInstalled);
  gInstalled = std::move(services);
  return previous;
}

}  // namespace plat::ui
