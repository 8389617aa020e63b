// OsVersion: the platform family (see the header).
#include "engine/service/OsVersion.h"

#include <sys/utsname.h>

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/foundation/FormatMessage.h"

OsVersionException::OsVersionException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

uint32_t OsVersion::classify(uint32_t platformId, uint32_t major, uint32_t minor, const char* csdVersion) {
  // The second character of the service-pack text tells the releases of
  // one version apart ("B"/"C" for the second 95, "A" for the second 98).
  char letter = (csdVersion != nullptr && csdVersion[0] != '\0') ? csdVersion[1] : '\0';
  switch (platformId) {
    case kPlatformNt:
      if (major == 5 && minor == 0) return kNt50;
      if (major == 5 && minor == 1) return kNt51;
      return kNt;
    case kPlatform95:
      if (major == 4 && minor == 0) return (letter == 'B' || letter == 'C') ? k95OSR2 : k95;
      if (major == 4 && minor == 10) return letter == 'A' ? k98SE : k98;
      if (major == 4 && minor == 90) return kMe;
      return kWin32s;
    case kPlatformWin32s:
      return kWin32s;
    default:
      return kUndetermined;
  }
}

OsVersion::OsVersion() {
  struct utsname name;
  if (::uname(&name) != 0) throw OsVersionException("unable to determine OS version");
  unsigned major = 0, minor = 0, build = 0;
  std::sscanf(name.release, "%u.%u.%u", &major, &minor, &build);
  record_.majorVersion = major;
  record_.minorVersion = minor;
  record_.buildNumber = build;
  record_.platformId = kPlatformNt;
  std::snprintf(record_.csdVersion, sizeof record_.csdVersion, "%s", name.release);
  // Kernel release numbers are not NT version numbers: Linux is simply the
  // NT family, never one of the two releases the table singles out.
  class_ = kNt;
}
