// PackageFormat: the constants of the package file that a reader meets.
//
// A package is a sequence of entries, each its payload followed by a 32-byte
// trailer of eight little-endian words, and ends with the end marker.  Every
// trailer but the key-index trailer is encrypted with the package key.
#pragma once

#include <cstdint>

namespace pkg {

constexpr uint32_t kEndMarker = 0xA9B8C7D6u;
constexpr int kTrailerSize = 32;
constexpr int kTrailerWords = 8;
constexpr int kBlock = 16;
constexpr int kChunkSize = 4080;          // content chunk: 255 cipher blocks
constexpr int kPermissionBlockSize = 848;
constexpr int kVerificationSize = 256;
constexpr int kFixedNameBlockSize = 256;  // component and non-secured names
constexpr int kPermissionChecksumOffset = 47;
constexpr int kGuidChecksumOffset = 129;
constexpr int kKeyIndexPayload = 4;

// Trailer words.
enum TrailerWord { kWordPad = 0, kWordFlag = 1, kWordExtra = 2, kWordVersion = 3, kWordSize = 4,
                   kWordTag = 5 };

enum Tag : uint32_t {
  kTagStart = 0x80808081u,
  kTagVerification = 0x80808082u,
  kTagMainDocument = 0x80808083u,
  kTagPermissions = 0x80808084u,
  kTagRecipients = 0x80808085u,
  kTagKeyIndex = 0x80808087u,
  kTagSiteBitmap = 0x80808088u,
  kTagSecondSiteBitmap = 0x80808089u,
  kTagComponent = 0x80808092u,
  kTagNonSecured = 0x80808094u,
  kTagLinkIcon = 0x80808096u,
  kTagMinimumVersion = 0x80808097u,
  kTagRavelin = 0x80808105u,
  kTagAccessId = 0x80808106u,
};

// Bits of the plain flag byte after the permission block.
enum PermissionFlagBit : uint8_t {
  kFlagPassword = 0x01,
  kFlagReserved = 0x02,  // never set by a writer
  kFlagSetUp = 0x04,     // always set by a writer
  kFlagVerifyDisc = 0x08,
  kFlagMultiAbsorb = 0x10,
  kFlagKeepAfterAbsorb = 0x20,
  kFlagNoInstantOpen = 0x40,
  kFlagEncryptOnly = 0x80,
};

// Bits of the Ravelin byte.
constexpr uint8_t kRavelinShowOpenDialog = 0x01;
constexpr uint8_t kRavelinAddToSpmDialog = 0x02;

// Whether |tag| is one of the tags above.
bool isKnownTag(uint32_t tag);
// A short lower-case name ("main document", "key index"); "unknown" otherwise.
const char* tagName(uint32_t tag);
// The position of the tag's entries in a package: entries appear in
// non-decreasing rank; -1 for an unknown tag.
int tagRank(uint32_t tag);
// Tags whose entries may appear more than once.
bool tagRepeats(uint32_t tag);
// Component, non-secured and main-document entries: encrypted chunked content.
bool isContentTag(uint32_t tag);

// "3.2.4.4" for 3244 (the writer builds the number from four digits);
// the plain number for values outside 0..9999.
void formatVersionText(uint32_t version, char* out, int size);

}  // namespace pkg
