// Scripted runs of the program (see UiScript.h).
#include "desktop/UiScript.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDeadlineTimer>
#include <QLineEdit>
#include <QPixmap>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>

#include "desktop/frmMain.h"
#include "platform/ui/ScriptedUiServices.h"

namespace desktop {
namespace {

using plat::ui::Answer;

// Only these names are accepted by answer-message. parse rejects any other, so kAnswers.at in run
// cannot throw.
const std::map<std::string, Answer> kAnswers = {
    {"OK", Answer::OK},       {"Cancel", Answer::Cancel}, {"Abort", Answer::Abort},
    {"Retry", Answer::Retry}, {"Ignore", Answer::Ignore}, {"Yes", Answer::Yes},
    {"No", Answer::No}};

const char* const kCommands[] = {"answer-message", "answer-input", "answer-files",
                                 "answer-folder",  "set",          "check",
                                 "click",          "wait",         "screenshot",
                                 "sleep",          "close"};

// "NAME REST" -> NAME, REST.
std::pair<std::string, std::string> splitWord(const std::string& text) {
  // Splits at the first space only, so REST may contain spaces: "set txtName a b" gives "txtName"
  // and "a b" once the command is removed.
  std::string::size_type space = text.find(' ');
  if (space == std::string::npos) return {text, std::string()};
  return {text.substr(0, space), text.substr(space + 1)};
}

}  // namespace

UiScript::UiScript(std::vector<Step> steps)
    : steps_(std::move(steps)), services_(std::make_shared<plat::ui::ScriptedUiServices>()) {}

// Reports any messages shown since the last report.
UiScript::~UiScript() { reportMessages(); }

std::unique_ptr<UiScript> UiScript::fromEnvironment(std::string* error) {
  const char* path = std::getenv(kUiScriptVariable);
  // An unset or empty variable means no script. The error stays empty, which is how the caller
  // tells this apart from a failure.
  if (path == nullptr || path[0] == '\0') return nullptr;
  std::ifstream in(path);
  if (!in) {
    *error = std::string("cannot read the UI script ") + path;
    return nullptr;
  }
  std::stringstream text;
  text << in.rdbuf();
  return parse(text.str(), error);
}

std::unique_ptr<UiScript> UiScript::parse(const std::string& text, std::string* error) {
  std::vector<Step> steps;
  std::istringstream lines(text);
  std::string line;
  // The number counts every line, including blank and comment lines, so error messages name the
  // file's own lines.
  for (int number = 1; std::getline(lines, line); ++number) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    std::string::size_type start = line.find_first_not_of(" \t");
    // Only a '#' at the first non-blank character makes a comment. Arguments are not checked here,
    // except answer names.
    if (start == std::string::npos || line[start] == '#') continue;
    auto [command, argument] = splitWord(line.substr(start));
    bool known = false;
    for (const char* name : kCommands) known = known || command == name;
    if (!known) {
      *error = "UI script line " + std::to_string(number) + ": unknown step '" + command + "'";
      return nullptr;
    }
    if (command == "answer-message" && !kAnswers.count(argument)) {
      *error = "UI script line " + std::to_string(number) + ": no such answer '" + argument + "'";
      return nullptr;
    }
    steps.push_back({number, command, argument});
  }
  return std::unique_ptr<UiScript>(new UiScript(std::move(steps)));
}

void UiScript::start(frmMain* window) {
  window_ = window;
  // Names of control events are collected for the wait step, including those raised before any
  // wait begins.
  connect(window, &frmMain::controlEvent, this, [this](const QString& name) { events_ << name; });
  // The first step runs from the event loop, once exec has started.
  QTimer::singleShot(0, this, &UiScript::runNext);
}

// One step runs per turn of the event loop, so the window handles its events between steps. wait
// and sleep schedule the next step themselves.
void UiScript::runNext() {
  reportMessages();
  // After the last step the script stops; closing the window is left to a close step.
  if (next_ >= steps_.size()) return;
  const Step& step = steps_[next_++];
  std::string error;
  if (!run(step, &error)) {
    fail(step, error);
    return;
  }
  if (step.command != "wait" && step.command != "sleep") {
    QTimer::singleShot(0, this, &UiScript::runNext);
  }
}

