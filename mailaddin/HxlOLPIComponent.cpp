// The mail add-in HxlOLPI (libHxlOLPI.so): its class table. Register it
// with the mail host as "HxlOLPI.Connect" (corvane-mailhost --register-addin).
#include "mailaddin/Connect.h"

using automation::ClassEntry;

CORVANE_COMPONENT(ClassEntry::of<hxlolpi::Connect>({.progId = "HxlOLPI.Connect",
                                                    .versionedProgId = "HxlOLPI.Connect.1",
                                                    .clsid = "{2A6D3AE8-EFD6-42FE-8C60-6BCACB68F1BE}",
                                                    .description = "HxlOLPI.Connect"}))
