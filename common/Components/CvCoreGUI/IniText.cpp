// INI text: reading and changing values (see IniText.h).
#include "common/Components/CvCoreGUI/IniText.h"

namespace cv {
namespace {

constexpr std::size_t npos = std::string::npos;

// Only space and tab count as blanks; CR is stripped per line in the constructor. An all-blank
// input gives an empty view.
std::string_view trim(std::string_view text) {
  std::size_t first = text.find_first_not_of(" \t");
  if (first == npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// Folds only ASCII A-Z, so "Directory" matches "DIRECTORY", but other bytes must be equal.
bool sameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = char(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = char(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

// The name of a section header line, or nothing for other lines.
std::optional<std::string_view> sectionName(std::string_view line) {
  std::string_view t = trim(line);
  if (t.empty() || t.front() != '[') return std::nullopt;
  t.remove_prefix(1);
  // A header without "]" still counts: "[Dir" names "Dir". Text after the first "]" is ignored.
  std::size_t close = t.find(']');
  return trim(close == npos ? t : t.substr(0, close));
}

// Only a leading ";" marks a comment; a "#" line is treated like any other line.
bool isComment(std::string_view line) {
  std::string_view t = trim(line);
  return !t.empty() && t.front() == ';';
}

}  // namespace

// A final LF adds no empty line: "a\nb\n" gives two lines, and empty text gives none. A CR inside
// a line stays.
IniText::IniText(std::string_view text) {
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    std::string_view line = text.substr(start, end == npos ? npos : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines_.emplace_back(line);
    if (end == npos) break;
    start = end + 1;
  }
}

// The first matching header wins, so a later duplicate of the section is never read or written.
std::size_t IniText::findSection(std::string_view section) const {
  section = trim(section);
  for (std::size_t i = 0; i < lines_.size(); ++i) {
    std::optional<std::string_view> name = sectionName(lines_[i]);
    if (name && sameName(*name, section)) return i;
  }
  return npos;
}

// The scan stops at the next header. Lines without "=" and comment lines are skipped, so "; key=1"
// is not a key. The first match wins.
std::size_t IniText::findKey(std::size_t header, std::string_view key) const {
  key = trim(key);
  for (std::size_t i = header + 1; i < lines_.size() && !sectionName(lines_[i]); ++i) {
    const std::string& line = lines_[i];
    std::size_t eq = line.find('=');
    if (eq == npos || isComment(line)) continue;
    if (sameName(trim(std::string_view(line).substr(0, eq)), key)) return i;
  }
  return npos;
}

std::optional<std::string> IniText::value(std::string_view section, std::string_view key) const {
  std::size_t header = findSection(section);
  if (header == npos) return std::nullopt;
  std::size_t at = findKey(header, key);
  if (at == npos) return std::nullopt;
  // Everything after the first "=" is the value, so "a=b=c" reads as "b=c".
  std::string_view v = trim(std::string_view(lines_[at]).substr(lines_[at].find('=') + 1));
  // Quotes go only when both ends hold the same quote: "'x'" gives x, while a single quote
  // character alone or mismatched ends stay as they are.
  if (v.size() >= 2 && (v.front() == '"' || v.front() == '\'') && v.back() == v.front()) {
    v = v.substr(1, v.size() - 2);
  }
  return std::string(v);
}

// The value is stored as given, without quoting, so a value that starts and ends with the same
// quote reads back without them.
void IniText::setValue(std::string_view section, std::string_view key, std::string_view value) {
  section = trim(section);
  key = trim(key);
  std::size_t header = findSection(section);
  if (header == npos) {
    // A blank line separates the new section from the text before it, unless the text is empty or
    // already ends blank.
    if (!lines_.empty() && !trim(lines_.back()).empty()) lines_.emplace_back();
    lines_.push_back("[" + std::string(section) + "]");
    lines_.push_back(std::string(key) + "=" + std::string(value));
    return;
  }
  // Keeps the key's own spelling but drops the blanks around it and the old value: "Key =  x"
  // becomes "Key=new".
  if (std::size_t at = findKey(header, key); at != npos) {
    std::string& line = lines_[at];
    line = std::string(trim(std::string_view(line).substr(0, line.find('=')))) + "=" +
           std::string(value);
    return;
  }
  // After the section's last line that is not blank.
  std::size_t last = header;
  // Blank lines at the end of the section stay after the new key. For example, with the header at
  // 0, a key at 1, a blank line at 2 and the next header at 3, the key goes in at 2.
  for (std::size_t i = header + 1; i < lines_.size() && !sectionName(lines_[i]); ++i) {
    if (!trim(lines_[i]).empty()) last = i;
  }
  lines_.insert(lines_.begin() + std::ptrdiff_t(last + 1),
                std::string(key) + "=" + std::string(value));
}

// Every line ends with LF, so a file read with CRLF is written back with LF.
std::string IniText::text() const {
  std::string out;
  for (const std::string& line : lines_) out += line + "\n";
  return out;
}

std::optional<std::string> IniText::invalidSection(std::string_view section) {
  if (trim(section).empty()) return "the section name is empty";
  // The explicit length 3 keeps the NUL in the set; a plain literal would end before it.
  if (section.find_first_of(std::string_view("\r\n\0", 3)) != npos)
    return "the section name holds a line break or NUL";
  if (section.find(']') != npos) return "the section name holds \"]\"";
  return std::nullopt;
}

std::optional<std::string> IniText::invalidKey(std::string_view key) {
  std::string_view t = trim(key);
  if (t.empty()) return "the key is empty";
  if (key.find_first_of(std::string_view("\r\n\0", 3)) != npos)
    return "the key holds a line break or NUL";
  if (key.find('=') != npos) return "the key holds \"=\"";
  // Such a key would read back as a header or as a comment.
  if (t.front() == '[' || t.front() == ';') return "the key starts with \"[\" or \";\"";
  return std::nullopt;
}

// An empty value is allowed.
std::optional<std::string> IniText::invalidValue(std::string_view value) {
  if (value.find_first_of(std::string_view("\r\n\0", 3)) != npos)
    return "the value holds a line break or NUL";
  return std::nullopt;
}

}  // namespace cv
