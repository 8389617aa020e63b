// Names that a termination signal removes before it ends the process.
//
// A file that only exists while a job runs (the named temporary file of a
// package being written where the file system cannot create unnamed files)
// must not outlive a Ctrl-C, SIGTERM or SIGHUP.  While at least one name is
// registered, the signals whose action is to end the process (HUP, INT, QUIT,
// TERM, PIPE, ALRM, USR1, USR2, XCPU, XFSZ) get a handler that removes the
// registered names and then lets the signal end the process as it would
// have.  Signals the program handles or ignores itself are left alone, and
// the handlers are taken away again when the last name is forgotten.
// SIGKILL cannot be caught: only files without a name survive it cleanly.
#pragma once

#include <signal.h>

#include <string>

namespace plat {

// Registers |nativePath|; returns the registration, or -1 when no slot is
// free or the path is too long.
int removeOnSignal(const std::string& nativePath);
// Forgets a registration (the name itself is left as it is).
void keepOnSignal(int registration);

// Holds the termination signals back in the calling thread while it lives:
// a name created and registered meanwhile cannot be left behind by one of
// them (they arrive once the name is registered).
class TerminationSignalsHeld {
 public:
  TerminationSignalsHeld();
  ~TerminationSignalsHeld();
  TerminationSignalsHeld(const TerminationSignalsHeld&) = delete;
  TerminationSignalsHeld& operator=(const TerminationSignalsHeld&) = delete;

 private:
  sigset_t previous_;
};

}  // namespace plat
