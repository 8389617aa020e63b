// PackagerSettings: the settings record of one packaging job.
//
// Fields are in the declaration order the engine's records rely on.  Texts
// are engine strings, readTime a duration, the two dates local calendar
// dates; flags and counts are signed 32-bit numbers where -1 means "not set"
// and validation supplies the default.  The record owns its pending
// access-ID and Ravelin records; copying it copies them (a deep copy).
#pragma once

#include <memory>

#include "engine/foundation/SDate.h"
#include "engine/foundation/SString.h"
#include "engine/foundation/STime.h"
#include "engine/package/CAccessIdData.h"

struct PackagerSettings {
  SString configFile;          // 1
  SString logFile;             // 2
  SString inputFile;           // 3
  SString inputFileList;       // 4
  SString inputFileBaseDir;    // 5
  SString nonSecuredFileConf;  // 6
  SString packageFile;         // 7
  SString cpdConfigFile;       // 8
  STime readTime;              // 9
  SDate vestDate;              // 10
  SDate shredAfterDate;        // 11
  SString password;            // 12
  SString recipientId;         // 13
  SString version;             // 14
  int openCount = 0;           // 15
  int bundleHexaloom = 0;      // 16
  int allowCutPaste = 0;       // 17
  int enablePrint = 0;         // 18
  int verifyCD = -1;           // 19
  int multiAbsorb = -1;        // 20
  int keepAfterAbsorb = -1;    // 21
  int noInstantOpen = -1;      // 22
  int encryptOnly = 0;         // 23
  SString reservedText1;       // 24
  SString reservedText2;       // 25
  SString siteURL;             // 26
  SString bitmap;              // 27
  SString bitmap2;             // 28
  int reserved1 = 0;           // 29
  int reserved2 = 0;           // 30
  int exePackage = 0;          // 31
  int reserved3 = 0;           // 32
  int reserved4 = 0;           // 33
  int allowBurnCD = 0;         // 34
  int createExe = 0;           // 35
  int reserved5 = -1;          // 36
  int reserved6 = -1;          // 37
  SString programDir;          // 38
  int reserved7 = -1;          // 39
  int skipRecipientId = 0;     // 40
  SString fromUser;            // 41
  SString toUsers;             // 42
  SString body;                // 43
  SString subject;             // 44
  SString linkIconTo;          // 45
  SString minimumVer;          // 46
  SString contentRoot;         // 47
  SString permRoot;            // 48
  std::unique_ptr<CAccessIdData> accessIdData;  // 49
  std::unique_ptr<CRavelinData> ravelinData;    // 50

  PackagerSettings() = default;
  // Deep copy: every field, and new access-ID and Ravelin records copied
  // field by field.  Throws PackagerException "getAccessIdData() heap error"
  // when memory for a copied record cannot be had.
  PackagerSettings(const PackagerSettings& other);
  PackagerSettings& operator=(const PackagerSettings& other);

  // setInitialDefaults: resets the job's inputs, permissions and pending
  // records; leaves the receiver switches, the reserved fields from 5 on,
  // programDir, the message values and the root texts alone.
  void reset();
};

// The pending records, created with their initial values on first use.
// Out of memory: PackagerException "getAccessIdData() heap error" /
// "getRavelinData() heap error".
CAccessIdData* getAccessIdData(PackagerSettings* settings);
CRavelinData* getRavelinData(PackagerSettings* settings);
