// CSealEngine::optionStringNotes: what setOptions would silently pass over
// or read differently from what a person wrote, one note per item.
#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "engine/package/CSealEngine.h"
#include "engine/package/OptionKeywords.h"
#include "engine/package/URLString.h"

namespace {
using optionstring::Keyword;
using optionstring::Kind;

// Only ASCII 'A' to 'Z' are lowered, so bytes outside that range compare as written.
std::string lowerCase(const std::string& text) {
  std::string lower = text;
  for (char& c : lower) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + ('a' - 'A'));
  }
  return lower;
}

// Texts from the option string as notes show them: cut after 40 bytes.
std::string shown(const SString& text) {
  constexpr int kShown = 40;
  std::string value(text.GetData(), static_cast<size_t>(text.GetLength()));
  // A value of exactly 40 bytes stays whole; one of 50 bytes shows as its first 40 bytes and
  // "...", 43 bytes in all.
  if (value.size() > kShown) value = value.substr(0, kShown) + "...";
  return value;
}

// Edits (insert, delete, replace) between two keywords, without regard to case.
size_t editDistance(const std::string& a, const std::string& b) {
  // Levenshtein distance kept in one row. Before row i is filled, row[j] is the distance between
  // the first i-1 characters of a and the first j of b, and diagonal carries the old row[j-1]. For
  // example, "opencont" against "opencount" gives 1, one insertion.
  std::vector<size_t> row(b.size() + 1);
  for (size_t j = 0; j <= b.size(); ++j) row[j] = j;
  for (size_t i = 1; i <= a.size(); ++i) {
    size_t diagonal = row[0];
    row[0] = i;
    for (size_t j = 1; j <= b.size(); ++j) {
      const size_t above = row[j];
      row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
      diagonal = above;
    }
  }
  return row[b.size()];
}

// The keyword an unknown key is most likely a misspelling of, or "".
std::string nearestKeyword(const SString& key) {
  // bestEdits starts at 3, so a keyword three or more edits away is never suggested and "" comes
  // back. Because only a strictly smaller count replaces best, a tie keeps the keyword that comes
  // first in kKeywords.
  constexpr size_t kMostEdits = 2;
  const std::string typed = lowerCase(key.GetData());
  std::string best;
  size_t bestEdits = kMostEdits + 1;
  for (const Keyword& keyword : optionstring::kKeywords) {
    const size_t edits = editDistance(typed, lowerCase(keyword.name));
    if (edits < bestEdits) {
      bestEdits = edits;
      best = keyword.name;
    }
  }
  return best;
}

// An optional sign and digits, nothing else.
bool isPlainInteger(const SString& value) {
  // A lone "+" or "-" and the empty text are false. "007" and "-12" are true; " 5" and "5 " are
  // false.
  const char* p = value.GetData();
  if (*p == '+' || *p == '-') ++p;
  if (*p == '\0') return false;
  for (; *p != '\0'; ++p) {
    if (*p < '0' || *p > '9') return false;
  }
  return true;
}

// The pieces written one after the other.
std::string joined(std::initializer_list<std::string_view> pieces) {
  std::string text;
  for (std::string_view piece : pieces) text.append(piece);
  return text;
}

// "'key=value'" as notes show an item.
std::string item(const SString& key, const SString& value) {
  return joined({"'", shown(key), "=", shown(value), "'"});
}

