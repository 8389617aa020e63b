// The server's engine copy: the engine's own cooker, cipher, sector file
// and foundation code, linked into this library (its symbols stay inside
// it, so it never meets libsealEngine.so loaded in the same process) and
// driven through a build record with the behaviour of the engine's earlier
// state: packages carry the version text "2.8.7.3", the permission block
// takes read-for seconds and dates as exact values, and there is no input
// validation, option string, supported-types request or log.
#pragma once

struct BuildRecord;

namespace sealcom {

inline constexpr char kEngineCopyVersion[] = "2.8.7.3";

// True when the package is in place; false with the reason in
// record.errorText.  One build at a time per process.
bool buildWithEngineCopy(BuildRecord& record);

}  // namespace sealcom
