// The cooker's record steps: start, link icon, minimum version, verification
// block, site bitmaps, permissions, recipients, Ravelin, key index, end
// marker and finish.  Content steps are in CookerContentSteps.cpp, the
// access-ID step in AccessIdStep.cpp.
#include <cstdlib>
#include <strings.h>

#include <cstring>
#include <new>

#include "engine/foundation/LittleEndian.h"
#include "engine/foundation/GlobalID.h"
#include "engine/foundation/ServCrc.h"
#include "engine/foundation/ServRandom.h"
#include "engine/foundation/ServText.h"
#include "engine/foundation/ServVector.h"
#include "engine/package/Cooker.h"
#include "engine/package/CookerContext.h"
#include "engine/package/CookerSteps.h"
#include "engine/package/EngineVersion.h"
#include "engine/package/PackageOutput.h"
#include "engine/package/PermissionBlock.h"
#include "engine/package/PrivatePool.h"
#include "platform/LastError.h"

namespace {
// The characters at 0, 2, 4 and 6 of the version text as digits; a text
// too short to hold one counts it as '0' rather than reading past its end.
int formatVersionNumber(const char* text) {
  // The request's version text is used when given; an absent or empty one falls back to the
  // engine's own version text.
  if (text == nullptr || *text == '\0') text = engine_version::kText;
  size_t length = std::strlen(text);
  auto at = [&](size_t i) { return i < length ? static_cast<int>(text[i]) : '0'; };
  // The four character codes are combined as decimal places; taking '0'
  // from each place at once turns codes into digits: '0' * 1111 = 53,328.
  constexpr int kZeroInEveryPlace = '0' * 1111;
  return ((at(0) * 10 + at(2)) * 10 + at(4)) * 10 + at(6) - kZeroInEveryPlace;
}

void absentWhenEmpty(const char** text) {
  if (*text != nullptr && **text == '\0') *text = nullptr;
}

bool present(const char* text) { return text != nullptr && *text != '\0'; }
}  // namespace

// Step 0 runs before anything is written: it clears the last error, so that stepFinish's check
// covers only this cook, works out the format version that every trailer carries, and opens the
// package file.
bool stepPrepare(Cooker& c) {
  cookerReport(7, "entering preCook");
  plat::clearLastError();
  c.context->formatVersion = formatVersionNumber(c.request.formatVersion);
  // The output object is built with placement new in pool memory, so it is not freed with delete.
  void* memory = pool_alloc(sizeof(PackageOutput));
  if (memory == nullptr) return cookerFail(342, "heap error");
  c.context->output = new (memory) PackageOutput();
  if (!c.context->output->open(c.request.packageFile)) {
    cookerReport(5, "%s exception (%04d)", "ircp0211", 349);
    return false;
  }
  // Later steps test these fields only against null, so an empty text must become null here, or it
  // would count as given.
  absentWhenEmpty(&c.request.password);
  absentWhenEmpty(&c.request.siteBitmap);
  absentWhenEmpty(&c.request.siteBitmap2);
  absentWhenEmpty(&c.request.supplementalConfig);
  absentWhenEmpty(&c.request.nonSecuredList);
  absentWhenEmpty(&c.request.recipientIds);
  // Cleared again so that nothing the open left behind is taken as a failure of this cook.
  plat::clearLastError();
  cookerReport(7, "exiting preCook");
  return true;
}

// The start record is a trailer with no payload: every field is zero except the format version in
// word 3.
bool stepStart(Cooker& c) { return cookerWriteTrailer(c, pkg::kTagStart, 0, 0, 0, 0); }

