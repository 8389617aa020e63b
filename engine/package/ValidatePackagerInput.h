// ValidatePackagerInput: the checks every build runs on its working copy.
//
// check() runs the checks in a fixed order and throws
// ValidatePackagerInputException with the first failing check's message.
// On the way it completes the working copy with what the engine supplies
// itself: root substitution, the program directory, a default package name,
// flag defaults, the .exe/.qlx extension switch, the site link and the
// canonical access-ID dates.  The changes stay in the copy, so a second run
// sees them.  With |apply| set it also makes sure the package's folder can
// be written (without touching a file already at the package path).
#pragma once

#include "engine/foundation/SString.h"

struct PackagerSettings;

class ValidatePackagerInput {
 public:
  void check(PackagerSettings* settings, bool apply);

  // packageFile from the first input file: its extension (if any) replaced
  // by ".qlx".
  void setPackageFileDefault(PackagerSettings* settings);

 private:
  void substituteRoots(PackagerSettings* s);
  void checkShredDate(PackagerSettings* s);
  void checkPassword(PackagerSettings* s);
  void checkRecipientIds(PackagerSettings* s);
  void checkInputChoice(PackagerSettings* s);
  void checkVersion(PackagerSettings* s);
  void checkInputFiles(PackagerSettings* s);
  void checkInputList(PackagerSettings* s);
  void checkSupplementalFiles(PackagerSettings* s);
  void checkPackageFile(PackagerSettings* s);
  void applyFlagDefaults(PackagerSettings* s);
  void testOutputFolder(PackagerSettings* s);
  void deriveSiteLink(PackagerSettings* s);
  void checkReadTime(PackagerSettings* s);
  void checkMessageValues(PackagerSettings* s);
};
