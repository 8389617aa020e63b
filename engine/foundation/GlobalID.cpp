// GlobalID: making, reading and writing 128-bit identifiers.
#include "engine/foundation/GlobalID.h"

#include <fcntl.h>
#include <sys/random.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/foundation/FormatMessage.h"
#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/ServRandom.h"
#include "platform/RetryOnInterrupt.h"

namespace {

bool gRandSeeded = false;

// The flag is set before seeding, so only the first identifier of the process reseeds rand().
void seedRandOnce() {
  if (gRandSeeded) return;
  gRandSeeded = true;
  std::srand(serv_clockSeed());
}

// Keeps reading after short reads; end of file (0) or an error before |size| bytes arrive gives
// false.
bool readFully(int fd, unsigned char* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = plat::retryOnInterrupt([&] { return read(fd, out + got, size - got); });
    if (n <= 0) return false;
    got += static_cast<size_t>(n);
  }
  return true;
}

// getrandom is tried first. If it stops short, /dev/urandom refills the whole buffer from its
// start, so the result never mixes partial output from the two sources.
bool kernelRandom(unsigned char* out, size_t size) {
  size_t got = 0;
  while (got < size) {
    const ssize_t n = plat::retryOnInterrupt([&] { return getrandom(out + got, size - got, 0); });
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  if (got == size) return true;
  int fd = open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  bool ok = readFully(fd, out, size);
  close(fd);
  return ok;
}

bool isHexDigit(char c) {
  return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

}  // namespace

GlobalIDException::GlobalIDException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

GlobalID::GlobalID() {
  seedRandOnce();
  unsigned char bytes[16];
  if (!kernelRandom(bytes, sizeof bytes)) {
    throw GlobalIDException("GlobalID::GlobalID() - no random source");
  }
  // The random bytes are loaded little-endian, which is the order GetBytes stores, so GetBytes
  // gives back these bytes apart from the version and variant bits.
  Data1 = le::loadU32(bytes);
  Data2 = le::loadU16(bytes + 4);
  // Version 4 (random) and the standard variant.
  Data3 = static_cast<uint16_t>((le::loadU16(bytes + 6) & 0x0FFF) | 0x4000);
  std::memcpy(Data4, bytes + 8, 8);
  // The top two bits of Data4[0] become 10, the standard variant.
  Data4[0] = static_cast<uint8_t>((Data4[0] & 0x3F) | 0x80);
}

// No randomness is drawn here; only rand() is seeded, as the random constructor also does.
GlobalID::GlobalID(uint32_t w1, uint32_t w2, uint32_t w3, uint32_t w4) {
  seedRandOnce();
  Data1 = w1;
  Data2 = static_cast<uint16_t>(w2 & 0xFFFF);
  Data3 = static_cast<uint16_t>(w2 >> 16);
  for (int i = 0; i < 4; ++i) {
    Data4[i] = static_cast<uint8_t>(w3 >> (8 * i));
    Data4[4 + i] = static_cast<uint8_t>(w4 >> (8 * i));
  }
}

// The high digit is worth 16 times its value: "7f" gives 7*16+15 = 127, and "7F" gives the same.
unsigned char GlobalID::char2hex(char high, char low) {
  auto value = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    throw GlobalIDException("GlobalID::char2hex() - invalid hex value %c\n", c);
  };
  return static_cast<unsigned char>(value(high) * 16 + value(low));
}

// 0xA5 gives 'a' and '5'; output is always lower case.
void GlobalID::hex2char(unsigned char byte, char& high, char& low) {
  static const char kDigits[] = "0123456789abcdef";
  high = kDigits[byte >> 4];
  low = kDigits[byte & 0xF];
}