bool stepLinkIcon(Cooker& c) {
  if (!present(c.request.linkIcon)) return true;
  // The payload is sized from the text's real length (a multiple of 16: no
  // room for the terminating zero), whatever that length is.
  size_t length = std::strlen(c.request.linkIcon);
  // Rounds up to the cipher's 16-byte block: a length of 20 gives 32, a length of 16 stays 16.
  size_t size = (length + 15) & ~static_cast<size_t>(15);
  uint8_t* payload = static_cast<uint8_t*>(pool_alloc(size));
  if (payload == nullptr) return cookerFail(1833, "heap error");
  std::memcpy(payload, c.request.linkIcon, length);
  cookerEncrypt(c, payload, static_cast<int>(size));
  bool ok = cookerWrite(c, payload, size, 1847);
  pool_free(payload);
  // The payload's padded size goes in the trailer's extra word with flag 1, and the trailer's size
  // field stays 0.
  return ok && cookerWriteTrailer(c, pkg::kTagLinkIcon, 0, 1, static_cast<uint32_t>(size), 0);
}

bool stepMinimumVersion(Cooker& c) {
  if (!present(c.request.minimumVersion)) return true;
  // The trailer is built by hand rather than through cookerWriteTrailer, because word 3 must hold
  // the minimum version here instead of the format version.
  uint32_t* words = c.context->trailer;
  std::memset(words, 0, sizeof c.context->trailer);
  words[1] = 1;
  // atoi takes the leading number of the text, so a text with no leading digits gives 0.
  words[3] = static_cast<uint32_t>(std::atoi(c.request.minimumVersion));
  words[5] = pkg::kTagMinimumVersion;
  return cookerWriteTrailerWords(c, false);
}

bool stepVerification(Cooker& c) {
  cookerReport(7, "entering perms");
  uint8_t block[pkg::kVerificationSize];
  const CookerFixedSources* fixed = cookerFixedSources();
  // With fixed sources installed, both the random bytes and the GUID come from them, so two builds
  // of the same request give the same block.
  if (fixed != nullptr) {
    ServRandomSource source;
    source.init(fixed->verificationSeed);
    for (uint8_t& byte : block) byte = static_cast<uint8_t>(source.next());
    std::memcpy(c.context->guid, fixed->guid, sizeof c.context->guid);
  } else {
    for (uint8_t& byte : block) byte = static_cast<uint8_t>(serv_random());
  }
  // A GlobalID is made only when serv_guidIsNull returns 0, and failing to make one fails the step
  // with the exception's message.
  if (serv_guidIsNull(c.context->guid) == 0) {
    try {
      GlobalID id;
      id.GetBytes(c.context->guid);
    } catch (const GlobalIDException& e) {
      return cookerFail(471, e.getMessage());
    }
  }
  // The CRC tables are set up before either checksum is taken.
  serv_crcInit();
  uint32_t permissionSum =
      serv_crc32(0, c.request.permissionBlock->bytes, pkg::kPermissionBlockSize);
  uint32_t guidSum = serv_crc32(0, c.context->guid, sizeof c.context->guid);
  // Both checksums are written little-endian over the random bytes at their fixed offsets; the
  // block itself is written unencrypted.
  le::storeU32(block + pkg::kVerificationPermissionSum, permissionSum);
  le::storeU32(block + pkg::kVerificationGuidSum, guidSum);
  if (!cookerWrite(c, block, sizeof block, 514)) return false;
  cookerReport(7, "exiting perms");
  return cookerWriteTrailer(c, pkg::kTagVerification, 0, 0, 0, pkg::kVerificationSize);
}

bool stepSiteBitmaps(Cooker& c) {
  cookerReport(7, "entering bitmaps");
  // Each bitmap has its own tag and its own error code for a file that can't be opened.
  struct {
    const char* path;
    uint32_t tag;
    int code;
  } bitmaps[] = {{c.request.siteBitmap, pkg::kTagSiteBitmap, 546},
                 {c.request.siteBitmap2, pkg::kTagSiteBitmap2, 569}};
  for (const auto& bitmap : bitmaps) {
    // Absent bitmaps are skipped; step 0 has already turned empty texts into null.
    if (bitmap.path == nullptr) continue;
    uint32_t size = 0;
    // Each present bitmap is copied unencrypted and is followed at once by its own trailer, which
    // gives its size.
    if (!cookerWritePlainFile(c, bitmap.path, &size, bitmap.code)) return false;
    if (!cookerWriteTrailer(c, bitmap.tag, 0, 0, 0, size)) return false;
  }
  cookerReport(7, "exit bitmaps");
  return true;
}

