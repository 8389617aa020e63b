// Logging, creating objects, the pending error and the desktop helpers of
// the shared routines.
#include "common/Components/CvShared/CvGlobal.h"

#include <exception>
#include <new>

#include "platform/DebugOutput.h"
#include "platform/ui/UiServices.h"

namespace cv {

namespace {
thread_local PendingError tPending;
}  // namespace

void WriteLog(const std::string& text) { plat::debugOutput(text); }

const PendingError& pendingError() { return tPending; }

void capturePendingError() {
  try {
    throw;
  } catch (const automation::AutomationError& e) {
    tPending = PendingError{e.number(), e.description(), e.detail()};
  } catch (const std::bad_alloc&) {
    tPending = PendingError{7, automation::AutomationError::standardDescription(7), ""};
  } catch (const std::exception& e) {
    tPending = PendingError{51, "Internal error", e.what()};
  } catch (...) {
    tPending = PendingError{51, "Internal error", ""};
  }
}

void clearPendingError() { tPending = PendingError{}; }

automation::Ref<automation::Object> CreateObjectLogged(const std::string& progId, bool noMessage,
                                                       bool noLog) {
  automation::Ref<automation::Object> object;
  try {
    object = automation::CreateObject(progId);
  } catch (...) {
    capturePendingError();
  }
  if (object) {
    if (!noLog) WriteLog("Object created successful: " + progId);
  } else {
    if (!noLog) {
      WriteLog("ERROR: Creating Object: " + progId);
      WriteLog("  " + std::to_string(tPending.number) + " " + tPending.description +
               (tPending.detail.empty() ? "" : " (" + tPending.detail + ")"));
    }
    if (!noMessage) {
      plat::ui::uiServices()->messageBox({.title = "Corvane",
                                          .text = "Critical Error!  Could not initialize " +
                                                  progId + ".",
                                          .icon = plat::ui::Icon::Critical});
    }
  }
  clearPendingError();
  return object;
}

void ReportError(const std::string& where) {
  if (tPending.number == 0) return;
  const std::string text =
      "ERROR: " + where + " " + std::to_string(tPending.number) + " " + tPending.description;
  WriteLog(text);
  plat::ui::uiServices()->messageBox({.title = CvAppTitle(), .text = text});
  clearPendingError();
}

bool OpenUrlInBrowser(const std::string& url) {
  if (plat::ui::uiServices()->openWebAddress(url)) return true;
  WriteLog("ERROR: Opening web address: " + url);
  return false;
}

void CloseWindowByHandle(std::int32_t hwnd) {
  WriteLog("Closing Dialog:" + std::to_string(hwnd));
  plat::ui::uiServices()->closeWindow(hwnd);
}

}  // namespace cv
