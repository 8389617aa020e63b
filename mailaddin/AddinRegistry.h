// The registry values of the add-in, in the registry store:
//   HKLM\SOFTWARE\Dalvento\Hexaloom Quillmere        "InstallDir", "OutlookFileToPackage"
//   HKLM\SOFTWARE\Dalvento\HexaloomOutlookPlugin     "Outlook2kEmailDND", "SecureBodyFeature"
//   HKCU\Software\Microsoft\Office\<n>\Outlook\Options\Mail   "EditorPreference"
// where <n> is 9.0, 10.0 or 11.0 (the mail client's versions).
#pragma once

#include <cstdint>
#include <string>

namespace hxlolpi {

inline constexpr char kQuillmereKey[] = "SOFTWARE\\Dalvento\\Hexaloom Quillmere";
inline constexpr char kPluginKey[] = "SOFTWARE\\Dalvento\\HexaloomOutlookPlugin";
// Bit 0 of "EditorPreference": Word is the mail editor.
inline constexpr std::uint32_t kWordEditorBit = 1;
// The rich-text editor without Word.
inline constexpr std::uint32_t kEditorWithoutWord = 196608;  // 0x30000

// "Software\Microsoft\Office\<version>\Outlook\Options\Mail".
std::string editorKey(const std::string& officeVersion);

std::string installDir();                          // "" when absent
bool setFileToPackage(const std::string& path);
bool emailDnd();                                   // "Outlook2kEmailDND" non-zero
bool setEmailDnd(bool on);
// "SecureBodyFeature": non-zero enables the feature; a missing value too.
bool secureBodyFeature();
// Whether Word is the editor in |officeVersion|'s key (a missing value: no).
bool wordIsEditor(const std::string& officeVersion);
// Writes "EditorPreference" = 196608 (REG_DWORD) in |officeVersion|'s key.
bool switchWordOff(const std::string& officeVersion);

}  // namespace hxlolpi
