// SString: the engine's string (see SString.h).
//
// The representation may be absent (default-constructed or moved-from
// strings); every accessor treats that as the empty string.
#include "engine/foundation/SString.h"

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <utility>

#include "engine/foundation/FormatMessage.h"
#include "engine/foundation/Sha1.h"

namespace {

// Capacity of the stack buffer Format writes into; longer output is cut to 4095 characters.
constexpr int kFormatSize = 4096;
// GetData returns this when there is no representation, so callers never get a null pointer.
const char kEmptyText[1] = {'\0'};

// Only ASCII letters change case; every other byte, including bytes above 127, is returned
// unchanged.
char lowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }
char upperAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }

// newText and assign call this when allocation fails, so callers get the engine's exception
// instead of std::bad_alloc.
[[noreturn]] void throwNoMemory() { throw SStringException("SString::SString() - new[] error"); }

// A fresh buffer of length + 1 bytes, NUL-terminated at |length|.
char* newText(int length) {
  // The nothrow new lets a failed allocation reach throwNoMemory. The extra byte keeps the text
  // NUL-terminated even when length is 0.
  char* text = new (std::nothrow) char[static_cast<size_t>(length) + 1];
  if (text == nullptr) throwNoMemory();
  text[length] = '\0';
  return text;
}

// Compares exactly |length| bytes and does not stop at a NUL. When caseSensitive is false, both
// sides are folded through lowerAscii first, so 'A' and 'a' compare equal.
bool sameBytes(const char* a, const char* b, int length, bool caseSensitive) {
  for (int i = 0; i < length; ++i) {
    char x = a[i];
    char y = b[i];
    if (!caseSensitive) {
      x = lowerAscii(x);
      y = lowerAscii(y);
    }
    if (x != y) return false;
  }
  return true;
}

}  // namespace

// The message is formatted into the fixed message_ buffer by the shared formatMessage helper.
SStringException::SStringException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

// ---------------------------------------------------------------- building

void SString::assign(const char* text, int length) {
  if (length < 0) length = 0;
  // The new representation is fully built before the old one is freed, so |text| may point into
  // this string's own buffer. If newText throws, the half-built rep is deleted and the string
  // keeps its old value.
  Rep* rep = new (std::nothrow) Rep{nullptr, 0};
  if (rep == nullptr) throwNoMemory();
  try {
    rep->text = newText(length);
  } catch (...) {
    delete rep;
    throw;
  }
  // A null |text| leaves |length| bytes of uninitialised storage. Only the terminator is set, so
  // callers that pass nullptr fill the buffer themselves.
  if (length > 0 && text != nullptr) std::memcpy(rep->text, text, static_cast<size_t>(length));
  rep->length = length;
  if (rep_ != nullptr) {
    delete[] rep_->text;
    delete rep_;
  }
  rep_ = rep;
}

SString::SString() = default;

SString::SString(const char* text) {
  // A null pointer gives an empty string rather than failing inside strlen.
  assign(text, text == nullptr ? 0 : static_cast<int>(std::strlen(text)));
}

// The resulting length is always |capacity|. With capacity 5 and count 2, the buffer is zeroed and
// two bytes are copied, so bytes 2 to 4 are NUL. A count that is negative or at least the capacity
// copies all capacity bytes.
SString::SString(const char* text, int capacity, int count) {
  if (capacity < 0) capacity = 0;
  assign(nullptr, capacity);
  char* buffer = rep_->text;
  int copy = capacity;
  if (count >= 0 && count < capacity) {
    std::memset(buffer, 0, static_cast<size_t>(capacity));
    copy = count;
  }
  if (text == nullptr) {
    std::memset(buffer, 0, static_cast<size_t>(capacity));
  } else if (copy > 0) {
    std::memcpy(buffer, text, static_cast<size_t>(copy));
  }
}

