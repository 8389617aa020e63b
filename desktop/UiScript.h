// UiScript: a scripted run of the program, for end-to-end tests and the
// screenshot script. Off unless the environment variable CORVANE_UI_SCRIPT
// names a script file; then the program answers every message box and
// dialog from the script (scripted UI services instead of real dialogs) and
// carries out its steps on the main window once it shows.
//
// One step a line ("#" starts a comment; the argument is the rest of the
// line, taken as it stands):
//   answer-message OK|Cancel|Abort|Retry|Ignore|Yes|No   next message box
//   answer-input TEXT                next input box
//   answer-files PATH[|PATH...]      next open-file dialog
//   answer-folder PATH               next folder dialog
//   set NAME TEXT                    text of the line edit NAME (objectName)
//   check NAME on|off                state of the check box NAME
//   click NAME                       clicks the button or triggers the menu item NAME
//   wait EVENT [SECONDS]             waits for the control's event (default 30 s)
//   screenshot FILE                  saves a picture of the main window
//   sleep MILLISECONDS
//   close                            closes the main window
// Every message box shown is written to standard error as
// "ui-script: message: TITLE: TEXT". A step that cannot be carried out
// (no such widget, an event that does not come) ends the program with
// status 3.
#pragma once

#include <QDeadlineTimer>
#include <QObject>
#include <QStringList>

#include <memory>
#include <string>
#include <vector>

namespace plat::ui {
class ScriptedUiServices;
}

namespace desktop {

class frmMain;

inline constexpr char kUiScriptVariable[] = "CORVANE_UI_SCRIPT";
inline constexpr int kUiScriptFailed = 3;

class UiScript : public QObject {
  Q_OBJECT

 public:
  struct Step {
    int line = 0;
    std::string command;
    std::string argument;
  };

  // The script named by CORVANE_UI_SCRIPT; null when the variable is not
  // set. A script that cannot be read or holds an unknown step is an error
  // (|error| set, null answered).
  static std::unique_ptr<UiScript> fromEnvironment(std::string* error);
  static std::unique_ptr<UiScript> parse(const std::string& text, std::string* error);

  ~UiScript() override;

  // The scripted UI services the program installs instead of its dialogs.
  const std::shared_ptr<plat::ui::ScriptedUiServices>& services() const { return services_; }
  // Runs the steps on |window| from the event loop.
  void start(frmMain* window);

 private:
  explicit UiScript(std::vector<Step> steps);
  void runNext();
  bool run(const Step& step, std::string* error);
  void pollWait();
  void fail(const Step& step, const std::string& error);
  void reportMessages();

  std::vector<Step> steps_;
  std::size_t next_ = 0;
  frmMain* window_ = nullptr;
  std::shared_ptr<plat::ui::ScriptedUiServices> services_;
  QString waitingFor_;
  Step waitStep_;
  QDeadlineTimer waitDeadline_;
  QStringList events_;       // the control's events seen and not yet waited for
  std::size_t reported_ = 0;  // message boxes already written out
};

}  // namespace desktop