// The note on a count value, "" when the engine reads it as written.
std::string countNote(const Keyword& keyword, const SString& key, const SString& value) {
  // The open count is told apart by comparing the pointer to its setter. The "no limit" hint is
  // added only to readings of 0 or below.
  const bool openCount = keyword.number == &CSealEngine::setOpenCount;
  const char* noLimit = openCount ? " (no limit on opens)" : "";
  // This mirrors setOptions: a checked count that is not numeric never reaches its setter, while a
  // plain count passes 0.
  if (!value.IsNumber(false)) {
    if (keyword.kind == Kind::kCheckedCount)
      return joined({item(key, value), " is not a number and is ignored"});
    return joined({item(key, value), " is not a number and is read as 0", noLimit});
  }
  const int number = value.GetInt(10);
  const std::string reading = std::to_string(number);
  // Here the value passes IsNumber but carries more than a sign and digits, so the note reports
  // what GetInt made of it.
  if (!isPlainInteger(value)) {
    return joined({item(key, value), " is not a plain number and is read as ", reading,
                   number <= 0 ? noLimit : ""});
  }
  // errno is cleared first because strtoll sets it only on overflow. A stale ERANGE from an
  // earlier call would otherwise flag a valid value. Values beyond int range, such as
  // "3000000000", are reported with GetInt's reading.
  errno = 0;
  const long long written = std::strtoll(value.GetData(), nullptr, 10);
  if (errno == ERANGE || written > INT_MAX || written < INT_MIN) {
    return joined({item(key, value), " is out of range and is read as ", reading,
                   number <= 0 ? noLimit : ""});
  }
  // An in-range negative open count is read as written, yet still gets a note, because its meaning
  // is not obvious.
  if (openCount && number < 0)
    return joined({item(key, value), " is below 0 and means no limit on opens"});
  return "";
}

// The note on a flag value, "" when it plainly says on or off.
std::string flagNote(const SString& key, const SString& value) {
  static const char* const kOff[] = {"0", "f", "false", "n", "no"};
  // Values that flagValue takes as on need no note. The off words are then compared in lower case,
  // so "No" and "FALSE" pass silently; any other value gets the note.
  if (optionstring::flagValue(value)) return "";
  const std::string lower = lowerCase(value.GetData());
  for (const char* off : kOff) {
    if (lower == off) return "";
  }
  return joined({item(key, value),
                 " is read as 0 (off): only a value starting with t, T, y, Y or 1 switches it on"});
}
}  // namespace

std::vector<std::string> CSealEngine::optionStringNotes(const char* options) {
  // A null pointer is parsed as the empty string. A bad escape throws here, before any note is
  // collected.
  const URLString parsed(SString(options != nullptr ? options : ""));
  std::vector<std::string> notes;
  if (!parsed.getBase().IsEmpty()) {
    notes.push_back(joined({"the text before the first '?' ('", shown(parsed.getBase()),
                            "') is ignored; write a '?' inside a value as %3F"}));
  }
  // Repeats are found by keyword, not by the key's spelling, so two keys that findKeyword maps to
  // one keyword count as a repeat.
  std::vector<const Keyword*> seen;
  for (int i = 0; i < parsed.count(); ++i) {
    const SString& key = parsed.keyAt(i);
    const SString& value = parsed.valueAt(i);
    if (key.IsEmpty() && value.IsEmpty()) continue;  // "&&": harmless
    const Keyword* keyword = optionstring::findKeyword(key);
    if (keyword == nullptr) {
      const std::string nearest = nearestKeyword(key);
      notes.push_back(joined({"unknown keyword '", shown(key), "' is ignored",
                              nearest.empty() ? "" : " (did you mean '", nearest,
                              nearest.empty() ? "" : "'?)"}));
      continue;
    }
    if (std::find(seen.begin(), seen.end(), keyword) != seen.end()) {
      notes.push_back(
          joined({"'", shown(key), "' is given more than once; only its first value is used"}));
      continue;
    }
    // The keyword is marked seen before the empty check, so an empty first value still makes any
    // later value a repeat.
    seen.push_back(keyword);
    // setOptions skips empty values, so the setting stays as it was.
    if (value.IsEmpty()) {
      notes.push_back(joined({"'", shown(key), "' has no value and is ignored"}));
      continue;
    }
    std::string note;
    // Text keywords get no note of their own.
    if (keyword->kind == Kind::kFlag) note = flagNote(key, value);
    if (keyword->kind == Kind::kCount || keyword->kind == Kind::kCheckedCount) {
      note = countNote(*keyword, key, value);
    }
    if (!note.empty()) notes.push_back(note);
  }
  return notes;
}
