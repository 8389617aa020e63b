// The access-ID and Ravelin record rules.
#include "engine/package/AccessIdRule.h"

#include "engine/foundation/CSTime.h"
#include "engine/package/CAccessIdData.h"

namespace {
constexpr int kMaxPassPhrase = 255;   // lengths from here on are refused
constexpr int kMaxAuthor = 80;
constexpr int kMaxContactInfo = 255;

bool hasDigit(const SString& text) {
  for (int i = 0; i < text.GetLength(); ++i) {
    if (text.GetAt(i) >= '0' && text.GetAt(i) <= '9') return true;
  }
  return false;
}

// Reads |date| with the engine's date-text parser and rewrites it in the
// canonical form; false with the reason when it cannot be read or is no
// valid date and time.  The parser reads any text of up to 40 characters
// (a part without digits counts as zero), so a text without a single digit
// is treated as unreadable rather than as the date 0/0/0.
bool canonicalDate(SString& date, const char* name, SString& reason) {
  if (date.IsEmpty()) return true;
  CSTime* clock = new_CSTime();
  TimeFields fields{};
  if (clock == nullptr || !hasDigit(date) || !clock->parse(date.GetData(), &fields, false)) {
    reason.Format("AccessID - '%s' error parsing date", name);
    return false;
  }
  if (!clock->validFields(&fields)) {
    reason.Format("AccessID - '%s' is not a valid date", name);
    return false;
  }
  date.Format("%d/%d/%d %d:%d:%d", fields.month, fields.day, fields.year, fields.hour,
              fields.minute, fields.second);
  return true;
}
}  // namespace

bool checkAccessIdData(CAccessIdData* record, SString& reason) {
  if (record == nullptr) return true;
  if (record->passPhrase.IsEmpty()) {
    reason = "AccessID - 'passPhrase' is empty";
    return false;
  }
  if (record->passPhrase.GetLength() >= kMaxPassPhrase) {
    reason = "AccessID - 'passPhrase' range error [1 <= length <= 255]";
    return false;
  }
  if (!canonicalDate(record->activateDate, "activateDate", reason)) return false;
  if (!canonicalDate(record->shredDate, "shredDate", reason)) return false;
  if (record->author.GetLength() >= kMaxAuthor) {
    reason = "AccessID - 'author' range error [0 <= length <= 80]";
    return false;
  }
  if (record->contactInfo.GetLength() >= kMaxContactInfo) {
    reason = "AccessID - 'contactInfo' range error [0 <= length <= 255]";
    return false;
  }
  return true;
}

bool checkRavelinData(CRavelinData* /*record*/, SString& /*reason*/) { return true; }
