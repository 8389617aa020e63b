// The build of a build record: permission block and build request made from
// the record's exact values, then the cooker.
#include "engine/package/BuildRecord.h"

#include <cstring>
#include <exception>
#include <new>

#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/SStringTokenizer.h"
#include "engine/foundation/ServRandom.h"
#include "engine/foundation/ServText.h"
#include "engine/package/BuildRequest.h"
#include "engine/package/Cooker.h"
#include "engine/package/PermissionBlock.h"
#include "engine/package/PrivatePool.h"
#include "platform/LastError.h"

namespace {

constexpr int kFieldText = pkg::perm::kNameSize - 1;  // 259 characters and the zero

// A failure of the build: its text goes into the record.
struct RecordFailure {
  const char* text;
};

// Keeps the pool's blocks wiped whatever way the build leaves.
struct PoolSession {
  PoolSession() { pool_start(); }
  ~PoolSession() { pool_stop(); }
};

// Releases the cooker (and with it an unfinished package) on every way out.
struct CookerHold {
  Cooker* cooker;
  ~CookerHold() { cooker_release(cooker); }
};

const char* textOrNull(const SString& text) { return text.IsEmpty() ? nullptr : text.GetData(); }

void putSigned32(uint8_t* at, int32_t value) { le::storeU32(at, static_cast<uint32_t>(value)); }

// The permission block with the record's limits taken exactly: open count
// and read-for seconds as given, the instants as given; each "unlimited" or
// "no date" flag set when its value is below 1.
void makeRecordPermissionBlock(const BuildRecord& r, PermissionBlock* block) {
  uint8_t* b = block->bytes;
  std::memset(b, 0, sizeof block->bytes);
  le::storeU32(b + pkg::perm::kVersion, 1);
  putSigned32(b + pkg::perm::kOpenCount, r.openCount);
  le::storeU32(b + pkg::perm::kOpenCountUnlimited, r.openCount < 1 ? 1 : 0);
  putSigned32(b + pkg::perm::kReadSeconds, r.readForSeconds);
  le::storeU32(b + pkg::perm::kReadTimeUnlimited, r.readForSeconds < 1 ? 1 : 0);
  le::storeU64(b + pkg::perm::kVestInstant, static_cast<uint64_t>(r.activateInstant));
  le::storeU32(b + pkg::perm::kNoVestDate, r.activateInstant <= 0 ? 1 : 0);
  le::storeU64(b + pkg::perm::kShredInstant, static_cast<uint64_t>(r.shredInstant));
  le::storeU32(b + pkg::perm::kNoShredDate, r.shredInstant <= 0 ? 1 : 0);
  le::storeU32(b + pkg::perm::kPrintAllowed, r.canPrint);
  le::storeU32(b + pkg::perm::kCutPasteAllowed, r.canCutPaste);
  // A URL cut to its field would send the receiver somewhere else.
  if (r.siteURL.GetLength() > kFieldText) {
    throw RecordFailure{"the site URL cannot exceed 259 characters 'siteURL'"};
  }
  std::memcpy(b + pkg::perm::kSiteURL, r.siteURL.GetData(), r.siteURL.GetLength());
}

// The names of a multi-file record, each trimmed, joined by ";".
SString joinedItems(const SString& inputFile) {
  SString joined;
  SStringTokenizer tokens(inputFile, ';');
  SString item;
  while (tokens.nextToken(item)) {
    item.TrimLeft();
    item.TrimRight();
    if (!joined.IsEmpty()) joined.Append(";");
    joined.Append(item);
  }
  return joined;
}

void build(BuildRecord& r, const BuildRecordRules& rules) {
  PoolSession pool;
  auto* block = static_cast<PermissionBlock*>(pool_alloc(sizeof(PermissionBlock)));
  if (block == nullptr) throw RecordFailure{"heap error"};
  makeRecordPermissionBlock(r, block);

  if (r.packageFile.IsEmpty()) throw RecordFailure{"the output file is required 'packageFile'"};

  // The document name is the field the receiver, and the cooker for the
  // files of a multi-file package, take the path from: a path cut to fit it
  // would name another file or folder, so it must fit whole.
  BuildRequest request;
  request.permissionBlock = block;
  SString joined;
  if (!r.inputFileList.IsEmpty()) {
    if (r.inputFileBaseDir.IsEmpty()) throw RecordFailure{"'inputFileBaseDir' is required"};
    if (r.inputFileBaseDir.GetLength() > kFieldText) {
      throw RecordFailure{"the input base directory cannot exceed 259 characters 'inputFileBaseDir'"};
    }
    setPermissionDocumentName(block, r.inputFileBaseDir.GetData());
    joined = joinedItems(r.inputFile);
    request.inputText = joined.GetData();
    request.baseDir = r.inputFileBaseDir.GetData();
  } else {
    if (r.inputFile.GetLength() > kFieldText) {
      throw RecordFailure{"the input file path cannot exceed 259 characters 'inputFile'"};
    }
    setPermissionDocumentName(block, r.inputFile.GetData());
    request.inputText = r.inputFile.GetData();
  }

  const std::vector<SString> noTypes;  // no service is asked: every type is accepted
  request.packageFile = r.packageFile.GetData();
  request.password = textOrNull(r.password);
  request.recipientIds = textOrNull(r.recipientIds);
  request.siteBitmap = textOrNull(r.openBitmap);
  request.siteBitmap2 = textOrNull(r.absorbBitmap);
  request.formatVersion = rules.formatVersion;
  request.encryptOnly = r.encryptOnly;
  request.supportedTypes = &noTypes;

  serv_seedRandomFromClock();  // as the engine object does; nothing once seeded
  CookerHold hold{cooker_create()};
  if (hold.cooker == nullptr) throw RecordFailure{"heap error"};
  cooker_setRequest(hold.cooker, &request);
  if (serv_guidIsNull(r.packageId) != 0) cooker_setPackageId(hold.cooker, r.packageId);
  bool cooked = cooker_cook(hold.cooker);
  cooker_packageId(hold.cooker, r.packageId);
  if (!cooked) {
    r.errorText = plat::lastErrorText();
    if (r.errorText.IsEmpty()) r.errorText = "the package could not be written";
  }
}

}  // namespace

bool buildFromRecord(BuildRecord& record, const BuildRecordRules& rules) {
  record.errorText = "";
  plat::clearLastError();
  try {
    build(record, rules);
  } catch (const RecordFailure& failure) {
    record.errorText = failure.text;
  } catch (const std::bad_alloc&) {
    record.errorText = "heap error";
  } catch (const std::exception& e) {
    record.errorText = e.what();
  } catch (...) {
    record.errorText = "the package could not be written";
  }
  plat::clearLastError();
  return record.errorText.IsEmpty();
}
