// The component library HxlRegHelp (libHxlRegHelp.so): its type library and
// class table.
#include "reghelper/HxlRegHelpLib.h"
#include "reghelper/HxlRegHelper.h"
#include "reghelper/ZozeRegHelp.h"

namespace hxl {
// Declared extern in HxlRegHelpLib.h, so the member tables built in other files refer to this one
// type library object.
const automation::TypeLibInfo kHxlRegHelpLib{"HxlRegHelp", "{ED470466-EC7B-48BE-9A3B-F22D22A570D3}",
                                             1, 0, 0, "HxlRegHelp"};
}  // namespace hxl

using automation::ClassEntry;

// Registers the two creatable classes. Each pairs a class with its ProgID, versioned ProgID and
// class ID, so Dispatch("HxlRegHelp.HxlRegHelper") in the Python client creates an HxlRegHelper.
CORVANE_COMPONENT(
    ClassEntry::of<hxl::HxlRegHelper>({.progId = "HxlRegHelp.HxlRegHelper",
                                       .versionedProgId = "HxlRegHelp.HxlRegHelper.1",
                                       .clsid = "{25696288-6760-4304-89AB-9B7ABC1DB0FE}",
                                       .description = "HxlRegHelp.HxlRegHelper"}),
    ClassEntry::of<hxl::ZozeRegHelp>({.progId = "HxlRegHelp.ZozeRegHelp",
                                      .versionedProgId = "HxlRegHelp.ZozeRegHelp.1",
                                      .clsid = "{D39AC115-BBF8-4501-8CE9-FCD93345C396}",
                                      .description = "HxlRegHelp.ZozeRegHelp"}))
