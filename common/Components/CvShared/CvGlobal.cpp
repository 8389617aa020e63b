// Logging, creating objects, the pending error and the desktop helpers of
// the shared routines.
#include "common/Components/CvShared/CvGlobal.h"

#include <exception>
#include <new>

#include "platform/DebugOutput.h"
#include "platform/ui/UiServices.h"

namespace cv {

namespace {
// One per library, like the rest of its state: the components run on their
// caller's (user-interface) thread. Not thread_local: a thread-local object
// with a destructor would keep the library loaded after FreeUnusedLibraries.
PendingError gPending;
}  // namespace

void WriteLog(const std::string& text) { plat::debugOutput(text); }

const PendingError& pendingError() { return gPending; }

// Must run inside a catch block, because the bare rethrow classifies the active exception. An
// AutomationError keeps its number, description and detail. bad_alloc becomes error 7 with its
// standard text. Another std::exception becomes 51 with what() as detail, and anything else
// becomes 51 with no detail.
void capturePendingError() {
  try {
    throw;
  } catch (const automation::AutomationError& e) {
    gPending = PendingError{e.number(), e.description(), e.detail()};
  } catch (const std::bad_alloc&) {
    gPending = PendingError{7, automation::AutomationError::standardDescription(7), ""};
  } catch (const std::exception& e) {
    gPending = PendingError{51, "Internal error", e.what()};
  } catch (...) {
    gPending = PendingError{51, "Internal error", ""};
  }
}

void clearPendingError() { gPending = PendingError{}; }

automation::Ref<automation::Object> CreateObjectLogged(const std::string& progId, bool noMessage,
                                                       bool noLog) {
  automation::Ref<automation::Object> object;
  try {
    object = automation::CreateObject(progId);
  } catch (...) {
    // The error is captured only so the log line can state the reason.
    capturePendingError();
  }
  if (object) {
    if (!noLog) WriteLog("Object created successful: " + progId);
  } else {
    if (!noLog) {
      WriteLog("ERROR: Creating Object: " + progId);
      WriteLog("  " + std::to_string(gPending.number) + " " + gPending.description +
               (gPending.detail.empty() ? "" : " (" + gPending.detail + ")"));
    }
    if (!noMessage) {
      // The failure box always uses the title "Corvane", unlike ReportError, which takes
      // CvAppTitle.
      plat::ui::uiServices()->messageBox({.title = "Corvane",
                                          .text = "Critical Error!  Could not initialize " +
                                                  progId + ".",
                                          .icon = plat::ui::Icon::Critical});
    }
  }
  // Cleared on both paths, so callers never see an error pending from this routine.
  clearPendingError();
  return object;
}

void ReportError(const std::string& where) {
  // Nothing is pending, so nothing is logged or shown.
  if (gPending.number == 0) return;
  const std::string text =
      "ERROR: " + where + " " + std::to_string(gPending.number) + " " + gPending.description;
  WriteLog(text);
  plat::ui::uiServices()->messageBox({.title = CvAppTitle(), .text = text});
  clearPendingError();
}

bool OpenUrlInBrowser(const std::string& url) {
  // A failure is logged but no message box is shown.
  if (plat::ui::uiServices()->openWebAddress(url)) return true;
  WriteLog("ERROR: Opening web address: " + url);
  return false;
}

void CloseWindowByHandle(std::int32_t hwnd) {
  WriteLog("Closing Dialog:" + std::to_string(hwnd));
  plat::ui::uiServices()->closeWindow(hwnd);
}

}  // namespace cv
