// The control library CvCoreGUI (libCvCoreGUI.so): its class table.
#include "common/Components/CvCoreGUI/CvAboutBox.h"
#include "common/Components/CvCoreGUI/PackagerGUICtl.h"
#include "common/Components/CvCoreGUI/ReceiverIDGUICtl.h"
#include "common/Components/CvCoreGUI/PackagerGUI.h"
#include "common/Components/CvCoreGUI/PermProfileGUI.h"
#include "common/Components/CvCoreGUI/ProfileMgrGUICtl.h"

using automation::ClassEntry;

// Registers six classes in the library: CvAboutBox, PackagerGUICtl, ReceiverIDGUICtl,
// PermProfileGUI, ProfileMgrGUICtl and PackagerGUI. Each entry's progId has the form
// "CvCoreGUI.<class>", its versioned progId adds ".1", and its description repeats the progId.
// Four entries are marked as controls; PermProfileGUI and PackagerGUI are not. Each clsid is the
// class's own identifier. For CvAboutBox it differs from the identifier that CvAboutBox::members()
// gives its member table.
CORVANE_COMPONENT(ClassEntry::of<cv::CvAboutBox>({.progId = "CvCoreGUI.CvAboutBox",
                                                  .versionedProgId = "CvCoreGUI.CvAboutBox.1",
                                                  .clsid = "{0A32F823-DD50-4F90-A5D9-743B233EBEB1}",
                                                  .description = "CvCoreGUI.CvAboutBox",
                                                  .control = true}),
                  ClassEntry::of<cv::PackagerGUICtl>({.progId = "CvCoreGUI.PackagerGUICtl",
                                                      .versionedProgId = "CvCoreGUI.PackagerGUICtl.1",
                                                      .clsid = "{D5673D8D-67EF-445C-BBB9-EEE3BC8FE857}",
                                                      .description = "CvCoreGUI.PackagerGUICtl",
                                                      .control = true}),
                  ClassEntry::of<cv::ReceiverIDGUICtl>({.progId = "CvCoreGUI.ReceiverIDGUICtl",
                                                        .versionedProgId = "CvCoreGUI.ReceiverIDGUICtl.1",
                                                        .clsid = "{36B778A9-F506-4B5C-9293-FD45139C2F93}",
                                                        .description = "CvCoreGUI.ReceiverIDGUICtl",
                                                        .control = true}),
                  ClassEntry::of<cv::PermProfileGUI>({.progId = "CvCoreGUI.PermProfileGUI",
                                                      .versionedProgId = "CvCoreGUI.PermProfileGUI.1",
                                                      .clsid = "{6EF3CAAA-4552-4ECF-BD09-020876F613F2}",
                                                      .description = "CvCoreGUI.PermProfileGUI"}),
                  ClassEntry::of<cv::ProfileMgrGUICtl>({.progId = "CvCoreGUI.ProfileMgrGUICtl",
                                                        .versionedProgId = "CvCoreGUI.ProfileMgrGUICtl.1",
                                                        .clsid = "{51837851-5411-4DFC-8EA2-9F26E4032EFA}",
                                                        .description = "CvCoreGUI.ProfileMgrGUICtl",
                                                        .control = true}),
                  ClassEntry::of<cv::PackagerGUI>({.progId = "CvCoreGUI.PackagerGUI",
                                                   .versionedProgId = "CvCoreGUI.PackagerGUI.1",
                                                   .clsid = "{C9082BD7-7FA3-4E71-9ABF-ED0E1C060916}",
                                                   .description = "CvCoreGUI.PackagerGUI"}))
