// The type library of the mail host's object model, which the host hands
// to its add-ins (Application, Inspectors, Inspector, CommandBars,
// CommandBar, CommandBarControls, CommandBarButton, MailItem, Attachments,
// Attachment). The objects live in the host program; add-ins reach them by
// member name only.
#pragma once

#include "platform/automation/Automation.h"

namespace mailhost {

extern const automation::TypeLibInfo kMailHostLib;

// Numbers of the object model, as add-ins pass and read them.
inline constexpr std::int32_t kControlButton = 1;     // CommandBarControls.Add Type
inline constexpr std::int32_t kSave = 0;              // Close SaveMode: save
inline constexpr std::int32_t kDiscard = 1;           //   discard
inline constexpr std::int32_t kPromptForSave = 2;     //   ask the user

}  // namespace mailhost