// Concatenates two byte ranges into one new buffer; a null text or negative length counts as
// empty. Append, operator+, subString and Replace build their results this way.
SString::SString(const char* text1, int length1, const char* text2, int length2) {
  if (text1 == nullptr || length1 < 0) length1 = 0;
  if (text2 == nullptr || length2 < 0) length2 = 0;
  assign(nullptr, length1 + length2);
  if (length1 > 0) std::memcpy(rep_->text, text1, static_cast<size_t>(length1));
  if (length2 > 0) std::memcpy(rep_->text + length1, text2, static_cast<size_t>(length2));
}

SString::SString(int value) {
  // Sixteen bytes hold the longest int, "-2147483648" (11 characters), plus the NUL.
  char buffer[16];
  int n = std::snprintf(buffer, sizeof buffer, "%d", value);
  assign(buffer, n);
}

SString::SString(const SString& other) : lastCompare_(other.lastCompare_) {
  assign(other.GetData(), other.GetLength());
}

// The moved-from string is left with no representation, which every accessor reads as empty.
SString::SString(SString&& other) noexcept : lastCompare_(other.lastCompare_), rep_(other.rep_) {
  other.rep_ = nullptr;
}

SString::~SString() {
  if (rep_ != nullptr) {
    delete[] rep_->text;
    delete rep_;
  }
}

SString& SString::operator=(const SString& other) {
  // Self-assignment is skipped. Otherwise assign builds the copy before freeing the old text.
  if (this != &other) assign(other.GetData(), other.GetLength());
  return *this;
}

SString& SString::operator=(SString&& other) noexcept {
  if (this != &other) {
    if (rep_ != nullptr) {
      delete[] rep_->text;
      delete rep_;
    }
    rep_ = other.rep_;
    other.rep_ = nullptr;
  }
  return *this;
}

SString& SString::operator=(const char* text) {
  // The text may point into this string's own buffer: assign copies before
  // releasing the old one.
  assign(text, text == nullptr ? 0 : static_cast<int>(std::strlen(text)));
  return *this;
}

// Output longer than kFormatSize - 1 characters is truncated. An encoding error (a negative
// vsnprintf result) gives an empty string.
SString& SString::Format(const char* format, ...) {
  if (format == nullptr) {
    assign(nullptr, 0);
    return *this;
  }
  char buffer[kFormatSize];
  va_list args;
  va_start(args, format);
  int n = std::vsnprintf(buffer, sizeof buffer, format, args);
  va_end(args);
  if (n < 0) n = 0;
  if (n >= kFormatSize) n = kFormatSize - 1;
  assign(buffer, n);
  return *this;
}

// A negative count means the whole NUL-terminated text. The joined copy is made before the swap,
// so |text| may lie inside this string; the old buffer is freed when |joined| goes out of scope.
SString& SString::Append(const char* text, int count) {
  if (text == nullptr || count == 0) return *this;
  if (count < 0) count = static_cast<int>(std::strlen(text));
  if (count == 0) return *this;
  SString joined(GetData(), GetLength(), text, count);
  std::swap(rep_, joined.rep_);
  return *this;
}

// The count is clamped to the other string's length, so a too-large count appends all of it.
SString& SString::Append(const SString& text, int count) {
  int available = text.GetLength();
  if (count < 0 || count > available) count = available;
  return Append(text.GetData(), count);
}

SString operator+(const SString& left, const SString& right) {
  return SString(left.GetData(), left.GetLength(), right.GetData(), right.GetLength());
}

// ---------------------------------------------------------------- access

int SString::GetLength() const { return rep_ == nullptr ? 0 : rep_->length; }

const char* SString::GetData() const {
  return (rep_ == nullptr || rep_->text == nullptr) ? kEmptyText : rep_->text;
}

bool SString::IsEmpty() const { return rep_ == nullptr || rep_->length == 0; }

char SString::GetAt(int index) const {
  // An index equal to the length is accepted and returns the terminating NUL.
  if (index < 0 || index > GetLength()) throw SStringException("SString - GetAt[] - %d out of range", index);
  return GetData()[index];
}

