// The component library CvCore (libCvCore.so): its type library, its class
// table and the title of its message boxes.
#include "common/Components/CvCore/CvAttribValuePair.h"
#include "common/Components/CvCore/CvCoreLib.h"
#include "common/Components/CvCore/CvListObject.h"
#include "common/Components/CvCore/CvListString.h"
#include "common/Components/CvCore/CvPackager.h"
#include "common/Components/CvCore/CvPackagerItem.h"
#include "common/Components/CvCore/CvPermProfileMgr.h"
#include "common/Components/CvCore/CvPermissionsProfile.h"
#include "common/Components/CvCore/CvReceiverID.h"
#include "common/Components/CvCore/CvReceiverIDMgr.h"
#include "common/Components/CvCore/objString.h"
#include "common/Components/CvShared/CvGlobal.h"

namespace cv {
// Identity of the CvCore type library. Every member table shown here names this library, so
// changing its GUID changes the library those interfaces are published under. The numeric fields
// are passed to TypeLibInfo exactly as given.
const automation::TypeLibInfo kCvCoreLib{"CvCore", "{E3FC6595-612C-4C10-A7EE-745B8A76E3A5}", 1, 0,
                                         0, "CvCore"};
// Returns the fixed text "CvCore". This matches the library name in kCvCoreLib only by value, so
// changing one does not change the other.
const char* CvAppTitle() { return "CvCore"; }
}  // namespace cv

using automation::ClassEntry;

// Registers ten creatable classes with the automation layer. Each entry pairs a C++ type with its
// ProgID, a ProgID ending in ".1", a class GUID and a description. CvPermProfileMgr builds
// CvListObject and objString directly through automation::make, but by ProgID it creates both its
// registry helper and its dialog. Every class GUID and ProgID here must be unique. Changing them
// moves the class away from the name and GUID its clients ask for.
CORVANE_COMPONENT(
    ClassEntry::of<cv::objString>({.progId = "CvCore.objString",
                                   .versionedProgId = "CvCore.objString.1",
                                   .clsid = "{C1C15BC8-4322-4696-BC61-038E04DC6517}",
                                   .description = "CvCore.objString"}),
    ClassEntry::of<cv::CvAttribValuePair>({.progId = "CvCore.CvAttribValuePair",
                                           .versionedProgId = "CvCore.CvAttribValuePair.1",
                                           .clsid = "{45950B12-E0B4-441E-A08B-6083B9DDD23F}",
                                           .description = "CvCore.CvAttribValuePair"}),
    ClassEntry::of<cv::CvReceiverID>({.progId = "CvCore.CvReceiverID",
                                      .versionedProgId = "CvCore.CvReceiverID.1",
                                      .clsid = "{0CA6DAC4-21D2-4695-940D-035F757477F9}",
                                      .description = "CvCore.CvReceiverID"}),
    ClassEntry::of<cv::CvListObject>({.progId = "CvCore.CvListObject",
                                      .versionedProgId = "CvCore.CvListObject.1",
                                      .clsid = "{5517ECB4-AFBF-41B7-BAFE-59CC6E7DF878}",
                                      .description = "CvCore.CvListObject"}),
    ClassEntry::of<cv::CvListString>({.progId = "CvCore.CvListString",
                                      .versionedProgId = "CvCore.CvListString.1",
                                      .clsid = "{0B48B470-4FC4-4003-A070-F699EF064735}",
                                      .description = "CvCore.CvListString"}),
    ClassEntry::of<cv::CvReceiverIDMgr>({.progId = "CvCore.CvReceiverIDMgr",
                                         .versionedProgId = "CvCore.CvReceiverIDMgr.1",
                                         .clsid = "{EC50585C-0E39-425C-B7D5-58EF96674BBA}",
                                         .description = "CvCore.CvReceiverIDMgr"}),
    ClassEntry::of<cv::CvPermissionsProfile>({.progId = "CvCore.CvPermissionsProfile",
                                              .versionedProgId = "CvCore.CvPermissionsProfile.1",
                                              .clsid = "{A26022B2-2FA8-46CE-9587-3016F0579EB6}",
                                              .description = "CvCore.CvPermissionsProfile"}),
    ClassEntry::of<cv::CvPermProfileMgr>({.progId = "CvCore.CvPermProfileMgr",
                                          .versionedProgId = "CvCore.CvPermProfileMgr.1",
                                          .clsid = "{F05C8EEF-3636-4AE3-AA2B-9AF5CE55AD4F}",
                                          .description = "CvCore.CvPermProfileMgr"}),
    ClassEntry::of<cv::CvPackager>({.progId = "CvCore.CvPackager",
                                    .versionedProgId = "CvCore.CvPackager.1",
                                    .clsid = "{0881AEFD-B278-4B3B-AE6D-B2A0C285CE3C}",
                                    .description = "CvCore.CvPackager"}),
    ClassEntry::of<cv::CvPackagerItem>({.progId = "CvCore.CvPackagerItem",
                                        .versionedProgId = "CvCore.CvPackagerItem.1",
                                        .clsid = "{249681AA-1840-4A7D-B7B2-BF6967CE6AC3}",
                                        .description = "CvCore.CvPackagerItem"}))