void GlobalID::SetGuid(const SString& text) {
  if (text.IsEmpty()) {
    Data1 = 0;
    Data2 = 0;
    Data3 = 0;
    std::memset(Data4, 0, sizeof Data4);
    return;
  }
  static const char kFormat[] = "GlobalID::SetGuid() - %s does not have expected format\n";
  const char* s = text.GetData();
  if (text.GetLength() != 36) throw GlobalIDException(kFormat, s);

  static const int kGroup[4] = {8, 4, 4, 4};
  int dashes = 0;
  int run = 0;
  // Each dash must close a group of exactly 8, 4, 4 and 4 digits. With the total fixed at 36 and
  // four dashes, the last group is forced to 12 digits.
  for (int i = 0; i < 36; ++i) {
    char c = s[i];
    if (c == '-') {
      // A fifth dash, or a group of the wrong size, ends the parse before any field is touched.
      if (dashes >= 4 || run != kGroup[dashes]) throw GlobalIDException(kFormat, s);
      ++dashes;
      run = 0;
    } else if (isHexDigit(c)) {
      ++run;
    } else {
      throw GlobalIDException("GlobalID::SetGuid() - expected alphanumberic values\n");
    }
  }
  // Text with fewer than four dashes fails here, after the character checks.
  if (dashes < 4) throw GlobalIDException("GlobalID::SetGuid() - no '-' in GlobalID\n");

  // All checks passed: the dashes sit at 8, 13, 18 and 23.
  auto byteAt = [s](int i) { return static_cast<uint32_t>(char2hex(s[i], s[i + 1])); };
  // In the text, Data1, Data2 and Data3 are written most significant byte first, while Data4 is
  // written byte by byte. byteAt(i) reads the two digits at i and i+1.
  Data1 = byteAt(0) << 24 | byteAt(2) << 16 | byteAt(4) << 8 | byteAt(6);
  Data2 = static_cast<uint16_t>(byteAt(9) << 8 | byteAt(11));
  Data3 = static_cast<uint16_t>(byteAt(14) << 8 | byteAt(16));
  Data4[0] = static_cast<uint8_t>(byteAt(19));
  Data4[1] = static_cast<uint8_t>(byteAt(21));
  for (int i = 0; i < 6; ++i) Data4[2 + i] = static_cast<uint8_t>(byteAt(24 + 2 * i));
}

// The text is filled with dashes first, and kTextAt skips 8, 13, 18 and 23, so only the dashes are
// left there. With Data1 = 0x12345678, the text starts "12345678-".
void GlobalID::ToString(SString& out) const {
  char text[37];
  unsigned char bytes[16] = {
      static_cast<unsigned char>(Data1 >> 24), static_cast<unsigned char>(Data1 >> 16),
      static_cast<unsigned char>(Data1 >> 8),  static_cast<unsigned char>(Data1),
      static_cast<unsigned char>(Data2 >> 8),  static_cast<unsigned char>(Data2),
      static_cast<unsigned char>(Data3 >> 8),  static_cast<unsigned char>(Data3),
  };
  std::memcpy(bytes + 8, Data4, 8);
  static const int kTextAt[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
  std::memset(text, '-', sizeof text);
  for (int i = 0; i < 16; ++i) hex2char(bytes[i], text[kTextAt[i]], text[kTextAt[i] + 1]);
  text[36] = '\0';
  out = text;
}

// Memory order differs from text order for the first three fields: Data1 = 0x12345678 gives the
// bytes 78 56 34 12.
void GlobalID::GetBytes(unsigned char bytes[16]) const {
  le::storeU32(bytes, Data1);
  le::storeU16(bytes + 4, Data2);
  le::storeU16(bytes + 6, Data3);
  std::memcpy(bytes + 8, Data4, 8);
}

bool GlobalID::IsNull() const {
  unsigned char bytes[16];
  GetBytes(bytes);
  for (unsigned char b : bytes) {
    if (b != 0) return false;
  }
  return true;
}

// Every field takes part in the comparison through its 16 bytes.
bool GlobalID::operator==(const GlobalID& other) const {
  unsigned char a[16], b[16];
  GetBytes(a);
  other.GetBytes(b);
  return std::memcmp(a, b, sizeof a) == 0;
}
