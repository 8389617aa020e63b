// The two conversions between a plain-text body and an HTML body that the
// mail host needs to keep both alternatives of a message saying the same.
#pragma once

#include <string>
#include <string_view>

namespace mailhost {

// The text a reader sees in |html|: tags dropped (with script and style
// contents), line breaks for <br>, paragraphs, headings, list items and
// table rows, the common character references decoded, runs of blanks
// folded.
std::string textFromHtml(std::string_view html);

// |text| as an HTML document: special characters escaped, line breaks as
// <br>.
std::string htmlFromText(std::string_view text);

// |text| escaped for use inside HTML.
std::string escapeHtml(std::string_view text);

}  // namespace mailhost
