// The control library CvCoreGUI (libCvCoreGUI.so): its class table.
#include "common/Components/CvCoreGUI/CvAboutBox.h"

using automation::ClassEntry;

CORVANE_COMPONENT(ClassEntry::of<cv::CvAboutBox>({.progId = "CvCoreGUI.CvAboutBox",
                                                  .versionedProgId = "CvCoreGUI.CvAboutBox.1",
                                                  .clsid = "{0A32F823-DD50-4F90-A5D9-743B233EBEB1}",
                                                  .description = "CvCoreGUI.CvAboutBox",
                                                  .control = true}))
