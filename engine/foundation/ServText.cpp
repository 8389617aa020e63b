// Character-level text helpers and the identifier text reader.
#include "engine/foundation/ServText.h"

#include <cstdlib>
#include <cstring>

namespace {

int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte of the digit pair at |text|, or -1.
int pair(const char* text) {
  int high = hexValue(text[0]);
  int low = hexValue(text[1]);
  return (high < 0 || low < 0) ? -1 : high * 16 + low;
}

constexpr int kGuidTextLength = 36;

}  // namespace

int serv_parseGuid(const char* text, unsigned char guid[16]) {
  if (text == nullptr || guid == nullptr || strnlen(text, kGuidTextLength) < kGuidTextLength) return 255;
  // Text positions of the 16 digit pairs, in text order, and where each byte
  // lands in memory: the first three fields are little-endian numbers.
  static const int kTextAt[16] = {0, 2, 4, 6, 9, 11, 14, 16, 19, 21, 24, 26, 28, 30, 32, 34};
  static const int kByteAt[16] = {3, 2, 1, 0, 5, 4, 7, 6, 8, 9, 10, 11, 12, 13, 14, 15};
  unsigned char parsed[16];
  for (int i = 0; i < 16; ++i) {
    int value = pair(text + kTextAt[i]);
    if (value < 0) return 255;
    parsed[kByteAt[i]] = static_cast<unsigned char>(value);
  }
  std::memcpy(guid, parsed, sizeof parsed);
  return 0;
}

int serv_guidIsNull(const unsigned char guid[16]) {
  if (guid == nullptr) return 0;
  for (int i = 0; i < 16; ++i) {
    if (guid[i] != 0) return -1;
  }
  return 0;
}

char* serv_strdup(const char* text, int length) {
  if (text == nullptr) return nullptr;
  size_t n = length < 0 ? std::strlen(text) : static_cast<size_t>(length);
  char* copy = static_cast<char*>(std::malloc(n + 1));
  if (copy == nullptr) return nullptr;
  std::memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

int serv_replaceChar(char* text, char from, char to, int first, int last) {
  if (text == nullptr) return 0;
  int length = static_cast<int>(std::strlen(text));
  if (first < 0) first = 0;
  // Never past the text's own end, whatever the caller asked for.
  if (last < 0 || last > length) last = length;
  int replaced = 0;
  for (int i = first; i < last; ++i) {
    if (text[i] == from) {
      text[i] = to;
      ++replaced;
    }
  }
  return replaced;
}

void serv_toDosPath(char* text) { serv_replaceChar(text, '/', '\\', 0, -1); }
void serv_toUnixPath(char* text) { serv_replaceChar(text, '\\', '/', 0, -1); }

int serv_lastIndexOf(const char* text, char c, int from) {
  if (text == nullptr) return -1;
  int length = static_cast<int>(std::strlen(text));
  if (from < 0 || from >= length) from = length - 1;
  for (int i = from; i >= 0; --i) {
    if (text[i] == c) return i;
  }
  return -1;
}
