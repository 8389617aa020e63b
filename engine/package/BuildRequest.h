// The build request: the settings of one build flattened into the record the
// cooker reads.  Texts point into the working copy of the settings (or are
// null); the records it points to live for one build.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/foundation/SString.h"

struct PermissionBlock;

// What the cooker receives of a pending access-ID record: the digest of the
// pass phrase, never the phrase.
struct AccessIdTransfer {
  const char* passPhraseDigest = nullptr;  // 40 lower-case hexadecimal digits
  const char* activateDate = nullptr;
  const char* shredDate = nullptr;
  int32_t readFor = -1;
  uint8_t printable = 0;
  const char* author = nullptr;
  const char* contactInfo = nullptr;
};

struct BuildRequest {
  PermissionBlock* permissionBlock = nullptr;  // 1
  const char* inputText = nullptr;             // 2  single file, or joined items
  const char* inputListFile = nullptr;         // 3  list mode only
  const char* baseDir = nullptr;               // 4  list and multi-file modes
  const char* packageFile = nullptr;           // 5
  const char* supplementalConfig = nullptr;    // 6  single-file mode only
  const char* nonSecuredList = nullptr;        // 7
  const char* password = nullptr;              // 8
  const char* recipientIds = nullptr;          // 9
  uint8_t bundleRuntime = 0;                   // 10
  uint8_t exePackage = 0;                      // 11
  uint8_t createExe = 0;                       // 12
  const char* siteBitmap = nullptr;            // 13
  const char* siteBitmap2 = nullptr;           // 14
  const char* reservedText = nullptr;          // 15
  const char* programDir = nullptr;            // 16
  const char* formatVersion = nullptr;         // 17
  uint8_t verifyCD = 0;                        // 18
  uint8_t multiAbsorb = 0;                     // 19
  uint8_t keepAfterAbsorb = 0;                 // 20
  uint8_t noInstantOpen = 0;                   // 21
  uint8_t encryptOnly = 0;                     // 22
  uint32_t reserved23[2] = {0, 0};             // 23
  const char* linkIcon = nullptr;              // 24
  const char* minimumVersion = nullptr;        // 25
  const char* fromUser = nullptr;              // 26
  const char* toUsers = nullptr;               // 27
  const char* body = nullptr;                  // 28
  const char* subject = nullptr;               // 29
  uint32_t reserved30[12] = {};                // 30
  const std::vector<SString>* supportedTypes = nullptr;  // 31
  const AccessIdTransfer* accessId = nullptr;  // 32
  const uint8_t* ravelin = nullptr;            // 33  two bytes, or null
};
