// The command bars of a mail window and their buttons: add-ins add their
// own buttons (temporary ones, gone when the window closes) and handle
// their Click events; the window shows every button of its bars.
//
//   Inspector.CommandBars.Item("Standard").Controls.Add(1, , , , True) -> CommandBarButton
//   button.Caption = "Secure Attachment": button.TooltipText = "..."
//
// CommandBars: Count, Item(name or 1-based index) (default member).
// CommandBar: Name, Visible, Controls.
// CommandBarControls: Count, Item(index) (default), Add([Type], [Id],
//   [Parameter], [Before], [Temporary]) - Type 1 (a button) or left out;
//   Before (1-based) puts the button before that one.
// CommandBarButton: Caption, TooltipText, Tag, Visible, Enabled, Style,
//   Index, Delete(), Execute() (raises Click as a user's click does);
//   event Click(Ctrl, CancelDefault).
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/automation/Automation.h"

namespace mailhost {

class CommandBar;

class CommandBarButton : public automation::TypedObject<CommandBarButton> {
 public:
  static const automation::MemberTable<CommandBarButton>& members();

  std::string caption() const { return caption_; }
  void setCaption(const std::string& v) { caption_ = v; changed(); }
  std::string tooltipText() const { return tooltip_; }
  void setTooltipText(const std::string& v) { tooltip_ = v; changed(); }
  std::string tag() const { return tag_; }
  void setTag(const std::string& v) { tag_ = v; changed(); }
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; changed(); }
  bool enabled() const { return enabled_; }
  void setEnabled(bool v) { enabled_ = v; changed(); }
  std::int32_t style() const { return style_; }
  void setStyle(std::int32_t v) { style_ = v; changed(); }
  std::int32_t index() const;
  void remove();  // Delete
  // Raises Click with this button; false when a handler cancelled it.
  bool execute();

  bool temporary() const { return temporary_; }
  bool deleted() const { return bar_ == nullptr; }

 private:
  friend class CommandBar;
  void changed();

  CommandBar* bar_ = nullptr;  // the bar owns its buttons
  std::string caption_, tooltip_, tag_;
  bool visible_ = true, enabled_ = true, temporary_ = false;
  std::int32_t style_ = 0;
};

class CommandBar : public automation::TypedObject<CommandBar> {
 public:
  static const automation::MemberTable<CommandBar>& members();
  explicit CommandBar(std::string name) : name_(std::move(name)) {}
  ~CommandBar() override;

  std::string name() const { return name_; }
  bool visible() const { return visible_; }
  void setVisible(bool v) { visible_ = v; changed(); }
  automation::Ref<automation::Object> controls();

  const std::vector<automation::Ref<CommandBarButton>>& buttons() const { return buttons_; }
  automation::Ref<CommandBarButton> addButton(bool temporary, std::int32_t before);
  void removeButton(CommandBarButton* button);
  // Removes every temporary button (the window closes).
  void removeTemporaryButtons();
  std::int32_t indexOf(const CommandBarButton* button) const;

  // Called after any change of the bar or of one of its buttons.
  std::function<void()> onChanged;
  void changed() {
    if (onChanged) onChanged();
  }

 private:
  std::string name_;
  bool visible_ = true;
  std::vector<automation::Ref<CommandBarButton>> buttons_;
};

class CommandBarControls : public automation::TypedObject<CommandBarControls> {
 public:
  static const automation::MemberTable<CommandBarControls>& members();
  explicit CommandBarControls(automation::Ref<CommandBar> bar) : bar_(std::move(bar)) {}

  std::int32_t count() const { return static_cast<std::int32_t>(bar_->buttons().size()); }
  automation::Ref<CommandBarButton> item(std::int32_t index) const;
  automation::Ref<CommandBarButton> add(automation::Optional<std::int32_t> type,
                                        automation::Optional<automation::Variant> id,
                                        automation::Optional<automation::Variant> parameter,
                                        automation::Optional<automation::Variant> before,
                                        automation::Optional<bool> temporary);

 private:
  automation::Ref<CommandBar> bar_;
};

class CommandBars : public automation::TypedObject<CommandBars> {
 public:
  static const automation::MemberTable<CommandBars>& members();
  // One bar, "Standard".
  CommandBars();

  std::int32_t count() const { return static_cast<std::int32_t>(bars_.size()); }
  // A name (without regard to case) or a 1-based index; error 5 otherwise.
  automation::Ref<CommandBar> item(const automation::Variant& index) const;
  const std::vector<automation::Ref<CommandBar>>& bars() const { return bars_; }

 private:
  std::vector<automation::Ref<CommandBar>> bars_;
};

}  // namespace mailhost
