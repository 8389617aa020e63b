// The password, recipient-ID and version rules.
#include "engine/package/ValueRules.h"

#include "engine/foundation/GlobalID.h"
#include "engine/foundation/SStringTokenizer.h"
#include "engine/package/EngineVersion.h"

namespace {
constexpr int kMinimumVersion = 2600;

bool isUpper(unsigned char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(unsigned char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(unsigned char c) { return c >= '0' && c <= '9'; }
// Printable ASCII only, so a space counts as a symbol while bytes above 0x7E count as nothing.
bool isSymbol(unsigned char c) {
  return c >= 0x20 && c <= 0x7E && !isUpper(c) && !isLower(c) && !isDigit(c);
}

// A password that is one group written over and over is refused even when
// each group alone would pass.
bool repeatsWithPeriod(const unsigned char* s, int length, int period) {
  // True when every byte equals the byte |period| further on. For example, "Ab1!Ab1!" with a
  // period of 4 matches.
  for (int i = 0; i + period < length; ++i) {
    if (s[i] != s[i + period]) return false;
  }
  return true;
}
}  // namespace

bool isValidPassword(const SString& password) {
  const int length = password.GetLength();
  if (length < 8 || length > 12) return false;
  const auto* s = reinterpret_cast<const unsigned char*>(password.GetData());
  // The first byte must be an ASCII letter.
  if (!isUpper(s[0]) && !isLower(s[0])) return false;
  bool digit = false, symbol = false, upper = false, lower = false;
  for (int i = 0; i < length; ++i) {
    digit = digit || isDigit(s[i]);
    symbol = symbol || isSymbol(s[i]);
    upper = upper || isUpper(s[i]);
    lower = lower || isLower(s[i]);
  }
  if (!digit || !symbol || !upper || !lower) return false;
  // Only periods that divide the length are tried; a length of 12 tries 2, 3, 4 and 6.
  for (int period = 2; period <= length / 2; ++period) {
    if (length % period == 0 && repeatsWithPeriod(s, length, period)) return false;
  }
  return true;
}

bool isValidRecipientId(const SString& recipientId) {
  SString text = recipientId;
  text.ToUpper();
  try {
    GlobalID id(0, 0, 0, 0);
    // SetGuid reports bad text by throwing, which the catch below turns into false.
    id.SetGuid(text);
    return true;
  } catch (...) {
    // Any error while reading the identifier only means "not valid".
    return false;
  }
}

bool isValidVersion(const SString& version) {
  SStringTokenizer parts(version, '.');
  if (parts.countTokens() != 4) return false;
  SString digits;
  SString part;
  while (parts.nextToken(part)) digits.Append(part);
  // Text that is not a number counts as 0, which is below the minimum.
  const int number = digits.IsNumber(false) ? digits.GetInt(10) : 0;
  return number >= kMinimumVersion && number <= engine_version::kNumber;
}
