// SStringTokenizer: splits a text at a delimiter character into SString
// tokens, the way lists separated by ";", "&", "|" or "." are read.
//
// Empty items between two delimiters are kept; a trailing single delimiter
// adds nothing; a text of only the delimiter gives no token.
#pragma once

#include "engine/foundation/JVector.h"
#include "engine/foundation/SString.h"

class SStringTokenizer {
 public:
  SStringTokenizer();
  SStringTokenizer(const SString& text, char delimiter);

  // Replaces the tokens and starts over; true when at least one was found.
  bool tokenize(const SString& text, char delimiter);
  // The next token, or false (and |token| untouched) when none is left.
  bool nextToken(SString& token);
  int countTokens() const { return tokens_.count(); }

 private:
  int index_ = 0;
  JVector<SString> tokens_;
};
