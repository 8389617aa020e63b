// SStringTokenizer: splitting a text into SString tokens.
#include "engine/foundation/SStringTokenizer.h"

SStringTokenizer::SStringTokenizer() = default;

SStringTokenizer::SStringTokenizer(const SString& text, char delimiter) { tokenize(text, delimiter); }

bool SStringTokenizer::tokenize(const SString& text, char delimiter) {
  tokens_.clear();
  index_ = 0;
  SString rest(text);
  for (;;) {
    int at = rest.IndexOf(delimiter, 0);
    // The loop stops when no delimiter is left or fewer than two characters remain, so a lone
    // trailing delimiter ends it: "a;" adds "a" and leaves an empty remainder.
    if (at < 0 || rest.GetLength() < 2) break;
    tokens_.add(new SString(rest.subString(0, at)));
    rest = rest.subString(at + 1);
  }
  // The remainder becomes the last token unless it is empty or is just the delimiter the loop
  // stopped on, as for the text ";".
  if (!rest.IsEmpty() && rest.GetAt(0) != delimiter) tokens_.add(new SString(rest));
  return tokens_.count() > 0;
}

bool SStringTokenizer::nextToken(SString& token) {
  if (index_ < 0 || index_ >= tokens_.count()) return false;
  token = *tokens_.elementAt(index_++);
  return true;
}
