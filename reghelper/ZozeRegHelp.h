// HxlRegHelp.ZozeRegHelp: whether the desktop packager is installed, and
// its version and build, from the text value "Version" of
// HKEY_LOCAL_MACHINE\SOFTWARE\Corvane\Corvane Packager\Version\ (written by
// an installation, e.g. "32.44.0001": version 3.2.4.4, build 0001), read
// through an HxlRegHelper created by ProgID.
//
// A new object creates its helper at once; when it cannot, the user sees
// "HxlRegHelp.Packager: ERROR: Could not create HxlRegHelp.HxlRegHelper"
// (through the UI services) and every answer is "" or False until a later
// call manages to create one.
#pragma once

#include <optional>
#include <string>

#include "platform/automation/Automation.h"

namespace hxl {

class ZozeRegHelp : public automation::TypedObject<ZozeRegHelp> {
 public:
  static const automation::MemberTable<ZozeRegHelp>& members();

  ZozeRegHelp();

  // The four characters from the 7th of the stored text; "" when it is
  // shorter than 7 characters or absent.
  std::string getPackagerBuildNumber();
  // The 1st, 2nd, 4th and 5th characters of the stored text with "." between
  // them (those that exist); "" when there is no text.
  std::string getPackagerVersion();
  bool isPackagerInstalled();
  // Creates the helper when none is held; false only when there is still none.
  bool verifyHxlRegHelperComponent();

 private:
  // The stored version text, or nothing.
  std::optional<std::string> versionText();

  automation::Ref<automation::Object> helper_;
};

}  // namespace hxl
