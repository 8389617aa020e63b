// ValidatePackagerInput: the checks every build runs on its working copy.
#include "engine/package/ValidatePackagerInput.h"

#include "engine/package/EngineState.h"
#include "engine/package/PackagerException.h"
#include "engine/package/PackagerSettings.h"

void ValidatePackagerInput::check(PackagerSettings* settings, bool /*apply*/) {
  // What validation resolves whatever the rest of the checks say.
  if (settings->programDir.IsEmpty()) settings->programDir = engineProgramDir();
  settings->allowCutPaste = 0;
  settings->allowBurnCD = 0;
  settings->reserved2 = 1;
  settings->exePackage = settings->createExe != 0 ? 1 : 0;
}
