// Cooker step 16: the access-ID entry.  Its payload (packed, little-endian)
// is the pass-phrase digest, the activation and shred instants, read-for,
// the printable byte, the author and the contact information; it is
// zero-padded to 16 and encrypted with the package key as one message.
#include <cstdio>
#include <cstring>

#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/CSTime.h"
#include "engine/package/CookerContext.h"
#include "engine/package/CookerSteps.h"
#include "engine/package/PermissionBlock.h"
#include "engine/package/PrivatePool.h"
#include "platform/LastError.h"

namespace {
constexpr size_t kWorkArea = 618;  // the largest payload
constexpr size_t kDateTextLimit = 20;

bool fail(const char* message) {
  cookerReport(5, "%s", message);
  plat::setLastError(-1, "%s", message);
  return false;
}

// The instant of an access-ID date: its fields as local time, shifted by the
// standard-time offset.  0 for an absent or empty date.
bool dateInstant(const char* text, const char* field, uint64_t* instant) {
  *instant = 0;
  if (text == nullptr || *text == '\0') return true;
  char message[160];
  if (std::strlen(text) >= kDateTextLimit) {
    std::snprintf(message, sizeof message,
                  "AddAccessId() - '%s' does not match format: mm/dd/yy[yy] [hh:mm:ss]", field);
    return fail(message);
  }
  CSTime* time = new_CSTime();
  TimeFields fields = {};
  if (time == nullptr || !time->parse(text, &fields, false)) {
    std::snprintf(message, sizeof message, "AddAccessId() - '%s' error parsing date", field);
    return fail(message);
  }
  if (!time->validFields(&fields)) {
    std::snprintf(message, sizeof message, "AddAccessId() - '%s' is not a valid date", field);
    return fail(message);
  }
  *instant = time->localToUtc(time->fromFields(&fields, -1));
  return true;
}
}  // namespace

bool stepAccessId(Cooker& c) {
  const AccessIdTransfer* id = c.request.accessId;
  if (id == nullptr) return true;
  if (id->passPhraseDigest == nullptr) return fail("AddAccessId() - 'passPhrase' is empty");
  size_t digestLength = std::strlen(id->passPhraseDigest);
  if (digestLength == 0 || digestLength >= 255) {
    return fail("AddAccessId() - 'passPhrase' range error [1 <= length <= 255]");
  }
  uint64_t activate = 0, shred = 0;
  if (!dateInstant(id->activateDate, "activateDate", &activate)) return false;
  if (!dateInstant(id->shredDate, "shredDate", &shred)) return false;
  const char* author = id->author != nullptr ? id->author : "";
  const char* contact = id->contactInfo != nullptr ? id->contactInfo : "";
  size_t authorLength = std::strlen(author);
  size_t contactLength = std::strlen(contact);
  if (authorLength >= 80) return fail("AddAccessId() - 'author' range error [0 <= length <= 80]");
  if (contactLength >= 255) {
    return fail("AddAccessId() - 'contactInfo' range error [0 <= length <= 255]");
  }

  uint8_t* payload = static_cast<uint8_t*>(pool_alloc(kWorkArea));
  if (payload == nullptr) return cookerFail(2849, "heap error");
  size_t at = 0;
  std::memcpy(payload + at, id->passPhraseDigest, digestLength + 1);
  at += digestLength + 1;
  le::storeU64(payload + at, activate);
  at += 8;
  le::storeU64(payload + at, shred);
  at += 8;
  le::storeU32(payload + at, static_cast<uint32_t>(id->readFor));
  at += 4;
  payload[at++] = id->printable ? 1 : 0;
  std::memcpy(payload + at, author, authorLength + 1);
  at += authorLength + 1;
  std::memcpy(payload + at, contact, contactLength + 1);
  at += contactLength + 1;

  uint32_t padded = 0;
  bool ok = cookerWriteEncrypted(c, payload, at, &padded, 2939);
  pool_free(payload);
  if (!ok) return false;
  return cookerWriteTrailer(c, pkg::kTagAccessId, padded - static_cast<uint32_t>(at), 1, 0, padded);
}
