// Whether a process has ended: the one check behind the process list of the
// service link and the repair of a named lock whose holder died.
#pragma once

#include <sys/types.h>

namespace plat {

// True when |pid| names no process, or one that has ended but was not yet
// reaped by its parent: such a zombie still answers kill(), but its /proc
// state ('Z', or 'X' while it goes) says it will never act again.  False
// for pid <= 0 and for a process of another user that is alive.
bool processHasEnded(pid_t pid);

}  // namespace plat
