// StrRecord: the plain string record of the engine's plain-function code
// (buffered files, the cooker, password blocks) and its str... functions.
//
// These functions never throw.  A failure formats its message into the
// process-wide last error (platform/LastError.h) with a negative code and the
// function returns that code, or false / null when its result is a truth
// value or a pointer.  Only character type 1 (single bytes) is made by the
// engine; types 2 and 3 are understood by strGetChar/strSetChar only.
#pragma once

#include <cstdint>

struct StrRecord {
  char* text;   // owned, NUL-terminated, at least length + 1 bytes
  int length;   // -1 after strClear
  int type;     // 1..4, 1 = single bytes
};

// Failure codes (stored negative in the last error).
enum StrError {
  kStrInvalidArg = -100,
  kStrHeapError = -101,
  kStrEmptyString = -103,
  kStrBadLength = -105,
  kStrNullPointer = -106,
  kStrTypesConflict = -120,
  kStrTypeNotSupported = -121,
};

// Makes a new record holding a copy of |length| bytes of |text| (negative
// length: up to the NUL) and stores it in *record.  With |clearFirst| the
// record *record held before is released first.  Returns 0 or a code.
int strInit(StrRecord** record, const char* text, int length, int type = 1, bool clearFirst = false);
StrRecord* strNew(const char* text, int length);  // type 1; null text gives null
StrRecord* strDup(const StrRecord* record);

void strFree(StrRecord* record);
void strRelease(StrRecord** record);  // frees and sets *record to null
int strClear(StrRecord* record);      // frees the text only; length becomes -1

bool strIsEmpty(const StrRecord* record);
int strLength(const StrRecord* record);
const char* strData(const StrRecord* record);
int strType(const StrRecord* record);

StrRecord* strSubstring(const StrRecord* record, int start, int count);
int strAppend(StrRecord* record, const char* text, int count);  // returns the new length

// |cell| is a char for type 1, a 16-bit unit for types 2 and 3.
int strGetChar(const StrRecord* record, void* cell, int index);
int strSetChar(StrRecord* record, const void* cell, int index);

int strToUpper(StrRecord* record);
int strToLower(StrRecord* record);

int strCompare(const StrRecord* a, const StrRecord* b, bool caseSensitive);
int strCompareN(const StrRecord* a, const StrRecord* b, int count, bool caseSensitive);
bool strEquals(const StrRecord* a, const StrRecord* b, bool caseSensitive);
bool strLess(const StrRecord* a, const StrRecord* b, bool caseSensitive);
bool strGreater(const StrRecord* a, const StrRecord* b, bool caseSensitive);

// Trims spaces and tabs; each returns the new length or a code.
int strTrimLeft(StrRecord* record);
int strTrimRight(StrRecord* record);
int strTrimBoth(StrRecord* record);

// Position of |pattern| searching from |start| (negative: the first candidate
// in the search direction), -1 when absent, or a code.
int strFindEx(const StrRecord* record, const StrRecord* pattern, int start, bool caseSensitive,
              bool forward);
int strFind(const StrRecord* record, const StrRecord* pattern, int start, bool caseSensitive);
int strFindData(const StrRecord* record, const char* text, int start, bool caseSensitive);
int strIndexOf(const StrRecord* record, const char* text, int start, bool caseSensitive);
int strLastIndexOf(const StrRecord* record, const char* text, int start, bool caseSensitive);
// Position of the last occurrence; the text ends with |text| when that equals
// length - strlen(text).
int strEndsWith(const StrRecord* record, const char* text, bool caseSensitive);

// Returns the position of the first replacement, -1 when there was none, or a
// code.
int strReplace(StrRecord* record, const StrRecord* find, const StrRecord* replacement, int start,
               bool caseSensitive, bool all);
int strReplaceData(StrRecord* record, const char* find, const char* replacement, int start,
                   bool caseSensitive, bool all);

int strSetLength(StrRecord* record, int length);  // returns the new length or a code
int strToDosPath(StrRecord* record);
int strToUnixPath(StrRecord* record);

bool strIsNumber(const StrRecord* record, bool allowDecimalPoint);
bool strIsHex(const StrRecord* record);
bool strToInt(const StrRecord* record, int* value, int base);
uint32_t strHexToUInt(const StrRecord* record);  // 0 (and the last error) for a null record

// Eight lower-case hexadecimal characters, most significant byte first (no
// NUL is written), and back; strHex8ToUInt answers 0, or -1 for a character
// that is not a hexadecimal digit.
void strUIntToHex8(char buffer[8], uint32_t value);
int strHex8ToUInt(const char buffer[8], uint32_t* value);
