// The recipient-ID parse of the recipient-ID dialog: the IDs found in a
// text of lines ended by CR LF. A line counts when, trimmed of spaces, it
// has at least 36 characters with "-" at positions 9, 14, 19 and 24
// (1-based, the textual GUID layout without braces); its first 36
// characters are the ID and the rest of the line is ignored. Texts of
// fewer than 3 characters hold none; a lone LF is no line end (it is
// dropped), so LF-only text is one line. Duplicates are kept.
#pragma once

#include <string>
#include <vector>

namespace cv {

std::vector<std::string> ParseReceiverIDs(const std::string& text);

}  // namespace cv
