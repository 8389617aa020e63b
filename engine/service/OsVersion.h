// OsVersion: which family of operating system the engine runs on.
//
// The channel code asks it whether the system is of the NT family (open
// security on shared objects, process enumeration by id).  Linux answers as
// the NT family: it has per-process ids that the kernel can be asked about.
// classify() keeps the class table of the design for version records that
// come from the other platform family.
#pragma once

#include <cstdint>

class OsVersionException {
 public:
  static constexpr int kSize = 80;
  explicit OsVersionException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class OsVersion {
 public:
  enum Class : uint32_t {
    kUndetermined = 0,
    kNt = 1,
    kNt50 = 2,
    kNt51 = 3,
    k95 = 4,
    k95OSR2 = 5,
    k98 = 6,
    k98SE = 7,
    kMe = 8,
    kWin32s = 9,
  };
  enum PlatformId : uint32_t { kPlatformWin32s = 0, kPlatform95 = 1, kPlatformNt = 2 };

  // The version record: the kernel's release numbers and text on Linux.
  struct Record {
    uint32_t majorVersion = 0;
    uint32_t minorVersion = 0;
    uint32_t buildNumber = 0;
    uint32_t platformId = 0;
    char csdVersion[128] = {};
  };

  // Throws OsVersionException "unable to determine OS version".
  OsVersion();

  static uint32_t classify(uint32_t platformId, uint32_t major, uint32_t minor, const char* csdVersion);

  uint32_t getClass() const { return class_; }
  const Record& getRecord() const { return record_; }
  bool isNtFamily() const { return class_ >= kNt && class_ <= kNt51; }
  bool is95Family() const { return class_ >= k95 && class_ <= kMe; }
  bool isUndetermined() const { return class_ == kUndetermined; }

 private:
  uint32_t class_ = kUndetermined;
  Record record_;
};
