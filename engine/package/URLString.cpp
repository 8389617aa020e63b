// URLString: the parser of the engine's option string.
#include "engine/package/URLString.h"

#include <cstdio>
#include <string>

#include "engine/foundation/SStringTokenizer.h"

namespace {
// -1 marks a byte that is not a hexadecimal digit, and decode treats it as a bad escape.
int hexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

char foldAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + ('a' - 'A')) : c; }

// Succeeds only when the key matches the whole of wanted. Key "ab" against "abc" fails at
// wanted[2] 'c', and key "abc" against "ab" fails at the NUL.
bool sameKey(const SString& key, const char* wanted, bool caseSensitive) {
  const int length = key.GetLength();
  const char* data = key.GetData();
  int i = 0;
  for (; i < length; ++i) {
    if (wanted[i] == '\0') return false;
    const char a = caseSensitive ? data[i] : foldAscii(data[i]);
    const char b = caseSensitive ? wanted[i] : foldAscii(wanted[i]);
    if (a != b) return false;
  }
  return wanted[i] == '\0';
}
}  // namespace

URLStringException::URLStringException(const char* message) {
  // snprintf cuts an overlong message to fit message_ and always terminates it; a null message
  // gives an empty text.
  std::snprintf(message_, sizeof message_, "%s", message != nullptr ? message : "");
}

URLString::URLString(const SString& text) {
  SString query = text;
  const int mark = text.IndexOf('?', 0);
  // A "?" at index 0 leaves base_ empty, and without any "?" the whole text is the query.
  if (mark >= 1) base_ = text.subString(0, mark);
  if (mark >= 0) query = text.subString(mark + 1);

  // The appended "&" closes the last item; the tokenizer keeps empty items
  // between two "&" and adds none for the closing one.
  query.Append("&");
  SStringTokenizer items(query, '&');
  std::vector<std::pair<SString, SString>> pairs;
  SString item;
  while (items.nextToken(item)) {
    const int equals = item.IndexOf('=', 0);
    // When "=" is missing or at index 0, the whole item becomes a key with an empty value, so "=x"
    // gives the key "=x". For example, "pkg?a=1&b" gives base "pkg" and the pairs (a,"1") and
    // (b,"").
    if (equals >= 1) {
      pairs.emplace_back(decode(item.subString(0, equals)), decode(item.subString(equals + 1)));
    } else {
      pairs.emplace_back(decode(item), SString());
    }
  }
  // The pairs are collected locally and stored only after every item has been decoded, so a decode
  // throw leaves pairs_ unchanged.
  pairs_ = std::move(pairs);
}

SString URLString::getValue(const char* key, bool caseSensitive) const {
  if (key == nullptr) return SString();
  for (const auto& pair : pairs_) {
    if (sameKey(pair.first, key, caseSensitive)) return pair.second;
  }
  return SString();
}

SString URLString::decode(const SString& text) {
  const int length = text.GetLength();
  const char* data = text.GetData();
  std::string out;
  // Each escape turns three bytes into one, so the output is never longer than the input.
  out.reserve(static_cast<size_t>(length));
  for (int i = 0; i < length; ++i) {
    const char c = data[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%') {
      const int high = i + 1 < length ? hexValue(data[i + 1]) : -1;
      const int low = i + 2 < length ? hexValue(data[i + 2]) : -1;
      // Both digits are checked before either is used, so "%4" at the end of the text or "%g1"
      // throws.
      if (high < 0 || low < 0) throw URLStringException("URLString::decode() Hex out of range");
      out += static_cast<char>(high * 16 + low);
      // Skips the two digits just used; for example, "a%20b+c" decodes to "a b c".
      i += 2;
    } else {
      out += c;
    }
  }
  const int size = static_cast<int>(out.size());
  return SString(out.data(), size, size);
}
