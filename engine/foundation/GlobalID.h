// GlobalID: a 128-bit identifier in the layout of a Windows GUID, made fresh
// from the kernel's random source (version-4 bits) or read back from its
// 8-4-4-4-12 text form (no braces; lower-case on output, either case on
// input).  Recipient IDs and package identifiers are written in this form.
//
// Making the first identifier of the process also seeds the C library's
// rand(), which other parts of the engine draw on.
#pragma once

#include <cstdint>

#include "engine/foundation/SString.h"

class GlobalIDException {
 public:
  static constexpr int kSize = 128;
  explicit GlobalIDException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class GlobalID {
 public:
  // A new random identifier.  Throws GlobalIDException when the system has
  // no random source to give (the value would not be unique).
  GlobalID();
  // The 16 bytes as given: w1 = Data1, w2 = Data2 (low half) and Data3 (high
  // half), w3 and w4 = Data4, each word in little-endian byte order.
  GlobalID(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4);

  // Parses the text form; an empty text gives the all-zero identifier.  On
  // a failure the value is left as it was.
  void SetGuid(const SString& text);
  void ToString(SString& out) const;

  // The 16 bytes as the identifier lies in memory (fields little-endian).
  void GetBytes(unsigned char bytes[16]) const;
  bool IsNull() const;
  bool operator==(const GlobalID& other) const;
  bool operator!=(const GlobalID& other) const { return !(*this == other); }

  static unsigned char char2hex(char high, char low);
  static void hex2char(unsigned char byte, char& high, char& low);

  uint32_t Data1 = 0;
  uint16_t Data2 = 0;
  uint16_t Data3 = 0;
  uint8_t Data4[8] = {};
};
