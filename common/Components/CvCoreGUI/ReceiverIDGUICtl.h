// CvCoreGUI.ReceiverIDGUICtl: the control in which a user types, pastes or
// loads recipient IDs. "Validate" counts the IDs found; "Accept" counts
// them, and when the user confirms, raises AddID(sID) for each in order and
// then AcceptButton; "Cancel" raises CancelButton (events 1-3:
// AcceptButton, CancelButton, AddID). "Browse..." appends the text of a
// chosen file; "Clear All" empties the box.
//
// The box's lines are parsed as CR LF lines (ReceiverIDParse.h): every line
// the user sees is a line, whatever line ends a loaded file had.
#pragma once

#include <QPointer>
#include <string>
#include <vector>

#include "platform/automation/Automation.h"
#include "platform/ui/qt/Control.h"

class QPlainTextEdit;
class QPushButton;

namespace cv {

class ReceiverIDGUICtl : public automation::TypedObject<ReceiverIDGUICtl>, public plat::ui::Control {
 public:
  static const automation::MemberTable<ReceiverIDGUICtl>& members();

  QWidget* widget(QWidget* parent) override;

  // The IDs of the last parse.
  const std::vector<std::string>& ids() const { return ids_; }

 private:
  QWidget* makeWidget(QWidget* parent);
  std::size_t parse();
  void validate();
  void accept();
  void browse();

  std::vector<std::string> ids_;
  plat::ui::ControlWidgetHolder widget_;
  QPointer<QPlainTextEdit> textIDS_;
};

}  // namespace cv
