// The server's engine copy.
#include "sealCOM/EngineCopy.h"

#include "engine/package/BuildRecord.h"

namespace sealcom {

bool buildWithEngineCopy(BuildRecord& record) {
  // The cooker reports to its log hook, which the server never installs:
  // the reports are dropped and the server writes no log.
  return buildFromRecord(record, BuildRecordRules{kEngineCopyVersion});
}

}  // namespace sealcom
