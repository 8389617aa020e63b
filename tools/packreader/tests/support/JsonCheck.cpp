// JsonCheck: recursive-descent JSON syntax check.
#include "JsonCheck.h"

#include <cctype>
#include <cstring>

namespace {

// One cursor i_ walks the text. Each parse method starts at i_, advances past what it accepts and
// returns false where it stops, so i_ then marks the fault. The text is held by reference and must
// outlive the checker.
class Checker {
 public:
  explicit Checker(const std::string& t) : t_(t) {}
  bool document() {
    space();
    if (!value(0)) return false;
    space();
    // The whole text must be used, so "1 2" fails after the first value.
    return i_ == t_.size();
  }
  size_t at() const { return i_; }

 private:
  bool value(int depth) {
    // Nesting deeper than 64 is refused, which bounds the recursion.
    if (depth > 64 || i_ >= t_.size()) return false;
    switch (t_[i_]) {
      case '{': return object(depth);
      case '[': return array(depth);
      case '"': return string();
      case 't': return word("true");
      case 'f': return word("false");
      case 'n': return word("null");
      // Anything else is tried as a number, which fails at once on a character that is not a
      // digit.
      default: return number();
    }
  }
  bool object(int depth) {
    ++i_;
    space();
    if (peek('}')) return ++i_, true;
    while (true) {
      space();
      // Keys must be strings. A trailing comma before '}' therefore fails here.
      if (!string()) return false;
      space();
      if (!peek(':')) return false;
      ++i_;
      space();
      if (!value(depth + 1)) return false;
      space();
      if (peek('}')) return ++i_, true;
      if (!peek(',')) return false;
      ++i_;
    }
  }
  bool array(int depth) {
    ++i_;
    space();
    if (peek(']')) return ++i_, true;
    while (true) {
      space();
      if (!value(depth + 1)) return false;
      space();
      if (peek(']')) return ++i_, true;
      if (!peek(',')) return false;
      ++i_;
    }
  }
  bool string() {
    if (!peek('"')) return false;
    for (++i_; i_ < t_.size(); ++i_) {
      const unsigned char c = static_cast<unsigned char>(t_[i_]);
      if (c == '"') return ++i_, true;
      // Raw control characters are not allowed inside a string; they must be escaped.
      if (c < 0x20) return false;
      if (c == '\\') {
        if (++i_ >= t_.size()) return false;
        const char e = t_[i_];
        if (e == 'u') {
          for (int k = 0; k < 4; ++k)
            if (++i_ >= t_.size() || !std::isxdigit(static_cast<unsigned char>(t_[i_]))) return false;
        } else if (std::strchr("\"\\/bfnrt", e) == nullptr) {
          return false;
        }
      }
    }
    // The text ended before a closing quote.
    return false;
  }
  // Only an optional minus and digits are accepted; fractions and exponents are not. A lone "-"
  // fails because the last character read must be a digit.
  bool number() {
    const size_t start = i_;
    if (peek('-')) ++i_;
    while (i_ < t_.size() && std::isdigit(static_cast<unsigned char>(t_[i_]))) ++i_;
    return i_ > start && std::isdigit(static_cast<unsigned char>(t_[i_ - 1]));
  }
  bool word(const char* w) {
    const size_t n = std::strlen(w);
    // compare clamps the length at the end of the text, so a cut-off word such as "tru" fails.
    if (t_.compare(i_, n, w) != 0) return false;
    i_ += n;
    return true;
  }
  bool peek(char c) const { return i_ < t_.size() && t_[i_] == c; }
  void space() {
    while (i_ < t_.size() && std::strchr(" \t\r\n", t_[i_]) != nullptr) ++i_;
  }

  const std::string& t_;
  size_t i_ = 0;
};

}  // namespace

bool isValidJson(const std::string& text, size_t* where) {
  Checker checker(text);
  const bool ok = checker.document();
  // where is written only on failure.
  if (!ok && where != nullptr) *where = checker.at();
  return ok;
}
