/*
 * Converts automation values to and from text by fixed US rules, whatever the process locale.
 * parseNumber cleans a number text into a form std::from_chars can read, or hands "&H" and "&O"
 * texts to parseRadix. parseDate lowercases and splits the text with tokenize, takes out a time
 * pattern first, reads the remaining tokens as a date and builds the result with Date::fromParts.
 * formatNumber and formatDate write texts that parseNumber and parseDate read back.
 */
#include "platform/automation/VariantConvert.h"

#include <charconv>
#include <cstdio>
#include <cmath>
#include <cstdint>
#include <vector>

namespace automation {
namespace {

// These are byte-wise ASCII tests, so results never depend on the locale; non-ASCII bytes are
// neither blank, digit nor letter.
bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Returns a view into the same text; an all-blank text gives an empty view.
std::string_view trim(std::string_view s) {
  while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
  return s;
}

// Compares ASCII letters without case; texts of different lengths never match.
bool equalsNoCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (lower(a[i]) != lower(b[i])) return false;
  }
  return true;
}

// Reads the digits as a 32-bit two's-complement value: "&H1F" gives 31 and "&HFFFFFFFF" gives -1.
std::optional<double> parseRadix(std::string_view digits, int radix) {
  if (digits.empty() || digits.size() > 32) return std::nullopt;
  std::uint64_t value = 0;
  for (char c : digits) {
    // Any character outside 0-9 and a-f maps to 99, which every radix rejects; for octal, 8, 9 and
    // the hex letters fail the same test.
    int d = isDigit(c) ? c - '0' : (lower(c) >= 'a' && lower(c) <= 'f') ? lower(c) - 'a' + 10 : 99;
    if (d >= radix) return std::nullopt;
    value = value * static_cast<unsigned>(radix) + static_cast<unsigned>(d);
    // The value is checked after every digit, so the 64-bit accumulator stays below 0xFFFFFFFF *
    // 16 + 16 and cannot wrap.
    if (value > 0xFFFFFFFFull) return std::nullopt;
  }
  // Reinterprets the unsigned 32 bits as signed, so 0x80000000 becomes -2147483648.
  return static_cast<double>(static_cast<std::int32_t>(static_cast<std::uint32_t>(value)));
}

// The names are lowercase because tokenize lowercases the text before monthFromName compares.
const char* const kMonths[] = {"january", "february", "march",     "april",   "may",      "june",
                               "july",    "august",   "september", "october", "november", "december"};

// 1-12 for an English month name or its first three letters ("sept" too).
int monthFromName(std::string_view word) {
  // Any prefix of three or more letters matches, and the first month in order wins; "ma" is too
  // short, and a word longer than every name, like "mayday", matches nothing.
  if (word.size() < 3) return 0;
  for (int m = 0; m < 12; ++m) {
    std::string_view name = kMonths[m];
    if (word.size() <= name.size() && name.substr(0, word.size()) == word) return m + 1;
  }
  return 0;
}

struct Token {
  // Runs of digits and runs of letters each make one token, colons and dots stay single, and each
  // run of '/', '-', ',' and blanks collapses into one Separator.
  enum Kind { Number, Word, Colon, Dot, Separator } kind;
  // Views into the caller's lowercased storage, not into the input text.
  std::string_view text;
};

// Every token views *storage, so the caller must keep storage alive while it uses the tokens.
std::vector<Token> tokenize(std::string_view s, std::string* storage) {
  storage->assign(s.size(), '\0');
  for (std::size_t i = 0; i < s.size(); ++i) (*storage)[i] = lower(s[i]);
  std::string_view t = *storage;
  std::vector<Token> tokens;
  std::size_t i = 0;
  while (i < t.size()) {
    char c = t[i];
    std::size_t start = i;
    if (isDigit(c)) {
      while (i < t.size() && isDigit(t[i])) ++i;
      tokens.push_back({Token::Number, t.substr(start, i - start)});
    } else if (c >= 'a' && c <= 'z') {
      while (i < t.size() && t[i] >= 'a' && t[i] <= 'z') ++i;
      tokens.push_back({Token::Word, t.substr(start, i - start)});
    } else if (c == ':') {
      tokens.push_back({Token::Colon, t.substr(i++, 1)});
    } else if (c == '.') {
      tokens.push_back({Token::Dot, t.substr(i++, 1)});
    } else if (c == '/' || c == '-' || c == ',' || isBlank(c)) {
      ++i;
      // Consecutive separators collapse, so "31 - jan" yields Number, Separator, Word.
      if (!tokens.empty() && tokens.back().kind == Token::Separator) continue;
      tokens.push_back({Token::Separator, t.substr(start, 1)});
    } else {
      // An empty list makes parseDate fail, the same as an empty text does.
      return {};  // a character no date has
    }
  }
  return tokens;
}

