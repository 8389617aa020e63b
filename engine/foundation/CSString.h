// CSString: a thin handle over a StrRecord for plain-function code.
//
// Every operation goes through one engine-wide table of 41 function pointers,
// made by the first new_CSString and kept for the life of the process; each
// entry forwards to the str... function of the same meaning on the held
// record (see StrRecord.h for results and failures).
#pragma once

#include <cstdint>

#include "engine/foundation/StrRecord.h"

struct CSString {
  StrRecord* record;
};

struct CSStringTable {
  bool (*isEmpty)(const CSString*);
  int (*length)(const CSString*);
  const char* (*data)(const CSString*);
  int (*type)(const CSString*);
  int (*toUpper)(CSString*);
  int (*toLower)(CSString*);
  int (*trimLeft)(CSString*);
  int (*trimRight)(CSString*);
  int (*trimBoth)(CSString*);
  CSString* (*dup)(const CSString*);
  CSString* (*substring)(const CSString*, int start, int count);
  int (*append)(CSString*, const char* text, int count);
  int (*appendString)(CSString*, const CSString* other);
  int (*getChar)(const CSString*, void* cell, int index);
  int (*setChar)(CSString*, const void* cell, int index);
  int (*compare)(const CSString*, const CSString* other, bool caseSensitive);
  int (*compareN)(const CSString*, const CSString* other, int count, bool caseSensitive);
  bool (*equals)(const CSString*, const CSString* other, bool caseSensitive);
  bool (*equalsData)(const CSString*, const char* text, bool caseSensitive);
  bool (*less)(const CSString*, const CSString* other, bool caseSensitive);
  bool (*greater)(const CSString*, const CSString* other, bool caseSensitive);
  int (*findEx)(const CSString*, const CSString* pattern, int start, bool caseSensitive, bool forward);
  int (*find)(const CSString*, const CSString* pattern, int start, bool caseSensitive);
  int (*findData)(const CSString*, const char* text, int start, bool caseSensitive);
  int (*indexOf)(const CSString*, const char* text, int start, bool caseSensitive);
  int (*lastIndexOf)(const CSString*, const char* text, int start, bool caseSensitive);
  int (*endsWith)(const CSString*, const char* text, bool caseSensitive);
  int (*replace)(CSString*, const CSString* find, const CSString* replacement, int start,
                 bool caseSensitive, bool all);
  int (*replaceData)(CSString*, const char* find, const char* replacement, int start,
                     bool caseSensitive, bool all);
  int (*setLength)(CSString*, int length);
  int (*toDosPath)(CSString*);
  int (*toUnixPath)(CSString*);
  bool (*isNumber)(const CSString*, bool allowDecimalPoint);
  bool (*isHex)(const CSString*);
  bool (*toInt)(const CSString*, int* value, int base);
  uint32_t (*hexToUInt)(const CSString*);
  // The text becomes the eight hexadecimal digits of |value|.
  int (*fromUInt)(CSString*, uint32_t value);
  // The first eight characters read back as a value (-1 when not hex or short).
  int (*hex8ToUInt)(const CSString*, uint32_t* value);
  int (*assign)(CSString*, const char* text, int length);
  int (*clear)(CSString*);
  void (*release)(CSString*);  // frees the record and the handle
};

static_assert(sizeof(CSStringTable) == 41 * sizeof(void (*)()), "the handle table has 41 entries");

// A new handle over a copy of |length| bytes of |text| (negative: up to the
// NUL; 0 or a null text: an empty record).  Null, with "new_CSString::heap
// error" in the last error, when memory runs out.
CSString* new_CSString(const char* text, int length);

// The engine-wide table; null until the first new_CSString.
const CSStringTable* CSString_table();
