// The engine's process-wide state: live-object count, engine log, log level
// and program directory.  Unguarded by design: one build per process, all
// CSealEngine objects driven from one thread at a time.
#pragma once

#include <string>

#include "engine/foundation/SString.h"

class Logit;

// The engine log: per user, "$XDG_STATE_HOME/corvane/sealEngine.log"
// (default ~/.local/state/corvane/sealEngine.log), made with mode 0600 in
// folders of mode 0700; levels WARNING.  When it cannot be opened the engine
// works without it.
Logit& engineLog();
// The native path of the engine log; empty when the user has no home.
std::string engineLogFile();

// Called by every constructor / destructor of CSealEngine: the first live
// object opens the log and seeds the engine-wide random source, the last one
// closes the log.
void engineObjectCreated();
void engineObjectDestroyed();
int engineInstanceCount();

int engineLogLevel();
void setEngineLogLevel(int level);

// The program directory: always ends in '\' once set.
const SString& engineProgramDir();
void setEngineProgramDir(const SString& dir);

// The library-load step: program directory from the registry key of the
// host program, else the current directory.  Runs once per process.
void engineLibraryLoad();
