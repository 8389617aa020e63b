// Command bars and their buttons (see CommandBar.h).
#include "tools/mailhost/CommandBar.h"

#include <algorithm>
#include <strings.h>

#include "tools/mailhost/MailHostLib.h"

namespace mailhost {

using automation::AutomationError;
using automation::Ref;
using automation::Variant;

// The table is built once, as a function-local static. It maps dispatch ids 1 to 9 to the button's
// members and declares the event interface whose Click event passes the button and a by-reference
// cancel flag.
const automation::MemberTable<CommandBarButton>& CommandBarButton::members() {
  static const automation::MemberTable<CommandBarButton> table =
      automation::MemberTable<CommandBarButton>(kMailHostLib, "CommandBarButton",
                                                "{BA451F9A-859A-4E12-91B2-7F3F16674BE7}")
          .property("Caption", 1, &CommandBarButton::caption, &CommandBarButton::setCaption)
          .property("TooltipText", 2, &CommandBarButton::tooltipText,
                    &CommandBarButton::setTooltipText)
          .property("Tag", 3, &CommandBarButton::tag, &CommandBarButton::setTag)
          .property("Visible", 4, &CommandBarButton::visible, &CommandBarButton::setVisible)
          .property("Enabled", 5, &CommandBarButton::enabled, &CommandBarButton::setEnabled)
          .property("Style", 6, &CommandBarButton::style, &CommandBarButton::setStyle)
          .propertyGet("Index", 7, &CommandBarButton::index)
          .method("Delete", 8, &CommandBarButton::remove)
          .method("Execute", 9, &CommandBarButton::execute)
          .events("CommandBarButtonEvents", "{94A8C15D-2967-4626-AE40-67BC51582FA6}")
          .event<Ref<automation::Object>, bool&>("Click", 1);
  return table;
}

// The index is the 1-based position on the bar, and 0 once the button is detached.
std::int32_t CommandBarButton::index() const { return bar_ ? bar_->indexOf(this) : 0; }

void CommandBarButton::remove() {
  // After removal bar_ is null, so deleting the button a second time raises error 5.
  if (!bar_) throw AutomationError(5, "The button was deleted");
  bar_->removeButton(this);
}

bool CommandBarButton::execute() {
  if (!bar_) throw AutomationError(5, "The button was deleted");
  // Cancel starts false and is passed by reference, so any Click handler can set it. The method
  // answers true unless a handler cancelled.
  Variant cancel(false);
  // Holding a reference keeps the button alive while handlers run, even if one deletes it.
  Ref<automation::Object> self(this);
  raise("Click", self, Variant::byRef(cancel));
  return !cancel.toBool();
}

void CommandBarButton::changed() {
  // Changes are forwarded only while the button sits on a bar.
  if (bar_) bar_->changed();
}

const automation::MemberTable<CommandBar>& CommandBar::members() {
  static const automation::MemberTable<CommandBar> table =
      automation::MemberTable<CommandBar>(kMailHostLib, "CommandBar",
                                          "{3E877538-B449-4231-B271-0D4758CA3EC5}")
          .propertyGet("Name", 1, &CommandBar::name)
          .property("Visible", 2, &CommandBar::visible, &CommandBar::setVisible)
          .propertyGet("Controls", 3, &CommandBar::controls);
  return table;
}

CommandBar::~CommandBar() {
  // Clearing bar_ in each button keeps buttons still held by scripts from pointing at the
  // destroyed bar. Afterwards their Delete and Execute raise error 5 and Index answers 0.
  for (auto& b : buttons_) b->bar_ = nullptr;
}

Ref<automation::Object> CommandBar::controls() {
  // Each call makes a new collection object that holds its own reference to the bar.
  return automation::make<CommandBarControls>(Ref<CommandBar>(this));
}

Ref<CommandBarButton> CommandBar::addButton(bool temporary, std::int32_t before) {
  Ref<CommandBarButton> button = automation::make<CommandBarButton>();
  button->bar_ = this;
  button->temporary_ = temporary;
  // before is 1-based and the new button goes in front of that position; 0 or any out-of-range
  // value appends. For example, with 3 buttons, before 2 gives at 1, so the new button becomes
  // index 2, while before 4 gives at 3 and appends.
  const std::size_t at = before >= 1 && static_cast<std::size_t>(before) <= buttons_.size()
                             ? static_cast<std::size_t>(before - 1)
                             : buttons_.size();
  buttons_.insert(buttons_.begin() + static_cast<long>(at), button);
  changed();
  return button;
}

void CommandBar::removeButton(CommandBarButton* button) {
  auto it = std::find_if(buttons_.begin(), buttons_.end(),
                         [&](const Ref<CommandBarButton>& b) { return b.get() == button; });
  if (it == buttons_.end()) return;
  // The copy keeps the button alive after erase drops the bar's reference, which matters when the
  // call comes from the button's own remove().
  Ref<CommandBarButton> keep = *it;  // alive until the bar has let it go
  keep->bar_ = nullptr;
  buttons_.erase(it);
  changed();
}

void CommandBar::removeTemporaryButtons() {
  std::vector<Ref<CommandBarButton>> kept;
  for (auto& b : buttons_) {
    // Temporary buttons are detached and dropped. The rest keep their order, and changed runs even
    // when nothing was removed.
    if (b->temporary_) b->bar_ = nullptr;
    else kept.push_back(b);
  }
  buttons_.swap(kept);
  changed();
}

// A linear search that answers the 1-based position, or 0 when the button is not on this bar.
std::int32_t CommandBar::indexOf(const CommandBarButton* button) const {
  for (std::size_t i = 0; i < buttons_.size(); ++i) {
    if (buttons_[i].get() == button) return static_cast<std::int32_t>(i + 1);
  }
  return 0;
}

const automation::MemberTable<CommandBarControls>& CommandBarControls::members() {
  static const automation::MemberTable<CommandBarControls> table =
      automation::MemberTable<CommandBarControls>(kMailHostLib, "CommandBarControls",
                                                  "{14FF0139-29CD-41D3-9A32-AF056403F22C}")
          .method("Item", 0, &CommandBarControls::item)
          .propertyGet("Count", 1, &CommandBarControls::count)
          .method("Add", 2, &CommandBarControls::add);
  return table;
}

Ref<CommandBarButton> CommandBarControls::item(std::int32_t index) const {
  const auto& buttons = bar_->buttons();
  // Indexes are 1-based; anything outside 1 to Count raises error 9.
  if (index < 1 || static_cast<std::size_t>(index) > buttons.size())
    throw AutomationError(9, "Subscript out of range");
  return buttons[static_cast<std::size_t>(index - 1)];
}

Ref<CommandBarButton> CommandBarControls::add(automation::Optional<std::int32_t> type,
                                              automation::Optional<Variant> /*id*/,
                                              automation::Optional<Variant> /*parameter*/,
                                              automation::Optional<Variant> before,
                                              automation::Optional<bool> temporary) {
  // A type that is given must be kControlButton. The id and parameter arguments are ignored.
  if (type && *type != kControlButton)
    throw AutomationError(5, "Only buttons (type 1) can be added to a command bar of this host");
  std::int32_t at = 0;
  // A missing or Empty before leaves 0, which addButton treats as append. temporary defaults to
  // false.
  if (before && !before->isEmpty()) at = before->toInt32();
  return bar_->addButton(temporary.value_or(false), at);
}

const automation::MemberTable<CommandBars>& CommandBars::members() {
  static const automation::MemberTable<CommandBars> table =
      automation::MemberTable<CommandBars>(kMailHostLib, "CommandBars",
                                           "{98BC956A-C5AE-411C-8C57-7A8E1BCAAC5F}")
          .method("Item", 0, &CommandBars::item)
          .propertyGet("Count", 1, &CommandBars::count);
  return table;
}

// Every collection starts with one bar, named "Standard".
CommandBars::CommandBars() { bars_.push_back(automation::make<CommandBar>("Standard")); }

Ref<CommandBar> CommandBars::item(const Variant& index) const {
  // A string index is matched against bar names ignoring case, and raises error 5 when no bar
  // matches. Any other index is converted to a 1-based number, and raises error 9 when out of
  // range.
  if (index.type() == automation::VarType::String) {
    const std::string name = index.toString();
    for (const auto& bar : bars_) {
      if (strcasecmp(bar->name().c_str(), name.c_str()) == 0) return bar;
    }
    throw AutomationError(5, "No command bar named \"" + name + "\"");
  }
  const std::int32_t i = index.toInt32();
  if (i < 1 || static_cast<std::size_t>(i) > bars_.size()) throw AutomationError(9, "Subscript out of range");
  return bars_[static_cast<std::size_t>(i - 1)];
}

}  // namespace mailhost