char& SString::operator[](int index) {
  if (index < 0 || index > GetLength()) throw SStringException("SString - operator[] - %d out of range", index);
  // A string with no representation gets an empty one here, so the returned reference points at
  // its terminator.
  if (rep_ == nullptr) assign(nullptr, 0);
  return rep_->text[index];
}

SString SString::subString(int offset) const { return subString(offset, -1); }

SString SString::subString(int offset, int count) const {
  int length = GetLength();
  // An offset equal to the length is allowed and yields an empty string. A count that is negative
  // or too large runs to the end.
  if (offset < 0 || offset > length) throw SStringException("SString::subString() - offset out of range");
  if (count < 0 || count > length - offset) count = length - offset;
  return SString(GetData() + offset, count, nullptr, 0);
}

// Clamps the source range to the string and copies raw bytes without adding a NUL. It returns how
// many bytes were copied, for example 2 for offset 3 and count 9 on a five-character string.
int SString::CopyOut(int offset, int count, char* buffer, int bufferOffset) const {
  int length = GetLength();
  if (buffer == nullptr || count <= 0) return 0;
  if (offset < 0) offset = 0;
  if (offset > length) offset = length;
  if (count > length - offset) count = length - offset;
  if (count > 0) std::memcpy(buffer + bufferOffset, GetData() + offset, static_cast<size_t>(count));
  return count;
}

// ---------------------------------------------------------------- search

const char* SString::Find(const char* text, int offset, bool caseSensitive) const {
  int length = GetLength();
  // The offset must lie inside the string, so searching an empty string always fails. An empty
  // pattern matches at |offset|.
  if (text == nullptr || length == 0 || offset < 0 || offset >= length) return nullptr;
  int patternLength = static_cast<int>(std::strlen(text));
  const char* data = GetData();
  for (int i = offset; i + patternLength <= length; ++i) {
    if (sameBytes(data + i, text, patternLength, caseSensitive)) return data + i;
  }
  return nullptr;
}

int SString::IndexOf(char c, int from) const {
  int length = GetLength();
  // A start index equal to the length is accepted; the scan is then empty and returns -1.
  if (length == 0 || from < 0 || from > length) return -1;
  const char* data = GetData();
  for (int i = from; i < length; ++i) {
    if (data[i] == c) return i;
  }
  return -1;
}

int SString::LastIndexOf(char c, int from) const {
  int length = GetLength();
  if (length == 0 || from < -1) return -1;
  // -1, or any index past the end, starts the backward scan at the last character.
  if (from == -1 || from >= length) from = length - 1;
  const char* data = GetData();
  for (int i = from; i >= 0; --i) {
    if (data[i] == c) return i;
  }
  return -1;
}

// Returns the position of the first replacement, or -1 when nothing matched. Each hit rebuilds the
// whole string. Scanning resumes after the inserted text, so the replacement itself is never
// searched again. Example: "aXbX" with "X" to "YY" and all set gives "aYYbYY" and returns 1.
int SString::Replace(const char* find, const char* replacement, bool all, int from) {
  if (find == nullptr || *find == '\0' || IsEmpty()) return -1;
  if (replacement == nullptr) replacement = kEmptyText;
  int findLength = static_cast<int>(std::strlen(find));
  int replacementLength = static_cast<int>(std::strlen(replacement));
  int first = -1;
  int at = from < 0 ? 0 : from;
  while (at < GetLength()) {
    const char* hit = Find(find, at, true);
    if (hit == nullptr) break;
    int position = static_cast<int>(hit - GetData());
    SString head(GetData(), position, replacement, replacementLength);
    head.Append(GetData() + position + findLength, GetLength() - position - findLength);
    std::swap(rep_, head.rep_);
    if (first < 0) first = position;
    if (!all) break;
    at = position + replacementLength;
  }
  return first;
}

// ---------------------------------------------------------------- comparison

