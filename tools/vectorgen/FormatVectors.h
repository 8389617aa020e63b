// FormatVectors: the package format's test vectors, made reproducibly.
//
// Feature vectors are packages written by the real engine (CSealEngine, its
// validation, build driver and cooker; one by the COM server's Packager and
// its engine copy) from fixed inputs, with the cooker's
// random sources fixed (key index, package GUID, verification bytes) and the
// clock's influence removed (fixed dates, UTC), so every run writes the same
// bytes.  Failure vectors are feature vectors damaged in one way that a
// reader must catch.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace vectors {

using Bytes = std::vector<uint8_t>;

enum class Kind { kFeature, kFailure };

struct Vector {
  Kind kind;
  std::string file;  // "single-file.qlx", "exe-name.exe"
  Bytes bytes;
  std::optional<std::string> password;  // what a reader is given, if anything

  // The file name without its extension: the name of the expectation.
  std::string name() const { return file.substr(0, file.rfind('.')); }
};

// Every vector: the feature vectors, then the failure vectors made from
// them.  Builds in a scratch folder of its own; while it runs, the process
// is in UTC (TZ), drive C is mapped to the scratch folder and the cooker's
// sources are fixed.  Not for use while another build runs.  Throws
// std::runtime_error when a build fails.
std::vector<Vector> makeFormatVectors();

// The feature vectors alone (what makeFormatVectors starts from).
std::vector<Vector> makeFeatureVectors();
// Failure vectors derived from |features|.
std::vector<Vector> makeFailureVectors(const std::vector<Vector>& features);

// "features" or "failures": the folder of a kind under vectors/.
const char* kindFolder(Kind kind);

}  // namespace vectors