// More than six digits returns -1 so the sum cannot overflow int; callers pass only Number tokens,
// which hold digits alone.
int toInt(std::string_view digits) {
  if (digits.size() > 6) return -1;
  int v = 0;
  for (char c : digits) v = v * 10 + (c - '0');
  return v;
}

}  // namespace

// Builds clean, a copy without grouping commas and without a '+' sign (std::from_chars accepts
// neither), then requires from_chars to consume all of it.
std::optional<double> parseNumber(std::string_view text) {
  std::string_view s = trim(text);
  // A '&' form needs at least one digit after its radix letter; any letter other than h or o
  // fails.
  if (s.size() > 2 && s[0] == '&') {
    char radix = lower(s[1]);
    if (radix == 'h') return parseRadix(s.substr(2), 16);
    if (radix == 'o') return parseRadix(s.substr(2), 8);
    return std::nullopt;
  }
  std::string clean;
  std::size_t i = 0;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') clean += '-';
    ++i;
  }
  bool digits = false;
  // A comma counts only after a digit, so ",5" is no number while "1,234" becomes 1234; commas are
  // dropped, with no check of group size.
  for (; i < s.size() && (isDigit(s[i]) || (s[i] == ',' && digits)); ++i) {
    if (s[i] != ',') {
      clean += s[i];
      digits = true;
    }
  }
  // The fraction also marks digits, so a lone "." or "-" fails at the check below.
  if (i < s.size() && s[i] == '.') {
    clean += s[i++];
    for (; i < s.size() && isDigit(s[i]); ++i) {
      clean += s[i];
      digits = true;
    }
  }
  if (!digits) return std::nullopt;
  // An exponent needs a digit after its optional sign: "1e" and "1e+" fail.
  if (i < s.size() && lower(s[i]) == 'e') {
    clean += 'e';
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) clean += s[i++];
    if (i >= s.size() || !isDigit(s[i])) return std::nullopt;
    for (; i < s.size() && isDigit(s[i]); ++i) clean += s[i];
  }
  // Anything left over, such as "12abc" or an inner blank, rejects the whole text.
  if (i != s.size()) return std::nullopt;
  double value = 0;
  auto [end, ec] = std::from_chars(clean.data(), clean.data() + clean.size(), value);
  // An out-of-range text such as "1e999" makes from_chars report an error, and non-finite values
  // are refused too, so only finite doubles come back.
  if (ec != std::errc() || end != clean.data() + clean.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::optional<bool> parseBoolean(std::string_view text) {
  std::string_view s = trim(text);
  if (equalsNoCase(s, "true")) return true;
  if (equalsNoCase(s, "false")) return false;
  return std::nullopt;
}

// Makes two passes: the first takes the first time pattern and keeps the other non-separator
// tokens in rest, the second reads rest as the date.
std::optional<Date> parseDate(std::string_view text) {
  std::string storage;
  std::vector<Token> tokens = tokenize(trim(text), &storage);
  if (tokens.empty()) return std::nullopt;

  // The time: number ":" number [":" number ["." number]] [am|pm], with
  // an ISO "t" before it allowed.
  DateParts p;
  bool haveTime = false;
  std::vector<Token> rest;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    // Only the first Number-Colon-Number run is a time; a second one reaches the colon check below
    // and rejects the text.
    if (!haveTime && tokens[i].kind == Token::Number && i + 2 < tokens.size() &&
        tokens[i + 1].kind == Token::Colon && tokens[i + 2].kind == Token::Number) {
      haveTime = true;
      p.hour = toInt(tokens[i].text);
      p.minute = toInt(tokens[i + 2].text);
      i += 2;
      if (i + 2 < tokens.size() && tokens[i + 1].kind == Token::Colon &&
          tokens[i + 2].kind == Token::Number) {
        p.second = toInt(tokens[i + 2].text);
        i += 2;
        if (i + 2 < tokens.size() && tokens[i + 1].kind == Token::Dot &&
            tokens[i + 2].kind == Token::Number) {
          // Only the first three fraction digits count, scaled to milliseconds: ".5" gives 500,
          // ".25" gives 250, ".1234" gives 123.
          std::string_view frac = tokens[i + 2].text.substr(0, 3);
          p.millisecond = toInt(frac) * (frac.size() == 1 ? 100 : frac.size() == 2 ? 10 : 1);
          i += 2;
        }
      }
      std::size_t j = i + 1;
      // One separator may stand before the am/pm word, so "9:30pm" and "9:30 pm" both work.
      if (j < tokens.size() && tokens[j].kind == Token::Separator) ++j;
      if (j < tokens.size() && tokens[j].kind == Token::Word &&
          (tokens[j].text == "am" || tokens[j].text == "pm" || tokens[j].text == "a" ||
           tokens[j].text == "p")) {
        // A 12-hour marker needs an hour from 1 to 12, so "13:00 pm" fails.
        if (p.hour < 1 || p.hour > 12) return std::nullopt;
        bool pm = tokens[j].text[0] == 'p';
        // 12 am becomes 0, 12 pm stays 12, 9 pm becomes 21.
        p.hour = p.hour % 12 + (pm ? 12 : 0);
        i = j;
      }
      continue;
    }
    // A "t" is skipped only between tokens and before a number, as in "2006-01-31t21:30"; anywhere
    // else it reaches rest and fails as no month.
    if (tokens[i].kind == Token::Word && tokens[i].text == "t" && i > 0 && i + 1 < tokens.size() &&
        tokens[i + 1].kind == Token::Number) {
      continue;  // ISO date-time separator
    }
    // Colons and dots outside the time pattern reject the text.
    if (tokens[i].kind == Token::Colon || tokens[i].kind == Token::Dot) return std::nullopt;
    if (tokens[i].kind != Token::Separator) rest.push_back(tokens[i]);
  }

  // The date: three numbers (month/day/year, or year-month-day when the
  // first has four digits), or a month name with day and year.
  if (rest.empty()) {
    if (!haveTime) return std::nullopt;
    // A time alone falls on the zero-day date, which formatDate leaves out again.
    p.year = 1899, p.month = 12, p.day = 30;
  } else {
    std::vector<std::string_view> numbers;
    int month = 0;
    // Only one month name is accepted; any other word, or a second month name, fails the text.
    for (const Token& t : rest) {
      if (t.kind == Token::Number) {
        numbers.push_back(t.text);
      } else if (month == 0 && (month = monthFromName(t.text)) != 0) {
      } else {
        return std::nullopt;
      }
    }
    std::string_view y, d;
    if (month != 0) {
      if (numbers.size() != 2) return std::nullopt;
      // A first number of three or more digits is the year: "2006 jan 31" and "31 jan 2006" both
      // give day 31, and "jan 31 2006" takes 31 as the day.
      bool yearFirst = numbers[0].size() >= 3;
      y = numbers[yearFirst ? 0 : 1];
      d = numbers[yearFirst ? 1 : 0];
      p.month = month;
    } else {
      if (numbers.size() != 3) return std::nullopt;
      // Three bare numbers are year-month-day when the first has three or more digits, otherwise
      // month/day/year.
      if (numbers[0].size() >= 3) {
        y = numbers[0];
        p.month = toInt(numbers[1]);
        d = numbers[2];
      } else {
        p.month = toInt(numbers[0]);
        d = numbers[1];
        y = numbers[2];
      }
    }
    p.day = toInt(d);
    // Years of one or two digits pivot at 30, so "29" gives 2029 and "30" gives 1930; more than
    // four digits fails.
    p.year = toInt(y);
    // Years of three digits (100 to 999) are read as written: formatDate
    // writes them so.
    if (y.size() <= 2) p.year += p.year < 30 ? 2000 : 1900;
    else if (y.size() > 4) return std::nullopt;
  }
  return Date::fromParts(p);
}

