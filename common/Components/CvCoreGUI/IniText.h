// The text of an INI file as the settings file keeps it: "[Section]" lines,
// "key=value" lines, comments (";") and anything else kept as it stands.
// Section and key names match without regard to the case of A-Z and
// without their surrounding blanks; a value loses its surrounding blanks
// and one pair of matching quotes. Writing a key keeps every other line,
// and the key's own spelling and place when it exists.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace cv {

class IniText {
 public:
  IniText() = default;
  // Lines end at LF; a CR before it is dropped.
  explicit IniText(std::string_view text);

  // The value of the first |key| in the first section |section|; nothing
  // when either is missing.
  std::optional<std::string> value(std::string_view section, std::string_view key) const;
  // Sets |key| of |section|, adding the section at the end and the key at
  // the end of its section when missing. The names and the value must be
  // valid (see validName, validValue).
  void setValue(std::string_view section, std::string_view key, std::string_view value);

  // The file's text: the lines, each ended by LF.
  std::string text() const;

  // What could not be written so that it reads back: empty, or holding a
  // line break or NUL; a section name holding "]"; a key holding "=" or
  // starting with "[" or ";". Nothing when the name or value is good, else
  // the reason.
  static std::optional<std::string> invalidSection(std::string_view section);
  static std::optional<std::string> invalidKey(std::string_view key);
  static std::optional<std::string> invalidValue(std::string_view value);

 private:
  // Index of the section header line, or npos.
  std::size_t findSection(std::string_view section) const;
  // Index of the key's line within the section that starts after |header|.
  std::size_t findKey(std::size_t header, std::string_view key) const;

  std::vector<std::string> lines_;
};

}  // namespace cv