bool stepPermissions(Cooker& c) {
  cookerReport(7, "entering add perms");
  uint8_t block[pkg::kPermissionBlockSize];
  std::memcpy(block, c.request.permissionBlock->bytes, sizeof block);
  uint8_t* name = block + pkg::perm::kDocumentName;
  // strnlen stops at the field's size, so a name that fills the field leaves nothing to clear.
  size_t nameLength = strnlen(reinterpret_cast<char*>(name), pkg::perm::kNameSize);
  // Clears whatever follows the name's terminator in the copy, so stray bytes in the request's
  // block never reach the package.
  std::memset(name + nameLength, 0, pkg::perm::kNameSize - nameLength);

  const char* password = c.request.password;
  // A password equal to the package key text is treated as no password.
  bool withPassword = password != nullptr && std::strcmp(password, c.context->keyText) != 0;
  if (withPassword) {
    char keyText[65] = {};
    // At most 64 characters of the password key the cipher, and the zero-filled 65-byte buffer
    // keeps the text terminated.
    std::strncpy(keyText, password, 64);
    crypt_initMatrix(&c.context->cipher, keyText, -1);
    explicit_bzero(keyText, sizeof keyText);
    cookerEncrypt(c, block, sizeof block);
    // The cipher is keyed with the package key again, so the later steps and trailers are
    // encrypted with the package key.
    crypt_initMatrix(&c.context->cipher, c.context->keyText, -1);
  } else {
    cookerEncrypt(c, block, sizeof block);
  }
  if (!cookerWrite(c, block, sizeof block, 1448)) return false;

  // The flags byte follows the block unencrypted, and the trailer counts only the block.
  uint8_t flags = 0;
  if (withPassword) flags |= pkg::kFlagPassword;
  if (c.context->setUp) flags |= pkg::kFlagSetUp;
  if (c.request.verifyCD) flags |= pkg::kFlagVerifyCD;
  if (c.request.multiAbsorb) flags |= pkg::kFlagMultiAbsorb;
  if (c.request.keepAfterAbsorb) flags |= pkg::kFlagKeepAfterAbsorb;
  if (c.request.noInstantOpen) flags |= pkg::kFlagNoInstantOpen;
  if (c.request.encryptOnly) flags |= pkg::kFlagEncryptOnly;
  if (!cookerWrite(c, &flags, 1, 1464)) return false;
  cookerReport(7, "exiting add perms");
  return cookerWriteTrailer(c, pkg::kTagPermissions, 0, 1, 1, pkg::kPermissionBlockSize);
}

