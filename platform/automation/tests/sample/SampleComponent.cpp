// The sample component library's class table and entry points.
#include "Counter.h"
#include "Plain.h"

using automation::ClassEntry;

// Lists both classes with their ProgIDs and CLSIDs. Only Counter sets a versioned ProgID and
// aggregation, and only Plain sets a threading model (Both); options not named keep their
// defaults.
CORVANE_COMPONENT(
    ClassEntry::of<sample::Counter>({.progId = "CorvaneSample.Counter",
                                     .versionedProgId = "CorvaneSample.Counter.1",
                                     .clsid = "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C010}",
                                     .description = "Counter Class",
                                     .aggregatable = true}),
    ClassEntry::of<sample::Plain>({.progId = "CorvaneSample.Plain",
                                   .clsid = "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C011}",
                                   .description = "Plain Class",
                                   .threading = automation::ThreadingModel::Both}))
