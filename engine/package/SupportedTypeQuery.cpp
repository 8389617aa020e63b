// The supported-type query of a build.
#include "engine/package/SupportedTypeQuery.h"

#include "engine/package/BuildPackage.h"
#include "engine/service/Vr32MemoryInterface.h"

namespace {
SupportedTypeQuery& installed() {
  // The query lives on the heap and is never destroyed, so it stays usable even during static
  // destruction.
  static auto* query = new SupportedTypeQuery();
  return *query;
}

std::vector<SString> askTheService() {
  try {
    return Vr32MemoryInterface::querySupportedTypes();
  } catch (const Vr32MemoryInterfaceException& e) {
    // Turns the service's exception into the BuildPackageException that callers expect, keeping
    // its message text.
    throw BuildPackageException("%s", e.getMessage());
  }
}
}  // namespace

SupportedTypeQuery setSupportedTypeQuery(SupportedTypeQuery query) {
  SupportedTypeQuery previous = std::move(installed());
  installed() = std::move(query);
  return previous;
}

std::vector<SString> querySupportedTypes() {
  // An empty std::function tests false, so after an empty one is installed the service is asked
  // again.
  if (installed()) return installed()();
  return askTheService();
}
