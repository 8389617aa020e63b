// Placeholders in the package-file name and the message-value rules.
#include "engine/package/MessageValues.h"

#include "engine/foundation/SStringTokenizer.h"

namespace {
// checkValuePair accepts only these names, compared after the attribute is lowered.
const char* const kUserAttributes[] = {"ruid", "name", "login", "host", "email", "domain"};

// Texts longer than these limits are cut to one byte fewer than the limit; a text of exactly the
// limit stays whole.
constexpr int kMaxBody = 4096;
constexpr int kMaxSubject = 256;

// Whichever of '/' and '\\' comes later counts, so mixed separators such as "a/b\\c" split at the
// backslash.
int lastSeparator(const SString& path) {
  const int slash = path.LastIndexOf('/');
  const int backslash = path.LastIndexOf('\\');
  return slash > backslash ? slash : backslash;
}

void trimBlanks(SString& text) {
  text.TrimLeft();
  text.TrimRight();
}

// Splits |value| at "|" and normalises every pair.  On success |joined| is
// the pairs joined by "|" and |anyValue| tells whether a pair has a value;
// on failure |failed| is the offending item.
bool normalisePairs(const SString& value, SString& joined, bool& anyValue, SString& failed) {
  SStringTokenizer items(value, '|');
  SString item;
  joined = SString();
  anyValue = false;
  bool first = true;
  while (items.nextToken(item)) {
    bool valueEmpty = true;
    // checkValuePair rewrites |item| in place, so |joined| collects the normalised text. The first
    // bad item ends the loop and leaves |joined| partly built.
    if (!checkValuePair(item, &valueEmpty)) {
      failed = item;
      return false;
    }
    if (!valueEmpty) anyValue = true;
    if (!first) joined.Append("|");
    joined.Append(item);
    first = false;
  }
  return true;
}

void cutTo(SString& text, int limit, int keep) {
  // Example: a 4,097-byte body becomes its first 4,095 bytes.
  if (text.GetLength() > limit) text = text.subString(0, keep);
}
}  // namespace

SString firstInputFile(const SString& inputFile) {
  SStringTokenizer items(inputFile, ';');
  SString first;
  items.nextToken(first);
  return first;
}

void replaceInputFilePath(SString& packageFile, const SString& inputFile) {
  if (packageFile.Find("$INPUTFILEPATH") == nullptr) return;
  const SString item = firstInputFile(inputFile);
  // Example: "C:\\docs\\a.txt;b.txt" gives the item "C:\\docs\\a.txt", a separator at 7 and the
  // folder "C:\\docs".
  const int separator = lastSeparator(item);
  // No separator, or only a leading one: the file has no folder part.
  const SString folder = separator >= 1 ? item.subString(0, separator) : SString();
  packageFile.Replace("$INPUTFILEPATH", folder.GetData(), false, 0);
}

void replaceInputFileName(SString& packageFile, const SString& inputFile) {
  if (packageFile.Find("$INPUTFILE") == nullptr) return;
  const SString item = firstInputFile(inputFile);
  // The scan goes back to the nearest '/', '\\' or '.'. For "dir/report.pdf" the mark is at '.',
  // rest is "dir/report" and the name is "report". For "dir/report" the mark is '/' and the name
  // is still "report". A mark at 0 or none keeps the whole item, so ".profile" stays ".profile".
  int mark = -1;
  for (int i = item.GetLength() - 1; i >= 0; --i) {
    const char c = item.GetAt(i);
    if (c == '/' || c == '\\' || c == '.') {
      mark = i;
      break;
    }
  }
  SString name = item;
  if (mark >= 1) {
    SString rest = item.GetAt(mark) == '.' ? item.subString(0, mark) : item;
    const int separator = lastSeparator(rest);
    name = separator >= 0 ? rest.subString(separator + 1) : rest;
  }
  packageFile.Replace("$INPUTFILE", name.GetData(), false, 0);
}

bool checkValuePair(SString& item, bool* valueEmpty) {
  // The split is at the first '=', so later ones stay in the value ("email=a=b" gives the value
  // "a=b"). An empty attribute returns before the item is rewritten.
  const int equals = item.IndexOf('=', 0);
  if (equals < 0) return false;
  SString attribute = item.subString(0, equals);
  SString value = item.subString(equals + 1);
  trimBlanks(attribute);
  trimBlanks(value);
  if (attribute.IsEmpty()) return false;
  attribute.ToLower();
  // Example: " Email = a@b " becomes "email=a@b". For an unknown attribute this rewrite and
  // *valueEmpty are still done before the false answer.
  item = attribute + SString("=") + value;
  if (valueEmpty != nullptr) *valueEmpty = value.IsEmpty();
  for (const char* known : kUserAttributes) {
    if (attribute == known) return true;
  }
  return false;
}

bool checkFromUser(SString& fromUser, SString& reason) {
  if (fromUser.IsEmpty()) return true;
  SString joined, failed;
  bool anyValue = false;
  if (!normalisePairs(fromUser, joined, anyValue, failed)) {
    reason = failed + SString(" is not a value pair for the 'From User' value");
    return false;
  }
  // When every pair has an empty value ("name=|email="), the whole setting becomes empty. |reason|
  // is only written on failure.
  fromUser = anyValue ? joined : SString();
  return true;
}

// Example: "name=A|email=, ,login=" becomes "name=A|email=". The blank entry is skipped and
// "login=" is dropped because it has no value. On failure |toUsers| keeps its old text.
bool checkToUsers(SString& toUsers, SString& reason) {
  if (toUsers.IsEmpty()) return true;
  SStringTokenizer entries(toUsers, ',');
  SString entry, joined, failed, result;
  bool firstUser = true;
  while (entries.nextToken(entry)) {
    trimBlanks(entry);
    if (entry.IsEmpty()) continue;
    bool anyValue = false;
    if (!normalisePairs(entry, joined, anyValue, failed)) {
      reason = failed + SString(" is not a value pair for the 'To Users' value");
      return false;
    }
    if (!anyValue) continue;
    if (!firstUser) result.Append(",");
    result.Append(joined);
    firstUser = false;
  }
  toUsers = result;
  return true;
}

// Answers true whatever the length, so callers can treat it like the other rules.
bool checkBody(SString& body) {
  cutTo(body, kMaxBody, kMaxBody - 1);
  return true;
}

bool checkSubject(SString& subject) {
  cutTo(subject, kMaxSubject, kMaxSubject - 1);
  return true;
}
