// Which processes have an object mapped (see ProcessMaps.h).
#include "platform/ProcessMaps.h"

#include <dirent.h>
#include <sys/sysmacros.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace plat {

namespace {

// A maps line: "start-end perms offset major:minor inode   path".
bool lineNamesObject(const char* line, const MappedObject& object) {
  // Parses the fixed fields of one maps line; the trailing path is never read, because only the
  // device and inode identify the object.
  unsigned long start, end, offset, inode;
  unsigned int major, minor;
  char perms[8];
  // All seven fields must convert, or the line matches nothing. The device numbers are read as
  // hex, so "00:1a" gives major 0 and minor 26, which are compared with major() and minor() of the
  // object's device.
  if (std::sscanf(line, "%lx-%lx %7s %lx %x:%x %lu", &start, &end, perms, &offset, &major, &minor, &inode) != 7) {
    return false;
  }
  return inode == static_cast<unsigned long>(object.inode) && major == ::major(object.device) &&
         minor == ::minor(object.device);
}

}  // namespace

bool processMapsObject(pid_t pid, const MappedObject& object) {
  if (pid <= 0) return false;
  char path[64];
  std::snprintf(path, sizeof path, "/proc/%d/maps", static_cast<int>(pid));
  // The "e" mode flag opens with close-on-exec (a glibc extension), so the stream is not left open
  // in a child that this process runs.
  FILE* maps = std::fopen(path, "re");
  if (maps == nullptr) return false;
  char line[4096 + 256];
  bool found = false;
  // Stops reading at the first matching line.
  while (!found && std::fgets(line, sizeof line, maps) != nullptr) {
    found = lineNamesObject(line, object);
    // A path longer than the buffer continues on the next read; skip it.
    while (std::strchr(line, '\n') == nullptr && std::fgets(line, sizeof line, maps) != nullptr) {
    }
  }
  std::fclose(maps);
  return found;
}

bool anyProcessMapsObject(const MappedObject& object, pid_t except) {
  DIR* proc = ::opendir("/proc");
  if (proc == nullptr) return false;
  bool found = false;
  while (!found) {
    dirent* entry = ::readdir(proc);
    if (entry == nullptr) break;
    char* end = nullptr;
    long pid = std::strtol(entry->d_name, &end, 10);
    // Skips every entry whose name is not wholly a positive decimal number, such as "self", plus
    // the excluded process id.
    if (end == entry->d_name || *end != '\0' || pid <= 0 || pid == except) continue;
    found = processMapsObject(static_cast<pid_t>(pid), object);
  }
  ::closedir(proc);
  return found;
}

}  // namespace plat
