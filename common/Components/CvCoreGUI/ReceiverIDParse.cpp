// The recipient-ID parse (see ReceiverIDParse.h).
#include "common/Components/CvCoreGUI/ReceiverIDParse.h"

namespace cv {

std::vector<std::string> ParseReceiverIDs(const std::string& text) {
  std::vector<std::string> ids;
  // Texts of 0 to 2 characters return no IDs.
  if (text.size() < 3) return ids;
  std::string lines = text;
  // A missing final CR LF is added, so the last line is ended like the others.
  if (lines.size() < 2 || lines.compare(lines.size() - 2, 2, "\r\n") != 0) lines += "\r\n";
  std::string withoutLf;
  withoutLf.reserve(lines.size());
  for (char c : lines)
    if (c != '\n') withoutLf += c;

  std::string::size_type start = 0;
  while (start < withoutLf.size()) {
    // Only CR ends a line, since every LF has been removed; a text without any CR is one line.
    std::string::size_type end = withoutLf.find('\r', start);
    if (end == std::string::npos) end = withoutLf.size();
    std::string line = withoutLf.substr(start, end - start);
    start = end + 1;
    std::string::size_type first = line.find_first_not_of(' ');
    if (first == std::string::npos) continue;
    line = line.substr(first, line.find_last_not_of(' ') - first + 1);
    // The positions 8, 13, 18 and 23 count from 0. A matching line of 40 characters yields its
    // first 36.
    if (line.size() >= 36 && line[8] == '-' && line[13] == '-' && line[18] == '-' &&
        line[23] == '-')
      ids.push_back(line.substr(0, 36));
  }
  return ids;
}

}  // namespace cv
