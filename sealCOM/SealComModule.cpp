// The server module: its one class, Packager, and the four entry points.
#include "sealCOM/Packager.h"
#include "sealCOM/SealComLib.h"

using automation::ClassEntry;

// Registers Packager as the module's single class under the ProgIDs sealCOM.Packager and
// sealCOM.Packager.1, with the class ID declared in SealComLib.h. The tests create the object by
// the unversioned ProgID. It uses apartment threading and can be aggregated.
CORVANE_COMPONENT(ClassEntry::of<sealcom::Packager>({.progId = "sealCOM.Packager",
                                                     .versionedProgId = "sealCOM.Packager.1",
                                                     .clsid = sealcom::kPackagerClsid,
                                                     .description = "Packager Class",
                                                     .threading =
                                                         automation::ThreadingModel::Apartment,
                                                     .aggregatable = true,
                                                     .versionKey = false}))