// Zero, negative zero included, returns "0"; otherwise std::to_chars general format with 15
// significant digits picks exponent form for extreme magnitudes, and the exponent letter is
// uppercased, so 1e16 gives "1E+16".
std::string formatNumber(double value) {
  if (value == 0) return "0";
  char buffer[64];
  auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 15);
  if (ec != std::errc()) return "0";
  std::string out(buffer, end);
  for (char& c : out) {
    if (c == 'e') c = 'E';
  }
  return out;
}

std::string formatDate(Date date) {
  std::optional<DateParts> p = date.parts();
  // A Date without valid parts is written as its raw number.
  if (!p) return formatNumber(date.value());
  char buffer[64];
  std::string out;
  // Milliseconds do not count as time, so a value with only milliseconds past midnight prints as
  // the date alone.
  bool hasTime = p->hour || p->minute || p->second;
  // The zero-day date is left out, which is how a time alone round-trips through parseDate.
  bool hasDate = !(p->year == 1899 && p->month == 12 && p->day == 30);
  if (hasDate) {
    snprintf(buffer, sizeof buffer, "%d/%d/%d", p->month, p->day, p->year);
    out = buffer;
  }
  // When there is neither date nor time, the time is still written, so the zero value prints
  // "12:00:00 AM" rather than an empty text.
  if (hasTime || !hasDate) {
    // Hour 0 prints as 12 AM, 12 as 12 PM and 21 as 9 PM.
    int hour12 = p->hour % 12 == 0 ? 12 : p->hour % 12;
    snprintf(buffer, sizeof buffer, "%s%d:%02d:%02d %s", hasDate ? " " : "", hour12, p->minute,
             p->second, p->hour < 12 ? "AM" : "PM");
    out += buffer;
  }
  return out;
}

}  // namespace automation
