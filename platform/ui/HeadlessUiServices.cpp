// UI services without a GUI.
#include "platform/ui/HeadlessUiServices.h"

#include <cstdio>

#include "platform/DebugOutput.h"
#include "platform/PlatformPath.h"
#include "platform/ui/DesktopOpen.h"

namespace plat::ui {

// The answer is chosen before anything is printed, so the logged line can name the button taken.
Answer HeadlessUiServices::messageBox(const MessageRequest& request) {
  const Answer answer = defaultAnswer(request);
  // The message also goes to standard error, so a user with no GUI still sees it.
  std::fprintf(stderr, "%s: %s\n", request.title.c_str(), request.text.c_str());
  debugOutputF("message box \"%s\": %s (answered %s)", request.title.c_str(),
               request.text.c_str(), answerName(answer));
  return answer;
}

std::optional<std::string> HeadlessUiServices::inputBox(const InputRequest& request) {
  debugOutputF("input box \"%s\": %s (answered \"%s\")", request.title.c_str(),
               request.prompt.c_str(), request.defaultText.c_str());
  // The default text is always the answer, so a headless input box is never cancelled.
  return request.defaultText;
}

std::vector<std::string> HeadlessUiServices::openFileDialog(const OpenFileRequest& request) {
  debugOutputF("open-file dialog \"%s\": no GUI, cancelled", request.title.c_str());
  // An empty list stands for a cancelled dialog.
  return {};
}

std::optional<std::string> HeadlessUiServices::folderDialog(const FolderRequest& request) {
  debugOutputF("folder dialog \"%s\": no GUI, cancelled", request.title.c_str());
  return std::nullopt;
}

bool HeadlessUiServices::shellOpen(const std::string& path) {
  // Windows-form paths are mapped first, so by default "c:\\docs\\a.pdf" opens "/docs/a.pdf".
  return openWithDesktop(nativePath(path));
}

// A web address is not a path and is passed on unchanged.
bool HeadlessUiServices::openWebAddress(const std::string& url) { return openWithDesktop(url); }

}  // namespace plat::ui
