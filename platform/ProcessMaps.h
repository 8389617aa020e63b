// Which processes have a given shared-memory object mapped.
//
// POSIX shared-memory objects outlive their users, and the counts a channel
// keeps inside its own memory drift when processes are killed.  The kernel's
// own record, /proc/<pid>/maps, tells for certain whether a process still
// holds an object: an object is identified by the device and inode of its
// file in /dev/shm, so a reused process id or a recreated object of the same
// name never passes for the one asked about.  Only processes whose maps the
// caller may read (its own user's) are seen.
#pragma once

#include <sys/types.h>

namespace plat {

// The identity of an open object (fstat of its descriptor).
struct MappedObject {
  dev_t device = 0;
  ino_t inode = 0;
};

// Whether process |pid| has |object| mapped.  False when the process does not
// exist or its maps cannot be read.
bool processMapsObject(pid_t pid, const MappedObject& object);

// Whether any live process other than |except| has |object| mapped.
bool anyProcessMapsObject(const MappedObject& object, pid_t except = 0);

}  // namespace plat
