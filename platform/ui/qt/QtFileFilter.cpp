// The design's filter text to QFileDialog name filters.
#include "platform/ui/qt/QtFileFilter.h"

namespace plat::ui {
namespace {

std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    std::string::size_type end = text.find(separator, start);
    parts.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
    if (end == std::string::npos) return parts;
    start = end + 1;
  }
}

std::string trimmed(const std::string& text) {
  std::string::size_type first = text.find_first_not_of(" \t");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// "Documents (*.pdf;*.doc)" -> "Documents": Qt reads the patterns from the
// last parentheses, so the description's own list must not stand there.
std::string withoutPatternList(const std::string& description) {
  std::string text = trimmed(description);
  if (!text.empty() && text.back() == ')') {
    std::string::size_type open = text.rfind('(');
    if (open != std::string::npos && open > 0) text = trimmed(text.substr(0, open));
  }
  return text;
}

}  // namespace

std::vector<std::string> qtNameFilters(const std::string& designFilter) {
  std::vector<std::string> filters;
  if (designFilter.empty()) return filters;
  std::vector<std::string> parts = split(designFilter, '|');
  for (std::size_t i = 0; i < parts.size(); i += 2) {
    std::string description = withoutPatternList(parts[i]);
    std::string patterns;
    if (i + 1 < parts.size()) {
      for (const std::string& p : split(parts[i + 1], ';')) {
        std::string pattern = trimmed(p);
        // Characters that would end or confuse Qt's pattern list.
        if (pattern.empty() || pattern.find_first_of("() ") != std::string::npos) continue;
        patterns += (patterns.empty() ? "" : " ") + pattern;
      }
    }
    if (patterns.empty()) patterns = "*";
    if (description.empty()) description = patterns;
    filters.push_back(description + " (" + patterns + ")");
  }
  return filters;
}

}  // namespace plat::ui
