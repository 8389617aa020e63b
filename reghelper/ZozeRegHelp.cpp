// HxlRegHelp.ZozeRegHelp.
#include "reghelper/ZozeRegHelp.h"

#include <vector>

#include "platform/ui/UiServices.h"
#include "reghelper/HxlRegHelpLib.h"

namespace hxl {

using automation::MemberTable;
using automation::Variant;

namespace {
// ProgID that verifyHxlRegHelperComponent passes to CreateObject; if no helper can be created from
// it, versionText answers nothing and every query answers "" or false.
const char kHelperProgId[] = "HxlRegHelp.HxlRegHelper";
const char kVersionKey[] = "SOFTWARE\\Corvane\\Corvane Packager\\Version\\";

// The 1-based character |at| of |text|, "" past its end.
std::string characterAt(const std::string& text, std::size_t at) {
  // The position is 1-based, so 0 and any position past the end both give "". For example, "32.4"
  // at 5 gives "".
  return at >= 1 && at <= text.size() ? text.substr(at - 1, 1) : std::string();
}
}  // namespace

const MemberTable<ZozeRegHelp>& ZozeRegHelp::members() {
  using Z = ZozeRegHelp;
  // Built once, on the first call, because it is a function-local static. The four methods get
  // dispatch ids 1 to 4 in the order listed here.
  static const MemberTable<Z> table =
      MemberTable<Z>(kHxlRegHelpLib, "_ZozeRegHelp", "{93B1F9DF-AFFA-4939-86B7-C70FF7F2CA0E}")
          .method("GetPackagerBuildNumber", 1, &Z::getPackagerBuildNumber)
          .method("GetPackagerVersion", 2, &Z::getPackagerVersion)
          .method("IsPackagerInstalled", 3, &Z::isPackagerInstalled)
          .method("VerifyHxlRegHelperComponent", 4, &Z::verifyHxlRegHelperComponent);
  return table;
}

ZozeRegHelp::ZozeRegHelp() {
  // This is the only place that shows the message box. Later calls retry creating the helper
  // through verifyHxlRegHelperComponent without showing it again.
  if (!verifyHxlRegHelperComponent()) {
    plat::ui::uiServices()->messageBox(
        {.title = "HxlRegHelp",
         .text = "HxlRegHelp.Packager: ERROR: Could not create HxlRegHelp.HxlRegHelper"});
  }
}

bool ZozeRegHelp::verifyHxlRegHelperComponent() {
  if (!helper_) {
    try {
      // A failed creation raises AutomationError. It is caught here, so callers get false instead
      // of an exception, and the next call tries again.
      helper_ = automation::CreateObject(kHelperProgId);
    } catch (const automation::AutomationError&) {
      helper_ = nullptr;
    }
  }
  return static_cast<bool>(helper_);
}

std::optional<std::string> ZozeRegHelp::versionText() {
  if (!verifyHxlRegHelperComponent()) return std::nullopt;
  // Starts at 0 and is passed by reference, so the helper's getter can write 1 into it when it has
  // read the value.
  Variant success(std::int16_t{0});
  std::vector<Variant> args{helper_->get("rhHKEY_LOCAL_MACHINE"), Variant(kVersionKey),
                            Variant("Version"), Variant::byRef(success)};
  Variant text = helper_->callWith("GetRegistryValueString", args);
  // The text is used only when the helper set success to 1. A missing value therefore gives
  // nothing rather than an empty text.
  if (success.toInt16() != 1) return std::nullopt;
  return text.toString();
}

std::string ZozeRegHelp::getPackagerVersion() {
  std::optional<std::string> text = versionText();
  if (!text) return std::string();
  return characterAt(*text, 1) + "." + characterAt(*text, 2) + "." + characterAt(*text, 4) + "." +
         characterAt(*text, 5);
}

std::string ZozeRegHelp::getPackagerBuildNumber() {
  std::optional<std::string> text = versionText();
  if (!text || text->size() < 7) return std::string();
  // Starts at the 0-based index 6, the 7th character, and takes up to four characters. For
  // example, "32.44.012345" gives "0123" and "32.44.0" gives "0".
  return text->substr(6, 4);
}

// True whenever the version text exists, even when it is empty, because getPackagerVersion then
// answers "...".
bool ZozeRegHelp::isPackagerInstalled() { return !getPackagerVersion().empty(); }

}  // namespace hxl
