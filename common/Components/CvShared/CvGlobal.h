// The shared routines of the automation components (module CvGlobal): the
// core library CvCore and the control library CvCoreGUI each link their own
// copy (static library CvShared).
//
// Logging goes to the process's debug output, one line per call. Errors
// that a routine traps become the pending error (the scripting language's
// Err object), which ReportError shows and clears.
#pragma once

#include <cstdint>
#include <string>

#include "common/Components/CvShared/CvCollection.h"
#include "platform/automation/Automation.h"

namespace cv {

// The title of the component's plain message boxes (the application title
// of the design): each library that links CvShared defines it ("CvCore").
const char* CvAppTitle();

// One line to the debug output.
void WriteLog(const std::string& text);

// The pending error: set from the exception being handled (inside a catch
// block), cleared by ReportError and CreateObjectLogged.
struct PendingError {
  int number = 0;  // 0: none
  std::string description;
  std::string detail;
};
const PendingError& pendingError();
void capturePendingError();
void clearPendingError();

// Creates an object by ProgID. Success logs "Object created successful: "
// + progId (unless noLog); failure logs "ERROR: Creating Object: " + progId
// and the reason (unless noLog), shows the critical box "Critical Error!
// Could not initialize <progId>." titled "Corvane" (unless noMessage) and
// answers nothing. The pending error is cleared either way.
automation::Ref<automation::Object> CreateObjectLogged(const std::string& progId,
                                                       bool noMessage = false, bool noLog = false);

// When an error is pending: logs and shows "ERROR: " + where + " " + number
// + " " + description in a plain message box, then clears it.
void ReportError(const std::string& where);

// Removes the first item Count times. False (and "ERROR:ClearCollection
// Failed" logged) when that fails.
template <class T>
bool ClearCollection(CvCollection<T>& collection) {
  try {
    for (std::int32_t n = collection.Count(); n > 0; --n) collection.Remove(1);
    return true;
  } catch (...) {
    WriteLog("ERROR:ClearCollection Failed");
    return false;
  }
}

// Paths are texts in the design's form or native ones: "\" and "/" both
// separate folders, and the file system is asked through the platform's
// path mapping (drive letters, backslashes).
bool DoesFileExist(const std::string& path);       // a regular file; logged
bool DoesDirectoryExist(const std::string& path);  // a directory; logged
// True when the listing of |path| has a normal file: the file itself, a
// file matching "*" and "?" in the last part, or any file of a folder
// named with a trailing separator. Dot files count only when named.
bool DoesFileExistVB(const std::string& path);
std::string GetFileNameFromPath(const std::string& path);         // logged
std::string GetPathFromFilenameAndPath(const std::string& path);  // logged
std::string AddBackslash(const std::string& text);
std::string GetExtensionGivenPath(const std::string& path);
std::string GetValidFileNameFromInput(const std::string& path);
// The first line of a file (without its line end); "" when there is none.
std::string ReadFirstLine(const std::string& path);

// Opens |url| in the user's browser through the UI services.
bool OpenUrlInBrowser(const std::string& url);
// Logs "Closing Dialog:" + hwnd and asks the UI services to close the
// window (the widget toolkit knows its windows by these handles).
void CloseWindowByHandle(std::int32_t hwnd);

}  // namespace cv
