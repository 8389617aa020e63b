// CSString: the handle table over the str... functions.
#include "engine/foundation/CSString.h"

#include <cstdlib>
#include <new>

#include "platform/LastError.h"

namespace {

// A null handle maps to a null record, so each str... function receives null and reports it in its
// own way.
const StrRecord* rec(const CSString* s) { return s == nullptr ? nullptr : s->record; }
StrRecord* rec(CSString* s) { return s == nullptr ? nullptr : s->record; }

// Takes ownership of record. If the handle allocation fails, the record is freed and the heap
// error is set. A null record passes through as null without touching the last error, so whatever
// the str... call recorded is kept.
CSString* wrap(StrRecord* record) {
  if (record == nullptr) return nullptr;
  CSString* handle = new (std::nothrow) CSString{record};
  if (handle == nullptr) {
    strFree(record);
    plat::setLastError(1, "new_CSString::heap error");
  }
  return handle;
}

// Stays null until the first new_CSString points it at kTable, and CSString_table hands it out.
const CSStringTable* gTable = nullptr;

// This is positional aggregate initialisation, so each lambda must sit in the same order as the
// CSStringTable field it fills, from isEmpty through release.
const CSStringTable kTable = {
    [](const CSString* s) { return strIsEmpty(rec(s)); },
    [](const CSString* s) { return strLength(rec(s)); },
    [](const CSString* s) { return strData(rec(s)); },
    [](const CSString* s) { return strType(rec(s)); },
    [](CSString* s) { return strToUpper(rec(s)); },
    [](CSString* s) { return strToLower(rec(s)); },
    [](CSString* s) { return strTrimLeft(rec(s)); },
    [](CSString* s) { return strTrimRight(rec(s)); },
    [](CSString* s) { return strTrimBoth(rec(s)); },
    [](const CSString* s) { return wrap(strDup(rec(s))); },
    [](const CSString* s, int start, int count) { return wrap(strSubstring(rec(s), start, count)); },
    [](CSString* s, const char* text, int count) { return strAppend(rec(s), text, count); },
    [](CSString* s, const CSString* other) {
      const StrRecord* o = rec(other);
      // An unusable other handle is refused here with kStrInvalidArg instead of its text and
      // length being forwarded to strAppend.
      if (o == nullptr || o->length < 0 || o->text == nullptr) {
        return plat::setLastError(kStrInvalidArg, "invalid arg 2");
      }
      return strAppend(rec(s), o->text, o->length);
    },
    [](const CSString* s, void* cell, int index) { return strGetChar(rec(s), cell, index); },
    [](CSString* s, const void* cell, int index) { return strSetChar(rec(s), cell, index); },
    [](const CSString* s, const CSString* o, bool cs) { return strCompare(rec(s), rec(o), cs); },
    [](const CSString* s, const CSString* o, int n, bool cs) { return strCompareN(rec(s), rec(o), n, cs); },
    [](const CSString* s, const CSString* o, bool cs) { return strEquals(rec(s), rec(o), cs); },
    [](const CSString* s, const char* text, bool cs) {
      // Wraps text in a temporary record (a negative length means up to the NUL) so that strEquals
      // can compare record to record; the record is freed afterwards.
      StrRecord* other = strNew(text, -1);
      bool same = strEquals(rec(s), other, cs);
      strFree(other);
      return same;
    },
    [](const CSString* s, const CSString* o, bool cs) { return strLess(rec(s), rec(o), cs); },
    [](const CSString* s, const CSString* o, bool cs) { return strGreater(rec(s), rec(o), cs); },
    [](const CSString* s, const CSString* p, int start, bool cs, bool forward) {
      return strFindEx(rec(s), rec(p), start, cs, forward);
    },
    [](const CSString* s, const CSString* p, int start, bool cs) { return strFind(rec(s), rec(p), start, cs); },
    [](const CSString* s, const char* t, int start, bool cs) { return strFindData(rec(s), t, start, cs); },
    [](const CSString* s, const char* t, int start, bool cs) { return strIndexOf(rec(s), t, start, cs); },
    [](const CSString* s, const char* t, int start, bool cs) { return strLastIndexOf(rec(s), t, start, cs); },
    [](const CSString* s, const char* t, bool cs) { return strEndsWith(rec(s), t, cs); },
    [](CSString* s, const CSString* f, const CSString* r, int start, bool cs, bool all) {
      return strReplace(rec(s), rec(f), rec(r), start, cs, all);
    },
    [](CSString* s, const char* f, const char* r, int start, bool cs, bool all) {
      return strReplaceData(rec(s), f, r, start, cs, all);
    },
    [](CSString* s, int length) { return strSetLength(rec(s), length); },
    [](CSString* s) { return strToDosPath(rec(s)); },
    [](CSString* s) { return strToUnixPath(rec(s)); },
    [](const CSString* s, bool allowPoint) { return strIsNumber(rec(s), allowPoint); },
    [](const CSString* s) { return strIsHex(rec(s)); },
    [](const CSString* s, int* value, int base) { return strToInt(rec(s), value, base); },
    [](const CSString* s) { return strHexToUInt(rec(s)); },
    [](CSString* s, uint32_t value) {
      // The null check is needed here because strInit is handed the address of s->record, which
      // rec() cannot stand in for.
      if (s == nullptr) return plat::setLastError(kStrNullPointer, "ptr is NULL");
      // There are eight cells with no room for a terminator, so the length 8 is passed to strInit
      // explicitly.
      char digits[8];
      strUIntToHex8(digits, value);
      return strInit(&s->record, digits, 8, 1, true);
    },
    [](const CSString* s, uint32_t* value) {
      const StrRecord* r = rec(s);
      // A record with fewer than eight characters answers -1 before strHex8ToUInt reads the first
      // eight.
      if (r == nullptr || r->text == nullptr || r->length < 8) return -1;
      return strHex8ToUInt(r->text, value);
    },
    [](CSString* s, const char* text, int length) {
      if (s == nullptr) return plat::setLastError(kStrNullPointer, "ptr is NULL");
      return strInit(&s->record, text, length, 1, true);
    },
    [](CSString* s) { return strClear(rec(s)); },
    [](CSString* s) {
      // Releasing a null handle does nothing. Otherwise the record is freed before the handle that
      // points at it.
      if (s == nullptr) return;
      strFree(s->record);
      delete s;
    },
};

}  // namespace

CSString* new_CSString(const char* text, int length) {
  // The first call installs the table, so CSString_table stays null until some handle has been
  // made.
  if (gTable == nullptr) gTable = &kTable;
  // A null text and a zero length both become the empty string literal with length 0.
  if (text == nullptr || length == 0) {
    text = "";
    length = 0;
  }
  StrRecord* record = nullptr;
  // Any nonzero result from strInit is reported as a heap error, and no handle is made.
  if (strInit(&record, text, length, 1, false) != 0) {
    plat::setLastError(1, "new_CSString::heap error");
    return nullptr;
  }
  return wrap(record);
}

const CSStringTable* CSString_table() { return gTable; }