bool UiScript::run(const Step& step, std::string* error) {
  const QString argument = QString::fromStdString(step.argument);
  // Sets the error when the name is missing. Callers keep that message by writing their own only
  // when the error is still empty.
  auto widget = [&](const QString& name) -> QObject* {
    QObject* found = window_->findChild<QObject*>(name);
    if (!found) *error = "no widget named '" + name.toStdString() + "'";
    return found;
  };

  if (step.command == "answer-message") {
    services_->answerMessage(kAnswers.at(step.argument));
  } else if (step.command == "answer-input") {
    services_->answerInput(step.argument);
  } else if (step.command == "answer-files") {
    std::vector<std::string> files;
    // Files are separated by '|'; empty parts are dropped.
    for (const QString& file : argument.split('|', Qt::SkipEmptyParts)) {
      files.push_back(file.toStdString());
    }
    services_->answerOpenFile(std::move(files));
  } else if (step.command == "answer-folder") {
    services_->answerFolder(step.argument);
  } else if (step.command == "set") {
    auto [name, text] = splitWord(step.argument);
    auto* edit = qobject_cast<QLineEdit*>(widget(QString::fromStdString(name)));
    if (!edit) {
      if (error->empty()) *error = "'" + name + "' is no text box";
      return false;
    }
    edit->setText(QString::fromStdString(text));
  } else if (step.command == "check") {
    auto [name, state] = splitWord(step.argument);
    auto* box = qobject_cast<QAbstractButton*>(widget(QString::fromStdString(name)));
    if (!box || !box->isCheckable()) {
      if (error->empty()) *error = "'" + name + "' is no check box";
      return false;
    }
    // Any state other than "on" unchecks the box.
    box->setChecked(state == "on");
  } else if (step.command == "click") {
    QObject* target = nullptr;
    // A menu item and a menu share a name: the item is meant.
    if (QAction* action = window_->findChild<QAction*>(argument)) {
      target = action;
    } else {
      target = widget(argument);
    }
    if (auto* action = qobject_cast<QAction*>(target)) {
      if (!action->isEnabled()) {
        *error = "'" + step.argument + "' is disabled";
        return false;
      }
      action->trigger();
    } else if (auto* button = qobject_cast<QAbstractButton*>(target)) {
      if (!button->isEnabled()) {
        *error = "'" + step.argument + "' is disabled";
        return false;
      }
      button->click();
    } else {
      if (error->empty()) *error = "'" + step.argument + "' cannot be clicked";
      return false;
    }
  } else if (step.command == "wait") {
    auto [event, seconds] = splitWord(step.argument);
    // The default is 30 seconds. A non-numeric count gives 0, an already expired deadline.
    // pollWait still checks the collected events first, so an event that has already come passes.
    int timeout = seconds.empty() ? 30 : std::atoi(seconds.c_str());
    waitingFor_ = QString::fromStdString(event);
    // A copy of the step is kept for the timeout message, after run returns.
    waitStep_ = step;
    waitDeadline_ = QDeadlineTimer(timeout * 1000);
    pollWait();
  } else if (step.command == "screenshot") {
    // The file format follows the path's suffix. The path is then printed to standard output and
    // flushed, so a caller sees it at once.
    if (!window_->grab().save(argument)) {
      *error = "cannot write " + step.argument;
      return false;
    }
    std::printf("%s\n", step.argument.c_str());
    std::fflush(stdout);
  } else if (step.command == "sleep") {
    // The argument is in milliseconds. The timer, not runNext, continues the script.
    QTimer::singleShot(std::atoi(step.argument.c_str()), this, &UiScript::runNext);
  } else if (step.command == "close") {
    window_->close();
  }
  return true;
}

void UiScript::pollWait() {
  // Events up to and including the first match are dropped, so a later wait for the same name
  // needs a new event.
  if (qsizetype at = events_.indexOf(waitingFor_); at >= 0) {
    events_.remove(0, at + 1);
    QTimer::singleShot(0, this, &UiScript::runNext);
  } else if (waitDeadline_.hasExpired()) {
    fail(waitStep_, "the event " + waitingFor_.toStdString() + " did not come");
  } else {
    // Polls every 20 ms until the event comes or the deadline passes.
    QTimer::singleShot(20, this, &UiScript::pollWait);
  }
}

void UiScript::fail(const Step& step, const std::string& error) {
  reportMessages();
  std::fprintf(stderr, "ui-script: line %d (%s): %s\n", step.line, step.command.c_str(),
               error.c_str());
  // No further step is scheduled, and the program ends with the script's failure status.
  QApplication::exit(kUiScriptFailed);
}

void UiScript::reportMessages() {
  std::vector<plat::ui::ScriptedUiServices::Shown> messages = services_->messages();
  // reported_ remembers how far printing got, so each message is printed once across runNext, fail
  // and the destructor.
  for (; reported_ < messages.size(); ++reported_) {
    std::fprintf(stderr, "ui-script: message: %s: %s\n", messages[reported_].title.c_str(),
                 messages[reported_].text.c_str());
  }
}

}  // namespace desktop
