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
// forDisplay of at most the first |limit| bytes, followed by "..." when it
// was cut: user input echoed in a message never floods the terminal.
std::string excerpt(const std::string& text, size_t limit = 200);
// The excerpt in single quotes, as messages quote what a user gave.
std::string quoted(const std::string& text, size_t limit = 200);
// A JSON string literal with its quotes.  Valid UTF-8 passes (control
// characters, C1 included, as \u00HH escapes); every byte that is not part
// of valid UTF-8 is written as the lone surrogate escape \udcHH (HH from 80
// to ff), as Python's "surrogateescape" error handler reads and writes them,
// so a name that is not UTF-8 is carried without loss.
std::string jsonString(const std::string& text);

}  // namespace textesc
