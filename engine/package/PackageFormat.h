// The package file format: entry tags, the 32-byte trailer, the end marker
// and the sizes a writer and a reader agree on.  All integers little-endian.
//
// A package is a sequence of entries, each its payload followed by a trailer,
// then the end marker.  Every trailer but the key-index trailer is encrypted
// as one 32-byte CBC message under the package key; a reader walks the file
// from its end.
#pragma once

#include <cstdint>

namespace pkg {

constexpr uint32_t kTagStart = 0x80808081u;
constexpr uint32_t kTagVerification = 0x80808082u;
constexpr uint32_t kTagMainDocument = 0x80808083u;
constexpr uint32_t kTagPermissions = 0x80808084u;
constexpr uint32_t kTagRecipients = 0x80808085u;
constexpr uint32_t kTagKeyIndex = 0x80808087u;
constexpr uint32_t kTagSiteBitmap = 0x80808088u;
constexpr uint32_t kTagSiteBitmap2 = 0x80808089u;
constexpr uint32_t kTagComponent = 0x80808092u;
constexpr uint32_t kTagNonSecured = 0x80808094u;
constexpr uint32_t kTagLinkIcon = 0x80808096u;
constexpr uint32_t kTagMinimumVersion = 0x80808097u;
constexpr uint32_t kTagRavelin = 0x80808105u;
constexpr uint32_t kTagAccessId = 0x80808106u;

constexpr uint32_t kEndMarker = 0xA9B8C7D6u;

constexpr int kTrailerSize = 32;
constexpr int kChunkSize = 4080;          // 255 cipher blocks
constexpr int kNameBlockSize = 256;       // fixed name block of components
constexpr int kVerificationSize = 256;
constexpr int kPermissionBlockSize = 848;
constexpr int kVerificationPermissionSum = 47;  // offsets of the two checksums
constexpr int kVerificationGuidSum = 129;

// Permission flag byte (written in plain after the permission block).
constexpr uint8_t kFlagPassword = 0x01;
constexpr uint8_t kFlagSetUp = 0x04;
constexpr uint8_t kFlagVerifyCD = 0x08;
constexpr uint8_t kFlagMultiAbsorb = 0x10;
constexpr uint8_t kFlagKeepAfterAbsorb = 0x20;
constexpr uint8_t kFlagNoInstantOpen = 0x40;
constexpr uint8_t kFlagEncryptOnly = 0x80;

// The permission block's fields (offsets in its 848 bytes).
namespace perm {
constexpr int kVersion = 0;
constexpr int kDocumentName = 4;
constexpr int kNameSize = 260;
constexpr int kOpenCount = 264;
constexpr int kReadSeconds = 268;
constexpr int kVestInstant = 272;
constexpr int kShredInstant = 280;
constexpr int kPrintAllowed = 288;
constexpr int kCutPasteAllowed = 292;
constexpr int kOpenCountUnlimited = 296;
constexpr int kReadTimeUnlimited = 300;
constexpr int kNoVestDate = 304;
constexpr int kNoShredDate = 308;
constexpr int kSiteURL = 320;
constexpr int kDiscBurningAllowed = 840;
}  // namespace perm

// Trailer words are stored little-endian; this build runs on little-endian
// hosts only.
static_assert(__BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__, "little-endian host expected");

}  // namespace pkg
