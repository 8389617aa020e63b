// corvane-mailhost: a small mail program that opens a draft message file
// (.eml), lets the user edit it and its attachments, and gives the mail
// add-ins registered for it (see AddInHost.h) the object model they drive -
// so that the packager's add-in can secure a draft's attachment or body.
#include <QApplication>

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/ui/qt/QtUiServices.h"
#include "tools/mailhost/AddInHost.h"
#include "tools/mailhost/Inspector.h"
#include "tools/mailhost/MailWindow.h"

namespace {

const char kUsage[] =
    "usage: corvane-mailhost [DRAFT.eml]\n"
    "       corvane-mailhost --register-addin PROGID [NAME]\n"
    "       corvane-mailhost --unregister-addin PROGID\n"
    "       corvane-mailhost --list-addins\n"
    "\n"
    "Opens the draft message DRAFT.eml (a new message when the file does not\n"
    "exist yet, or when none is named) in a mail window, with the buttons of\n"
    "the registered add-ins. Save writes the message back to the file.\n"
    "\n"
    "Add-ins are registered in the registry store under\n"
    "HKEY_CURRENT_USER\\Software\\Corvane\\Mail Host\\Addins\\<ProgID>.\n"
    "\n"
    "Exit status: 0 success, 1 the message or the registry cannot be used,\n"
    "2 wrong usage.\n";

int usage() {
  std::fputs(kUsage, stderr);
  return 2;
}

void report(const std::vector<std::string>& lines) {
  for (const std::string& line : lines) std::fprintf(stderr, "corvane-mailhost: %s\n", line.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
    std::fputs(kUsage, stdout);
    return 0;
  }
  if (!args.empty() && args[0] == "--register-addin") {
    if (args.size() < 2 || args.size() > 3) return usage();
    std::string error;
    if (!mailhost::AddInHost::registerAddIn(args[1], args.size() == 3 ? args[2] : args[1], &error)) {
      report({error});
      return 1;
    }
    return 0;
  }
  if (!args.empty() && args[0] == "--unregister-addin") {
    if (args.size() != 2) return usage();
    std::string error;
    if (!mailhost::AddInHost::unregisterAddIn(args[1], &error)) {
      report({error});
      return 1;
    }
    return 0;
  }
  if (!args.empty() && args[0] == "--list-addins") {
    if (args.size() != 1) return usage();
    for (const std::string& progId : mailhost::AddInHost::registeredAddIns())
      std::printf("%s\n", progId.c_str());
    return 0;
  }
  if (args.size() > 1 || (!args.empty() && args[0].size() > 1 && args[0][0] == '-')) return usage();

  // The message first: a file that is no message ends here, before any window.
  std::string path = args.empty() ? std::string() : args[0];
  mailhost::MailMessage message;
  struct stat st;
  if (!path.empty() && stat(path.c_str(), &st) == 0) {
    try {
      message = mailhost::MailMessage::load(path);
    } catch (const mailhost::MailMessageError& e) {
      report({e.what()});
      return 1;
    }
  } else if (!path.empty() && errno != ENOENT) {
    report({"Cannot open " + path + ": " + std::strerror(errno)});
    return 1;
  }

  QApplication app(argc, argv);
  QApplication::setApplicationName("Corvane Mail Host");
  plat::ui::installQtUiServices();
  int status = 0;
  {
    auto application = automation::make<mailhost::Application>(CORVANE_VERSION);
    // An add-in may ask the host to end (Application.Quit) even while it
    // connects, before the window and the event loop exist.
    bool quitAsked = false;
    application->quitRequest = [&quitAsked] {
      quitAsked = true;
      QApplication::closeAllWindows();
      QApplication::quit();
    };
    mailhost::AddInHost addIns(application);
    report(addIns.load());

    if (!quitAsked) {
      auto item = automation::make<mailhost::MailItem>(std::move(message), path);
      auto inspector = automation::make<mailhost::Inspector>(item);
      auto* window = new mailhost::MailWindow(application, inspector);
      window->setAttribute(Qt::WA_DeleteOnClose);
      application->inspectors()->add(inspector);
      if (!quitAsked) {
        window->show();
        status = app.exec();
      } else {
        window->close();
      }
    }
    application->quitRequest = nullptr;
    report(addIns.unload());
  }
  plat::ui::installUiServices(nullptr);
  return status;
}
