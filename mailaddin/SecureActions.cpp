// The buttons' work (see SecureActions.h).
#include "mailaddin/SecureActions.h"

#include <filesystem>

#include "common/Components/CvShared/CvGlobal.h"
#include "mailaddin/AddinRegistry.h"
#include "mailaddin/AddinTexts.h"
#include "mailaddin/BodyFile.h"
#include "mailaddin/NoticeText.h"
#include "mailaddin/PackagerCall.h"
#include "platform/RunningInstance.h"
#include "platform/ui/UiServices.h"

namespace hxlolpi {
namespace {

using automation::Ref;
using plat::ui::Answer;
using plat::ui::Buttons;
using plat::ui::Icon;

// BodyFormat value for an HTML body.
constexpr std::int32_t kFormatHtml = 2;

void tell(const std::string& text, Icon icon = Icon::Information) {
  plat::ui::uiServices()->messageBox({.title = kTitle, .text = text, .icon = icon});
}

bool ask(const std::string& text) {
  return plat::ui::uiServices()->messageBox({.title = kTitle,
                                             .text = text,
                                             .buttons = Buttons::YesNo,
                                             .icon = Icon::Question}) == Answer::Yes;
}

// A failing Quit is only logged; the caller carries on.
void quitHost(const Ref<automation::Object>& application) {
  try {
    application->call("Quit");
  } catch (const automation::AutomationError& e) {
    cv::WriteLog("ERROR: HxlOLPI Quit: " + e.description());
  }
}

}  // namespace

void connectionEditorCheck(const Ref<automation::Object>& application) {
  // Nothing is asked once the declined flag is set, or when the editor check for "9.0" is false.
  if (emailDnd() || !wordIsEditor("9.0")) return;
  if (ask(kConnectQuestion)) {
    switchWordOff("9.0");
    quitHost(application);
  } else {
    tell(kConnectDeclined, Icon::Exclamation);
    // The No is remembered, so later checks on this connection stay silent.
    setEmailDnd(true);
  }
}

bool SecureActions::packagerRunning() const {
  // The running packager is detected by its named running instance; when it is absent nothing is
  // shown.
  if (!plat::RunningInstance::isRunning(kPackagerInstance)) return false;
  tell(kPackagerRunning, Icon::Exclamation);
  return true;
}

// BodyFormat is read on each call, so a format change between clicks is seen.
bool SecureActions::isHtml() const { return item_->get("BodyFormat").toInt32() == kFormatHtml; }

bool SecureActions::carriesNotice() const {
  if (noticeAdded_) return true;
  const std::string notice = noticeText(false);
  // Only the first line of the plain notice is searched for, and always in Body, even for HTML
  // messages: notice "A\nB" looks for "A". An empty first line never matches.
  const std::string firstLine = notice.substr(0, notice.find('\n'));
  return !firstLine.empty() && item_->get("Body").toString().find(firstLine) != std::string::npos;
}

void SecureActions::addNotice() {
  // A body already carrying the notice only sets the flag, so no second copy is added.
  if (carriesNotice()) {
    noticeAdded_ = true;
    return;
  }
  if (isHtml()) {
    item_->put("HTMLBody", withHtmlNotice(item_->get("HTMLBody").toString(), noticeText(true)));
  } else {
    item_->put("Body", withNotice(item_->get("Body").toString(), noticeText(false)));
  }
  noticeAdded_ = true;
}

void SecureActions::secureAttachment() {
  // A sent message is left alone without any message.
  if (item_->get("Sent").toBool()) return;
  const std::string version = application_->get("Version").toString();
  // The check runs only when the host's version string contains kOutlook2002Build and the editor
  // check for "10.0" is true; either answer ends the click without packaging.
  if (version.find(kOutlook2002Build) != std::string::npos && wordIsEditor("10.0")) {
    if (ask(kAttachQuestion)) {
      switchWordOff("10.0");
      quitHost(application_);
    } else {
      tell(kAttachDeclined, Icon::Exclamation);
    }
    return;
  }
  if (packagerRunning()) return;
  // An empty input lets the user choose the files in the dialog.
  const std::optional<std::string> package = runPackager("");
  if (!package) return;
  item_->get("Attachments").toObject()->call("Add", *package);
  addNotice();
}

void SecureActions::secureBody() {
  if (packagerRunning()) return;
  if (item_->get("Sent").toBool() || carriesNotice()) {
    tell(kGuidance);
    return;
  }
  const bool html = isHtml();
  const std::string body = item_->get(html ? "HTMLBody" : "Body").toString();
  std::string error;
  // makeBodyFolder and createBodyFile fill error on failure; an empty folder skips the file step.
  const std::string folder = makeBodyFolder(&error);
  const std::string file =
      folder.empty() ? std::string()
                     : createBodyFile(folder, item_->get("Subject").toString(), html ? ".html" : ".txt",
                                      body, &error);
  if (file.empty()) {
    // When the folder was made but the file failed, the folder is removed at once, since the guard
    // below is not yet in place.
    if (!folder.empty()) std::filesystem::remove_all(folder);
    cv::WriteLog("ERROR: HxlOLPI: " + error);
    tell(error, Icon::Critical);
    return;
  }
  // The body file (and the package, once in the message) leave no copy
  // behind, whatever happens below.
  struct RemoveFolder {
    std::string folder;
    // The error_code overload keeps cleanup from throwing; it runs on every exit, including an
    // exception from runPackager or from the item calls.
    ~RemoveFolder() {
      std::error_code ec;
      std::filesystem::remove_all(folder, ec);
    }
  } removeFolder{folder};
  // The path handed to packaging is recorded in the registry, under the OutlookFileToPackage value
  // that the tests read back.
  setFileToPackage(file);
  const std::optional<std::string> package = runPackager(file);
  // With no package, the body and attachments are left as they were.
  if (package) {
    item_->get("Attachments").toObject()->call("Add", *package);
    if (html) {
      // The HTML body is replaced wholesale by a minimal document holding only the notice.
      item_->put("HTMLBody", "<html><body>" + noticeText(true) + "</body></html>");
    } else {
      item_->put("Body", noticeText(false));
    }
    // Setting the flag makes a later Secure Email Body click show the guidance instead.
    noticeAdded_ = true;
  }
}

}  // namespace hxlolpi