int SString::Compare(const char* text, int length, bool caseSensitive) {
  if (text == nullptr) {
    text = kEmptyText;
    length = 0;
  } else if (length < 0) {
    length = static_cast<int>(std::strlen(text));
  }
  int own = GetLength();
  int common = own < length ? own : length;
  const char* data = GetData();
  int result = 0;
  for (int i = 0; i < common && result == 0; ++i) {
    unsigned char a = static_cast<unsigned char>(caseSensitive ? data[i] : lowerAscii(data[i]));
    unsigned char b = static_cast<unsigned char>(caseSensitive ? text[i] : lowerAscii(text[i]));
    if (a != b) result = a < b ? -1 : 1;
  }
  if (result == 0 && own != length) result = own < length ? -1 : 1;
  lastCompare_ = result;
  return result;
}

bool SString::Equals(const char* text, int length, bool caseSensitive) {
  return Compare(text, length, caseSensitive) == 0;
}

// Compares exact bytes and length. A null pointer is never equal, not even to an empty string.
bool SString::operator==(const char* text) const {
  if (text == nullptr) return false;
  size_t length = std::strlen(text);
  return length == static_cast<size_t>(GetLength()) && std::memcmp(GetData(), text, length) == 0;
}

bool SString::operator!=(const char* text) const { return !(*this == text); }

bool SString::operator==(const SString& other) const {
  return GetLength() == other.GetLength() &&
         std::memcmp(GetData(), other.GetData(), static_cast<size_t>(GetLength())) == 0;
}

bool SString::operator!=(const SString& other) const { return !(*this == other); }

namespace {
// Byte order over the left string's length only.  Past the end of the right
// string its bytes count as NUL, so a shorter right string is never read
// beyond its buffer.
int leftOrder(const SString& left, const SString& right) {
  const unsigned char* a = reinterpret_cast<const unsigned char*>(left.GetData());
  const unsigned char* b = reinterpret_cast<const unsigned char*>(right.GetData());
  // Example: "abc" > "ab" is true because 'c' is compared against a NUL. "ab" < "abc" is false
  // because the left string runs out with all bytes equal.
  int rightLength = right.GetLength();
  for (int i = 0; i < left.GetLength(); ++i) {
    unsigned char y = i < rightLength ? b[i] : 0;
    if (a[i] != y) return a[i] < y ? -1 : 1;
  }
  return 0;
}
}  // namespace

bool SString::operator<(const SString& other) const { return leftOrder(*this, other) < 0; }
bool SString::operator>(const SString& other) const { return leftOrder(*this, other) > 0; }

bool SString::EndsWith(const char* text, bool caseSensitive) const {
  // An empty or null suffix always answers false.
  if (text == nullptr || *text == '\0') return false;
  int patternLength = static_cast<int>(std::strlen(text));
  int length = GetLength();
  if (patternLength > length) return false;
  return sameBytes(GetData() + length - patternLength, text, patternLength, caseSensitive);
}

// ---------------------------------------------------------------- editing

void SString::ToLower() {
  if (IsEmpty()) return;
  // A non-empty string always has a representation, so rep_ can be dereferenced here.
  for (int i = 0; i < rep_->length; ++i) rep_->text[i] = lowerAscii(rep_->text[i]);
}

void SString::ToUpper() {
  if (IsEmpty()) return;
  for (int i = 0; i < rep_->length; ++i) rep_->text[i] = upperAscii(rep_->text[i]);
}

// A positive count drops that many characters, at most all of them. Otherwise, leading spaces and
// tabs are removed. Line breaks are kept here, unlike TrimRight.
void SString::TrimLeft(int count) {
  int length = GetLength();
  const char* data = GetData();
  int drop = 0;
  if (count >= 1) {
    drop = count < length ? count : length;
  } else {
    while (drop < length && (data[drop] == ' ' || data[drop] == '\t')) ++drop;
  }
  // |data| points into this string, which is allowed because assign copies before it frees.
  if (drop > 0) assign(data + drop, length - drop);
}

void SString::TrimRight() {
  int length = GetLength();
  const char* data = GetData();
  int keep = length;
  while (keep > 0) {
    char c = data[keep - 1];
    // Trailing spaces, tabs, CR and LF are removed.
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r') break;
    --keep;
  }
  if (keep != length) assign(data, keep);
}

