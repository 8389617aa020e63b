// AccessIdView: the decoded payload of a package's access-ID entry: the
// pass-phrase digest, the activation and shred instants, read-for, the
// printable switch, author and contact information.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/foundation/CSTime.h"

struct AccessIdView {
  std::string digest;             // 40 lower-case hexadecimal digits
  FileTime activationInstant = 0; // 0: no activation date
  FileTime shredInstant = 0;      // 0: no shred date
  int32_t readFor = -1;
  uint8_t printable = 0;
  std::string author;
  std::string contact;

  // |plain| holds |length| decrypted bytes, the packed fields followed by
  // exactly |pad| zero bytes.  Throws PackageReaderException when the fields
  // do not fill the payload exactly or a text has no terminating zero.
  static AccessIdView decode(const uint8_t* plain, size_t length, size_t pad);
};