bool stepRecipients(Cooker& c) {
  cookerReport(7, "entering add uids");
  uint32_t blocks = 0;
  uint8_t block[16];
  // "none" is what validation accepts for "no recipient ID": the package
  // then carries the all-zero block, as for an empty list.
  bool none = c.request.recipientIds != nullptr && strcasecmp(c.request.recipientIds, "none") == 0;
  if (c.request.recipientIds != nullptr && !none) {
    ServVector* ids = nullptr;
    if (serv_vectorInit(&ids, 2, 0, 10, 10) != 0) return cookerFail(1499, "heap error");
    // IDs are separated by ';', and each must parse to the 16 bytes of a GUID.
    serv_tokenize(ids, c.request.recipientIds, ';');
    int count = serv_vectorCount(ids);
    for (int i = 0; i < count; ++i) {
      const char* text = static_cast<const char*>(serv_vectorGet(ids, i));
      if (serv_parseGuid(text, block) != 0) {
        plat::setLastError(-1, "recipient ID '%s' is not of the form "
                               "xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx", text);
        serv_vectorFree(ids);
        // The recipient message has just been set, and cookerFail keeps an existing last error, so
        // the message reaches the caller.
        return cookerFail(1530, nullptr);
      }
      cookerEncrypt(c, block, sizeof block);
      if (!cookerWrite(c, block, sizeof block, 1545)) {
        serv_vectorFree(ids);
        return false;
      }
      ++blocks;
    }
    serv_vectorFree(ids);
  }
  // If no ID block was written, one zero block is written in its place, so the record always holds
  // at least one ID block.
  if (blocks == 0) {
    std::memset(block, 0, sizeof block);
    cookerEncrypt(c, block, sizeof block);
    if (!cookerWrite(c, block, sizeof block, 1560)) return false;
    blocks = 1;
  }
  // The package GUID always closes the list, so for two IDs the size is (2 + 1) * 16 = 48.
  std::memcpy(block, c.context->guid, sizeof block);
  cookerEncrypt(c, block, sizeof block);
  if (!cookerWrite(c, block, sizeof block, 1578)) return false;
  cookerReport(7, "exiting add uids");
  return cookerWriteTrailer(c, pkg::kTagRecipients, 0, 1, 0, (blocks + 1) * 16);
}

// Fills table slots 11 to 14, which write nothing.
bool stepNothing(Cooker&) { return true; }

bool stepRavelin(Cooker& c) {
  if (c.request.ravelin == nullptr) return true;
  // The two options become bits 0 and 1: if only the second is set, the byte is 2.
  uint8_t flags = static_cast<uint8_t>((c.request.ravelin[0] ? 1 : 0) | (c.request.ravelin[1] ? 2 : 0));
  if (!cookerWrite(c, &flags, 1, 2651)) return false;
  return cookerWriteTrailer(c, pkg::kTagRavelin, 0, 0, 0, 1);
}

bool stepKeyIndex(Cooker& c) {
  cookerReport(7, "entering inst");
  uint8_t index[4];
  // The index is written as four unencrypted little-endian bytes.
  le::storeU32(index, static_cast<uint32_t>(c.context->keyIndex));
  if (!cookerWrite(c, index, sizeof index, 1754)) return false;
  cookerReport(7, "exiting inst");
  // Unlike every other trailer, this one is written unencrypted, with 4 in its extra word and a
  // size of 0.
  return cookerWriteTrailer(c, pkg::kTagKeyIndex, 0, 0, 4, 0, true);
}

bool stepEndMarker(Cooker& c) {
  uint8_t marker[4];
  le::storeU32(marker, pkg::kEndMarker);
  // The end marker has no trailer after it.
  return cookerWrite(c, marker, sizeof marker, 1800);
}

bool stepFinish(Cooker& c) {
  PackageOutput* output = c.context->output;
  // A last error left by any step fails the cook, even one whose step went on, and so does an
  // output with nothing written.
  if (plat::hasLastError() || output->bytesWritten() == 0) {
    // An empty output with no error recorded still needs a message for the caller.
    if (!plat::hasLastError()) plat::setLastError(-1, "the package file is empty");
    output->abandon();
    return false;
  }
  return output->commit();
}

const CookerStep kCookerSteps[] = {
    stepPrepare,    stepStart,       stepLinkIcon,  stepMinimumVersion, stepVerification,
    stepSiteBitmaps, stepComponents, stepNonSecured, stepMainDocuments, stepPermissions,
    stepRecipients, stepNothing,     stepNothing,   stepNothing,        stepNothing,
    stepRavelin,    stepAccessId,    stepKeyIndex,  stepEndMarker,      stepFinish,
};
// The count comes from the table itself, and the static_assert below holds it at 20.
const int kCookerStepCount = sizeof kCookerSteps / sizeof kCookerSteps[0];
static_assert(sizeof kCookerSteps / sizeof kCookerSteps[0] == 20, "the cooker has 20 steps");
