// The permission block of a package.
#include "engine/package/PermissionBlock.h"

#include <cstring>
#include <ctime>

#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/Logit.h"
#include "engine/package/BuildPackage.h"
#include "engine/package/EngineState.h"
#include "engine/package/PackagerSettings.h"

namespace {
// One text serves both the log entry and the exception, so the log and the caller see the same
// words.
const char kNameTooLong[] =
    "The 'Select file for packaging' file name cannot exceed \n255 characters.  "
    "Please rename the file and try again.\n";

// Gives the daylight-saving flag in effect at this moment, whatever date is later being converted.
int currentDaylightFlag() {
  time_t now = time(nullptr);
  struct tm local;
  localtime_r(&now, &local);
  return local.tm_isdst;
}
}  // namespace

uint64_t localFileTime(int year, int month, int day, int hour, int minute, int second) {
  // Reloads the time-zone settings so that mktime and localtime_r use the current zone.
  tzset();
  struct tm fields = {};
  fields.tm_year = year - 1900;
  fields.tm_mon = month - 1;
  fields.tm_mday = day;
  fields.tm_hour = hour;
  fields.tm_min = minute;
  fields.tm_sec = second;
  fields.tm_isdst = currentDaylightFlag();
  time_t seconds = mktime(&fields);
  // A time that mktime cannot represent gives 0 instead of a wrapped value.
  if (seconds == static_cast<time_t>(-1)) return 0;
  // The constant is the number of seconds from 1601-01-01 to 1970-01-01, and multiplying by 10^7
  // gives 100-nanosecond ticks. For example, seconds 0 gives 116444736000000000.
  return (static_cast<uint64_t>(seconds) + 11644473600ull) * 10000000ull;
}

void makePermissionBlock(const PackagerSettings& s, PermissionBlock* block) {
  uint8_t* b = block->bytes;
  // Zeroing first means every field not written below stays 0, such as the vest instant when no
  // vest date is set.
  std::memset(b, 0, sizeof block->bytes);
  le::storeU32(b + pkg::perm::kVersion, 1);

  // Document name: the first input item, without one trailing quote.
  SString first = s.inputFile;
  int semicolon = first.IndexOf(';');
  // Only the first of the ";"-separated items names the document; for example, "a.doc;b.doc" gives
  // "a.doc".
  if (semicolon >= 0) first = first.subString(0, semicolon);
  // The length is checked after the cut at ";" but before a trailing quote is dropped.
  if (first.GetLength() >= 256) {
    engineLog().log(2, "%s", kNameTooLong);
    throw BuildPackageException("%s", kNameTooLong);
  }
  if (first.EndsWith("\"") || first.EndsWith("'")) first = first.subString(0, first.GetLength() - 1);
  setPermissionDocumentName(block, first.GetData());

  // A count of 0 or -1 stores 0 and sets the unlimited flag; a count of 3 stores 3 with the flag
  // at 0.
  int openCount = s.openCount > 0 ? s.openCount : 0;
  le::storeU32(b + pkg::perm::kOpenCount, static_cast<uint32_t>(openCount));
  le::storeU32(b + pkg::perm::kOpenCountUnlimited, s.openCount <= 0 ? 1 : 0);

  int hours, minutes, seconds;
  s.readTime.Get(hours, minutes, seconds);
  // Negative parts count as 0, and any positive part makes the read time limited. For example, 1 h
  // 30 min 0 s gives (1*60+30)*60+0 = 5400 seconds.
  bool readLimited = hours > 0 || minutes > 0 || seconds > 0;
  int readSeconds = readLimited ? ((hours > 0 ? hours : 0) * 60 + (minutes > 0 ? minutes : 0)) * 60 +
                                      (seconds > 0 ? seconds : 0)
                                : 0;
  le::storeU32(b + pkg::perm::kReadSeconds, static_cast<uint32_t>(readSeconds));
  le::storeU32(b + pkg::perm::kReadTimeUnlimited, readLimited ? 0 : 1);

  int month, day, year;
  s.vestDate.GetDate(month, day, year);
  // A negative month means the date is not set.
  if (month >= 0) {
    // Passing day - 1 at 18:00 puts the vest instant at 18:00 on the day before the vest date;
    // mktime turns day 0 into the last day of the previous month.
    le::storeU64(b + pkg::perm::kVestInstant, localFileTime(year, month, day - 1, 18, 0, 0));
  } else {
    le::storeU32(b + pkg::perm::kNoVestDate, 1);
  }
  s.shredAfterDate.GetDate(month, day, year);
  if (month >= 0) {
    // The shred instant is 17:59:59 on the shred date itself.
    le::storeU64(b + pkg::perm::kShredInstant, localFileTime(year, month, day, 17, 59, 59));
  } else {
    le::storeU32(b + pkg::perm::kNoShredDate, 1);
  }

  // Only exactly 1 allows the action; both 0 and -1 ("not set") store 0.
  le::storeU32(b + pkg::perm::kDiscBurningAllowed, s.allowBurnCD == 1 ? 1 : 0);
  le::storeU32(b + pkg::perm::kCutPasteAllowed, s.allowCutPaste == 1 ? 1 : 0);
  le::storeU32(b + pkg::perm::kPrintAllowed, s.enablePrint == 1 ? 1 : 0);

  char* url = reinterpret_cast<char*>(b + pkg::perm::kSiteURL);
  // Copies at most kNameSize - 1 bytes, so a longer URL is cut without error; strncpy pads any
  // remaining room with zeros.
  std::strncpy(url, s.siteURL.GetData(), pkg::perm::kNameSize - 1);
}
