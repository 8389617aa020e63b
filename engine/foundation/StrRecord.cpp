// StrRecord: the plain string record and its str... functions.
#include "engine/foundation/StrRecord.h"

#include "engine/foundation/SString.h"

#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/LastError.h"

namespace {

// A record is usable only when it has a non-null text and a length of 0 or more; strClear sets
// length -1, so a cleared record fails this test.
bool valid(const StrRecord* r) { return r != nullptr && r->length >= 0 && r->text != nullptr; }

// Texts get two spare zero bytes so that a 16-bit terminator is always there.
char* allocText(int length) {
  // Two extra zeroed bytes follow the text, so even a zero-length text has a terminator.
  return static_cast<char*>(std::calloc(static_cast<size_t>(length) + 2, 1));
}

// Only ASCII letters change case; every other byte passes through unchanged.
char foldUpper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - ('a' - 'A')) : c; }
char foldLower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Bytes are compared as unsigned values, folded to lower case when asked, and the first difference
// decides: 'a' against 'b' gives -1.
int compareBytes(const char* a, const char* b, int n, bool caseSensitive) {
  for (int i = 0; i < n; ++i) {
    unsigned char x = static_cast<unsigned char>(caseSensitive ? a[i] : foldLower(a[i]));
    unsigned char y = static_cast<unsigned char>(caseSensitive ? b[i] : foldLower(b[i]));
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

// Folding to upper case here and to lower case in compareBytes gives the same answer for ASCII
// letters.
bool matchAt(const char* text, const char* pattern, int n, bool caseSensitive) {
  for (int i = 0; i < n; ++i) {
    char x = caseSensitive ? text[i] : foldUpper(text[i]);
    char y = caseSensitive ? pattern[i] : foldUpper(pattern[i]);
    if (x != y) return false;
  }
  return true;
}

// Replaces the record's text by a new copy of |length| bytes of |text|.
int setText(StrRecord* r, const char* text, int length) {
  // The new buffer is filled before the old one is freed, so |text| may point into the record's
  // own text, as it does for the trims.
  char* fresh = allocText(length);
  if (fresh == nullptr) return plat::setLastError(kStrHeapError, "heap error");
  if (length > 0) std::memcpy(fresh, text, static_cast<size_t>(length));
  std::free(r->text);
  r->text = fresh;
  r->length = length;
  return 0;
}

// A record over a caller's zero-terminated text, for the ...Data searches.
StrRecord borrowed(const char* text, int type) {
  // The record only points at the caller's text; it owns nothing and must not be freed.
  return StrRecord{const_cast<char*>(text), static_cast<int>(std::strlen(text)), type};
}

uint32_t hexDigit(char c) {
  // '7' is 'A' - 10, so 'A' gives 10, and the mask also maps 'a' (97 - 55 = 42) to 10.
  return static_cast<uint32_t>((c >= '0' && c <= '9') ? c - '0' : c - '7') & 0xF;
}

}  // namespace

// ---------------------------------------------------------------- lifecycle

int strInit(StrRecord** record, const char* text, int length, int type, bool clearFirst) {
  if (record == nullptr) return plat::setLastError(kStrNullPointer, "ptr is NULL");
  if (text == nullptr) return plat::setLastError(kStrNullPointer, "data is NULL");
  if (length < 0) {
    size_t measured = std::strlen(text);
    // The limit leaves room for the two spare bytes within an int.
    if (measured > static_cast<size_t>(INT_MAX - 2)) {
      return plat::setLastError(kStrInvalidArg, "error determining strlen() of input data");
    }
    length = static_cast<int>(measured);
  }
  // A type outside 1 to 4 is stored as 1.
  if (type < 1 || type > 4) type = 1;

  StrRecord* r = static_cast<StrRecord*>(std::malloc(sizeof(StrRecord)));
  char* copy = allocText(length);
  // Either allocation may have failed, so both are released; free ignores the null one.
  if (r == nullptr || copy == nullptr) {
    std::free(r);
    std::free(copy);
    return plat::setLastError(kStrHeapError, "heap error");
  }
  if (length > 0) std::memcpy(copy, text, static_cast<size_t>(length));
  r->text = copy;
  r->length = length;
  r->type = type;
  // Released only after the copy: the text may live in the old record.
  if (clearFirst) strRelease(record);
  *record = r;
  return 0;
}

StrRecord* strNew(const char* text, int length) {
  if (text == nullptr) return nullptr;
  StrRecord* r = nullptr;
  // strNew always makes type 1 and reports failure only as null.
  return strInit(&r, text, length, 1, false) == 0 ? r : nullptr;
}

StrRecord* strDup(const StrRecord* record) {
  if (!valid(record)) {
    plat::setLastError(kStrInvalidArg, "invalid arg");
    return nullptr;
  }
  StrRecord* r = nullptr;
  // The copy uses the stored length, so inner NUL bytes and the type carry over.
  return strInit(&r, record->text, record->length, record->type, false) == 0 ? r : nullptr;
}

void strFree(StrRecord* record) {
  if (record == nullptr) return;
  std::free(record->text);
  std::free(record);
}

void strRelease(StrRecord** record) {
  if (record == nullptr) return;
  strFree(*record);
  *record = nullptr;
}

int strClear(StrRecord* record) {
  if (record == nullptr) return plat::setLastError(kStrNullPointer, "ptr is NULL");
  std::free(record->text);
  record->text = nullptr;
  // The record itself stays allocated; with length -1, every function that checks validity rejects
  // it, and strFree can still release it.
  record->length = -1;
  return 0;
}

// ---------------------------------------------------------------- access

bool strIsEmpty(const StrRecord* record) {
  if (!valid(record)) {
    plat::setLastError(kStrInvalidArg, "invalid arg");
    return false;
  }
  // Invalid input also answers false, so only the last error tells it apart from a non-empty
  // string.
  return record->length == 0;
}

int strLength(const StrRecord* record) {
  // For invalid input, the return value is the last-error call's result.
  if (!valid(record)) return plat::setLastError(kStrInvalidArg, "invalid arg");
  return record->length;
}

const char* strData(const StrRecord* record) {
  if (!valid(record)) {
    plat::setLastError(kStrInvalidArg, "invalid arg");
    return nullptr;
  }
  return record->text;
}

int strType(const StrRecord* record) {
  if (!valid(record)) return plat::setLastError(kStrInvalidArg, "invalid arg");
  return record->type;
}

StrRecord* strSubstring(const StrRecord* record, int start, int count) {
  if (!valid(record)) {
    plat::setLastError(kStrInvalidArg, "invalid arg 1");
    return nullptr;
  }
  // start may equal the length, which gives an empty substring.
  if (start < 0 || start > record->length) {
    plat::setLastError(kStrInvalidArg, "invalid arg 2");
    return nullptr;
  }
  // A negative or too-large count takes the rest: length 5, start 2 and count 10 give 3 bytes.
  if (count < 0 || count > record->length - start) count = record->length - start;
  StrRecord* r = nullptr;
  return strInit(&r, record->text + start, count, record->type, false) == 0 ? r : nullptr;
}

int strAppend(StrRecord* record, const char* text, int count) {
  if (!valid(record)) return plat::setLastError(kStrInvalidArg, "invalid arg 1");
  // A null text or a zero count leaves the record unchanged and reports its length.
  if (text == nullptr || count == 0) return record->length;
  if (count < 0) {
    size_t measured = std::strlen(text);
    // This check keeps the joined length plus the two spare bytes within an int.
    if (measured > static_cast<size_t>(INT_MAX - 2 - record->length)) {
      return plat::setLastError(kStrInvalidArg, "invalid arg 2");
    }
    count = static_cast<int>(measured);
  } else if (count > INT_MAX - 2 - record->length) {
    return plat::setLastError(kStrInvalidArg, "invalid arg 2");
  }
  int length = record->length + count;
  // The joined text is built in a new buffer before the old one is freed, so a failure leaves the
  // record intact.
  char* joined = allocText(length);
  if (joined == nullptr) return plat::setLastError(kStrHeapError, "heap error");
  std::memcpy(joined, record->text, static_cast<size_t>(record->length));
  std::memcpy(joined + record->length, text, static_cast<size_t>(count));
  std::free(record->text);
  record->text = joined;
  record->length = length;
  return length;
}

int strGetChar(const StrRecord* record, void* cell, int index) {
  if (!valid(record)) return plat::setLastError(kStrInvalidArg, "invalid arg 1");
  if (cell == nullptr) return plat::setLastError(kStrNullPointer, "null arg 2");
  // Types 2 and 3 hold 2-byte cells, so |index| counts cells: a 6-byte text has cells 0 to 2, and
  // |cell| receives two bytes.
  if (record->type == 2 || record->type == 3) {
    if (index < 0 || index > record->length / 2 - 1) return plat::setLastError(kStrInvalidArg, "invalid arg 2");
    std::memcpy(cell, record->text + index * 2, 2);
    return 0;
  }
  // The other types index single bytes, from 0 to length - 1.
  if (index < 0 || index > record->length - 1) return plat::setLastError(kStrInvalidArg, "invalid arg 2");
  *static_cast<char*>(cell) = record->text[index];
  return 0;
}

int strSetChar(StrRecord* record, const void* cell, int index) {
  if (!valid(record)) return plat::setLastError(kStrInvalidArg, "invalid arg 1");
  if (cell == nullptr) return plat::setLastError(kStrNullPointer, "null arg 2");
  // As in strGetChar, types 2 and 3 write a 2-byte cell at byte offset index * 2; the length does
  // not change.
  if (record->type == 2 || record->type == 3) {
    if (index < 0 || index > record->length / 2 - 1) return plat::setLastError(kStrInvalidArg, "invalid arg 2");
    std::memcpy(record->text + index * 2, cell, 2);
    return 0;
  }
  if (index < 0 || index > record->length - 1) return plat::setLastError(kStrInvalidArg, "invalid arg 2");
  record->text[index] = *static_cast<const char*>(cell);
  return 0;
}

int strToUpper(StrRecord* record) {
  if (!valid(record)) return plat::setLastError(kStrInvalidArg, "invalid arg");
  // Every byte within the length is folded, whatever the record's type.
  for (int i = 0; i < record->length; ++i) record->text[i] = foldUpper(record->text[i]);
  return 0;
}

int strToLower(StrRecord* record) {
  if (!valid(record)) return plat::setLastError(kStrInvalidArg, "invalid arg");
  for (int i = 0; i < record->length; ++i) record->text[i] = foldLower(record->text[i]);
  return 0;
}

// ---------------------------------------------------------------- comparison

int strCompare(const StrRecord* a, const StrRecord* b, bool caseSensitive) {
  if (!valid(a) || !valid(b)) return plat::setLastError(kStrInvalidArg, "invalid arg 1 or 2");
  // Bytes up to the shorter length decide first; if they agree, the shorter string sorts first:
  // "ab" against "abc" gives -1.
  int common = a->length < b->length ? a->length : b->length;
  int result = compareBytes(a->text, b->text, common, caseSensitive);
  if (result == 0 && a->length != b->length) result = a->length < b->length ? -1 : 1;
  return result;
}

int strCompareN(const StrRecord* a, const StrRecord* b, int count, bool caseSensitive) {
  if (!valid(a) || !valid(b)) return plat::setLastError(kStrInvalidArg, "invalid arg 1 or 2");
  if (count < 0) return plat::setLastError(kStrInvalidArg, "length underflow");
  // Like strncmp: a string that ends within the count sorts before one that
  // goes on.
  int la = a->length < count ? a->length : count;
  int lb = b->length < count ? b->length : count;
  int common = la < lb ? la : lb;
  // With count 3, "ab" against "abc" gives la = 2 and lb = 3; the common bytes agree, so the
  // result is -1.
  int result = compareBytes(a->text, b->text, common, caseSensitive);
  if (result == 0 && la != lb) result = la < lb ? -1 : 1;
  return result;
}

bool strEquals(const StrRecord* a, const StrRecord* b, bool caseSensitive) {
  // Invalid input answers false here without any last error from this function.
  return valid(a) && valid(b) && strCompare(a, b, caseSensitive) == 0;
}

bool strLess(const StrRecord* a, const StrRecord* b, bool caseSensitive) {
  // For valid records, strCompare answers only -1, 0 or 1, so a result of -1 means less.
  return valid(a) && valid(b) && strCompare(a, b, caseSensitive) == -1;
}

bool strGreater(const StrRecord* a, const StrRecord* b, bool caseSensitive) {
  return valid(a) && valid(b) && strCompare(a, b, caseSensitive) == 1;
}

// ---------------------------------------------------------------- trims

namespace {
// Only spaces and tabs are trimmed; line ends and other white space stay.
bool blank(char c) { return c == ' ' || c == '\t'; }

int trim(StrRecord* record, bool left, bool right) {
  if (!valid(record)) return plat::setLastError(kStrInvalidArg, "invalid arg");
  int begin = 0;
  int end = record->length;
  if (left) {
    while (begin < end && blank(record->text[begin])) ++begin;
  }
  if (right) {
    while (end > begin && blank(record->text[end - 1])) --end;
  }
  // When there is nothing to trim, the length comes back without any reallocation.
  if (begin == 0 && end == record->length) return record->length;
  // setText copies from inside the record's own text before freeing it.
  int rc = setText(record, record->text + begin, end - begin);
  return rc < 0 ? rc : record->length;
}
}  // namespace

int strTrimLeft(StrRecord* record) { return trim(record, true, false); }
int strTrimRight(StrRecord* record) { return trim(record, false, true); }
int strTrimBoth(StrRecord* record) { return trim(record, true, true); }

// ---------------------------------------------------------------- search

int strFindEx(const StrRecord* record, const StrRecord* pattern, int start, bool caseSensitive,
              bool forward) {
  if (!valid(record) || !valid(pattern)) {
    return plat::setLastError(kStrInvalidArg, "strFindEx - invalid arg 1 or 2");
  }
  // A pattern longer than the text is an error, not just a failed match.
  if (pattern->length > record->length) {
    return plat::setLastError(kStrInvalidArg, "strFindEx - arg 2 longer that arg 1");
  }
  // These are the positions where the pattern fits: a 5-byte text and a 2-byte pattern give
  // candidates 0 to 3.
  int candidates = record->length - pattern->length + 1;
  if (start > candidates - 1) return plat::setLastError(kStrInvalidArg, "strFindEx - invalid arg 3");
  // The text and the pattern must have the same type.
  if (record->type != pattern->type) {
    return plat::setLastError(kStrTypesConflict, "strFindEx - types conflict");
  }
  // A negative start means forward from 0, or backward from the last candidate.
  if (start < 0) start = forward ? 0 : candidates - 1;
  if (forward) {
    for (int i = start; i < candidates; ++i) {
      // An empty pattern matches at once, at the start position.
      if (matchAt(record->text + i, pattern->text, pattern->length, caseSensitive)) return i;
    }
  } else {
    for (int i = start; i >= 0; --i) {
      if (matchAt(record->text + i, pattern->text, pattern->length, caseSensitive)) return i;
    }
  }
  return -1;
}

int strFind(const StrRecord* record, const StrRecord* pattern, int start, bool caseSensitive) {
  return strFindEx(record, pattern, start, caseSensitive, true);
}

namespace {
int searchData(const StrRecord* record, const char* text, int start, bool caseSensitive,
               bool forward, const char* nullMessage) {
  // Null input is reported with the caller's own message.
  if (record == nullptr || text == nullptr) return plat::setLastError(kStrNullPointer, "%s", nullMessage);
  // The borrowed pattern takes the record's type, so the type check always passes for these
  // searches.
  StrRecord pattern = borrowed(text, record->type);
  return strFindEx(record, &pattern, start, caseSensitive, forward);
}
}  // namespace

int strFindData(const StrRecord* record, const char* text, int start, bool caseSensitive) {
  return searchData(record, text, start, caseSensitive, true, "strFindData null ptr in");
}

int strIndexOf(const StrRecord* record, const char* text, int start, bool caseSensitive) {
  return searchData(record, text, start, caseSensitive, true, "strIndexOf null ptr in");
}

int strLastIndexOf(const StrRecord* record, const char* text, int start, bool caseSensitive) {
  return searchData(record, text, start, caseSensitive, false, "strLastIndexOf null ptr in");
}

int strEndsWith(const StrRecord* record, const char* text, bool caseSensitive) {
  // Searching backward from the last candidate, this returns the last occurrence anywhere in the
  // text; it equals the record's length minus the text's length exactly when the record ends with
  // the text: "abcab" and "ab" give 3.
  return searchData(record, text, -1, caseSensitive, false, "strEndsWith null ptr in");
}

// ---------------------------------------------------------------- replace

int strReplace(StrRecord* record, const StrRecord* find, const StrRecord* replacement, int start,
               bool caseSensitive, bool all) {
  // An empty find text would match everywhere and never finish with |all|.
  if (!valid(record) || !valid(find) || !valid(replacement) || find->length == 0) {
    return plat::setLastError(kStrInvalidArg, "invalid arg 1, 2 or 3");
  }
  // Only type 1 records are rewritten.
  if (record->type != 1) return plat::setLastError(kStrTypeNotSupported, "type not supported");
  if (record->length == 0) return plat::setLastError(kStrEmptyString, "arg 1: empty string");
  // A record shorter than the find text answers -1 without setting a last error.
  if (record->length < find->length) return -1;

  // When there is no match, the search's own result is returned.
  int first = strFind(record, find, start, caseSensitive);
  if (first < 0) return first;
  int p = first;
  for (;;) {
    // When the lengths are equal, the match is overwritten in place with no reallocation.
    if (find->length == replacement->length) {
      std::memcpy(record->text + p, replacement->text, static_cast<size_t>(replacement->length));
    } else {
      // Otherwise the text is rebuilt around the match: "aXb" with "X" replaced by "YY" becomes
      // "aYYb", of length 4.
      int length = record->length - find->length + replacement->length;
      char* rebuilt = allocText(length);
      if (rebuilt == nullptr) return plat::setLastError(kStrHeapError, "heap error");
      std::memcpy(rebuilt, record->text, static_cast<size_t>(p));
      std::memcpy(rebuilt + p, replacement->text, static_cast<size_t>(replacement->length));
      std::memcpy(rebuilt + p + replacement->length, record->text + p + find->length,
                  static_cast<size_t>(record->length - p - find->length));
      std::free(record->text);
      record->text = rebuilt;
      record->length = length;
    }
    if (!all) break;
    // Stop quietly once no further match fits, rather than letting the
    // search record a bad start as a failure.
    int next = p + replacement->length;
    if (next > record->length - find->length) break;
    // The search resumes after the inserted text, so a replacement that contains the find text
    // (for example "a" to "aa") is not matched again.
    p = strFind(record, find, next, caseSensitive);
    if (p < 0) break;
  }
  // The answer is the position of the first match, however many were replaced.
  return first;
}

int strReplaceData(StrRecord* record, const char* find, const char* replacement, int start,
                   bool caseSensitive, bool all) {
  if (record == nullptr || find == nullptr || replacement == nullptr) {
    return plat::setLastError(kStrNullPointer, "strReplaceData null ptr in");
  }
  // Both texts are borrowed as type 1, the only record type strReplace accepts.
  StrRecord f = borrowed(find, 1);
  StrRecord r = borrowed(replacement, 1);
  return strReplace(record, &f, &r, start, caseSensitive, all);
}

// ---------------------------------------------------------------- editing

int strSetLength(StrRecord* record, int length) {
  if (!valid(record)) return plat::setLastError(kStrInvalidArg, "invalid arg");
  if (record->type != 1) return plat::setLastError(kStrTypeNotSupported, "type not supported");
  if (length < 0 || length > record->length) return plat::setLastError(kStrBadLength, "arg 2");
  // The text can only be shortened, in place; the buffer keeps its size, and a NUL marks the cut.
  record->text[length] = '\0';
  record->length = length;
  return length;
}

namespace {
int swapSeparators(StrRecord* record, char from, char to) {
  if (!valid(record)) return plat::setLastError(kStrInvalidArg, "invalid arg");
  for (int i = 0; i < record->length; ++i) {
    // Every byte within the length is swapped, inner NUL bytes included.
    if (record->text[i] == from) record->text[i] = to;
  }
  return 0;
}
}  // namespace

int strToDosPath(StrRecord* record) { return swapSeparators(record, '/', '\\'); }
int strToUnixPath(StrRecord* record) { return swapSeparators(record, '\\', '/'); }

// ---------------------------------------------------------------- numbers

bool strIsNumber(const StrRecord* record, bool allowDecimalPoint) {
  if (!valid(record)) {
    plat::setLastError(kStrInvalidArg, "invalid arg");
    return false;
  }
  // An empty text is reported as its own error before the shared test runs.
  if (record->length == 0) {
    plat::setLastError(kStrEmptyString, "empty string");
    return false;
  }
  return SStringIsNumber(record->text, record->length, allowDecimalPoint);
}

bool strIsHex(const StrRecord* record) {
  if (!valid(record)) {
    plat::setLastError(kStrInvalidArg, "invalid arg");
    return false;
  }
  // An empty text is not hexadecimal, and no last error is set for it.
  if (record->length == 0) return false;
  for (int i = 0; i < record->length; ++i) {
    char c = record->text[i];
    if (!((c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}

bool strToInt(const StrRecord* record, int* value, int base) {
  if (value == nullptr) return false;
  if (base == 16) {
    // Only hexadecimal digits reach the conversion; with more than eight digits, the low 32 bits
    // are kept.
    if (!strIsHex(record)) return false;
    *value = static_cast<int>(strHexToUInt(record));
    return true;
  }
  // Decimal points pass the check, but strtol stops at them: "12.5" gives 12.
  if (!strIsNumber(record, true)) return false;
  // atoi is undefined when the value does not fit; clamp as a 32-bit strtol.
  long parsed = std::strtol(record->text, nullptr, 10);
  // long may be wider than int, so the value is clamped to the int range.
  if (parsed > INT_MAX) parsed = INT_MAX;
  if (parsed < INT_MIN) parsed = INT_MIN;
  *value = static_cast<int>(parsed);
  return true;
}

uint32_t strHexToUInt(const StrRecord* record) {
  if (!valid(record)) {
    plat::setLastError(kStrNullPointer, "ptr null");
    return 0;
  }
  uint32_t value = 0;
  // Each digit shifts the value up four bits: "1A" gives 1 * 16 + 10 = 26; beyond eight digits,
  // the high ones drop off.
  for (int i = 0; i < record->length; ++i) value = value * 16 + hexDigit(record->text[i]);
  return value;
}

// The output is always eight lower-case digits, zero-padded and with no terminator: 255 gives
// "000000ff".
void strUIntToHex8(char buffer[8], uint32_t value) {
  static const char kDigits[] = "0123456789abcdef";
  for (int i = 7; i >= 0; --i) {
    buffer[i] = kDigits[value & 0xF];
    value >>= 4;
  }
}

// Unlike strHexToUInt, any non-hexadecimal character fails with -1 and leaves *value untouched.
int strHex8ToUInt(const char buffer[8], uint32_t* value) {
  if (buffer == nullptr || value == nullptr) return -1;
  uint32_t result = 0;
  for (int i = 0; i < 8; ++i) {
    char c = buffer[i];
    uint32_t digit;
    if (c >= '0' && c <= '9') {
      digit = static_cast<uint32_t>(c - '0');
    } else if (c >= 'a' && c <= 'f') {
      digit = static_cast<uint32_t>(c - 'a' + 10);
    } else if (c >= 'A' && c <= 'F') {
      digit = static_cast<uint32_t>(c - 'A' + 10);
    } else {
      return -1;
    }
    // Each digit enters at the bottom: "0000001a" gives 26.
    result = (result << 4) | digit;
  }
  *value = result;
  return 0;
}