void SString::ToUnixPath() {
  if (IsEmpty()) return;
  for (int i = 0; i < rep_->length; ++i) {
    if (rep_->text[i] == '\\') rep_->text[i] = '/';
  }
  // Repeat until no doubled separator is left, so runs of three or more
  // collapse too.
  while (Replace("//", "/", true, 0) >= 0) {
  }
}

void SString::ToDosPath() {
  if (IsEmpty()) return;
  for (int i = 0; i < rep_->length; ++i) {
    if (rep_->text[i] == '/') rep_->text[i] = '\\';
  }
  // Repeats for the same reason as ToUnixPath: one pass over "\\\\\\" leaves a doubled separator
  // behind.
  while (Replace("\\\\", "\\", true, 0) >= 0) {
  }
}

// ---------------------------------------------------------------- numbers

bool SStringIsNumber(const char* data, int length, bool allowDecimalPoint) {
  // Digits are required to be ASCII. At most one sign and, when allowed, at most one point are
  // accepted, each in any position. "1.2.3" fails even with points allowed.
  if (length <= 0) return false;
  int signs = 0;
  int points = 0;
  for (int i = 0; i < length; ++i) {
    char c = data[i];
    if (c >= '0' && c <= '9') continue;
    if (c == '+' || c == '-') {
      if (++signs > 1) return false;
    } else if (c == '.' && allowDecimalPoint) {
      if (++points > 1) return false;
    } else {
      return false;
    }
  }
  return true;
}

bool SString::IsNumber(bool allowDecimalPoint) const {
  return SStringIsNumber(GetData(), GetLength(), allowDecimalPoint);
}

bool SString::IsHex() const {
  int length = GetLength();
  if (length == 0) return false;
  const char* data = GetData();
  for (int i = 0; i < length; ++i) {
    char c = data[i];
    bool hex = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
    if (!hex) return false;
  }
  return true;
}

int SString::GetInt(int base) const {
  // An empty string gives 0 in either base without throwing.
  if (IsEmpty()) return 0;
  if (base == 16) {
    if (!IsHex()) throw SStringException("SString::GetInt() - not a hex #");
    uint32_t value = 0;
    const char* data = GetData();
    for (int i = 0; i < GetLength(); ++i) {
      char c = data[i];
      // Subtracting '7' maps 'A' to 10 and 'F' to 15. Lowercase letters land 32 higher ('a' gives
      // 42), and masking with 0xF brings them back to 10. Digits of more than eight places wrap
      // modulo 2^32.
      uint32_t digit = static_cast<uint32_t>((c >= '0' && c <= '9') ? c - '0' : c - '7') & 0xF;
      value = value * 16 + digit;
    }
    return static_cast<int>(value);
  }
  // Any base other than 16 is parsed as decimal. Text that is not a number gives 0 instead of
  // throwing.
  if (!IsNumber(false)) return 0;
  // atoi's result is undefined when the value does not fit; clamp instead,
  // as a 32-bit strtol would.
  long value = std::strtol(GetData(), nullptr, 10);
  // With a 64-bit long, strtol may return values beyond int; these are clamped here. Values beyond
  // long are already clamped to LONG_MAX or LONG_MIN by strtol.
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

// ---------------------------------------------------------------- digest

void SStringSha1(const SString& text, unsigned char digest[20]) {
  // The digest covers exactly GetLength bytes, including any embedded NULs.
  sha1::digest(reinterpret_cast<const unsigned char*>(text.GetData()),
               static_cast<size_t>(text.GetLength()), digest);
}

SString SStringSha1Text(const SString& text) {
  unsigned char digest[sha1::kDigestSize];
  SStringSha1(text, digest);
  char hex[sha1::kDigestSize * 2 + 1];
  // Each byte becomes two lowercase hex digits. Every snprintf writes a NUL that the next pair
  // overwrites, leaving a single terminator after the last digit.
  for (int i = 0; i < sha1::kDigestSize; ++i) std::snprintf(hex + i * 2, 3, "%02x", digest[i]);
  return SString(hex);
}
