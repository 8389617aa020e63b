// URLString: the parser of the engine's option string.
//
// An option string is written like the query part of a URL: key=value items
// joined by "&", keys and values %-escaped ("+" stands for a space).  The
// whole text is parsed at construction into an ordered list of decoded
// pairs; duplicates are kept and lookups answer the first match.  A bad
// %-escape throws URLStringException before any pair is kept.
#pragma once

#include <cstddef>
#include <utility>
#include <vector>

#include "engine/foundation/SString.h"
#include "engine/package/URLStringException.h"

class URLString {
 public:
  explicit URLString(const SString& text);

  // The value of the first pair whose key matches the whole of |key|; an
  // empty text when none does.  Without case sensitivity only "A".."Z" and
  // "a".."z" are folded.
  SString getValue(const char* key, bool caseSensitive) const;

  // What stood before the first "?" (empty when nothing did).
  const SString& getBase() const { return base_; }

  int count() const { return static_cast<int>(pairs_.size()); }
  const SString& keyAt(int index) const { return pairs_.at(static_cast<std::size_t>(index)).first; }
  const SString& valueAt(int index) const { return pairs_.at(static_cast<std::size_t>(index)).second; }

  // "+" becomes a space, "%hh" the byte of the two hexadecimal digits; any
  // other byte is copied.  A "%" without two hexadecimal digits after it
  // throws URLStringException "URLString::decode() Hex out of range".
  static SString decode(const SString& text);

 private:
  SString base_;
  std::vector<std::pair<SString, SString>> pairs_;
};
