// TextEscape: texts from a package (names, URLs, authors) made safe to show.
// Package texts are 8-bit and may be damaged or hostile: valid UTF-8 passes
// through, control characters and stray bytes are escaped, so nothing read
// from a package can move a terminal's cursor or break a JSON document.
#pragma once

#include <string>

namespace textesc {

// For a terminal: printable text and valid UTF-8 as they are; every other
// byte as \xHH.  Backslashes stay single: stored names use them as path
// separators.
std::string forDisplay(const std::string& text);
// A JSON string literal with its quotes.  Bytes that are not valid UTF-8
// are written as \u00HH (read as Latin-1).
std::string jsonString(const std::string& text);

}  // namespace textesc
