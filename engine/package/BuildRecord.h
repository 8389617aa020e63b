// The build record: the settings of one package as plain values, and the
// build that hands them to the cooker directly - without CSealEngine's
// validation, option string, message values or supported-types request,
// and without the engine log.  It is the way in for a host that carries the
// engine inside it (the COM server's Packager).
//
// Unlike the build driver, the permission block takes its limits exactly as
// the record gives them: read-for seconds as seconds, the dates as instants
// (file times), neither moved to a time of day.  A failed build answers
// false and leaves its reason in the record; nothing is thrown.
#pragma once

#include <cstdint>

#include "engine/foundation/SString.h"

struct BuildRecord {
  // All zero: the writer makes a new one.  After a build, the identifier
  // the package holds.
  uint8_t packageId[16] = {};

  // Single-file mode: inputFile is the path of the one input.  Multi-file
  // mode (inputFileList not empty): inputFile holds names separated by ";"
  // (a trailing ";" adds none, blanks around a name are dropped), all read
  // from inputFileBaseDir, which the document name then holds.
  SString inputFile;
  SString inputFileBaseDir;
  SString inputFileList;
  SString packageFile;
  SString password;
  uint8_t encryptOnly = 1;
  int32_t openCount = 0;         // below 1: unlimited
  int32_t readForSeconds = 0;    // below 1: unlimited
  int64_t activateInstant = 0;   // file time; 0 or below: no vest date
  int64_t shredInstant = 0;      // file time; 0 or below: no shred date
  uint8_t canPrint = 1;
  uint8_t canCutPaste = 1;
  SString siteURL;
  SString recipientIds;          // 8-4-4-4-12 texts, each followed by ";"
  SString openBitmap;            // the first site bitmap
  SString absorbBitmap;          // the second site bitmap

  SString errorText;             // why the last build failed; empty after success
};

// What a host fixes for every build of its records.
struct BuildRecordRules {
  const char* formatVersion;  // the version text stamped into packages, "2.8.7.3"
};

// Builds the package the record describes.  True when it is in place; false
// with the reason in record.errorText:
//   "heap error"                                  no memory for the writer
//   "the output file is required 'packageFile'"   no package file
//   "'inputFileBaseDir' is required"              multi-file mode without one
//   "... cannot exceed 259 characters ..."        a path or URL too long for
//                                                 its field in the package
//   the cooker's last error                       the cook failed
// One build at a time per process (the cooker's pool and last error).
bool buildFromRecord(BuildRecord& record, const BuildRecordRules& rules);
