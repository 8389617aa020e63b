// The form "Receiver IDs": the recipient-ID control in a dialog that adds
// every ID the user accepts to a target list (a CvCore.CvListString, the
// packager control's ReceiverIDS) and closes on Accept or Cancel.
#pragma once

#include <QDialog>

#include "platform/automation/Automation.h"

namespace cv {

class ReceiverIDGUICtl;

class frmReceiverIDS : public QDialog {
 public:
  frmReceiverIDS(QWidget* parent, automation::Ref<automation::Object> targetList);
  ~frmReceiverIDS() override;

  ReceiverIDGUICtl* control() const { return control_.get(); }

 private:
  automation::Ref<ReceiverIDGUICtl> control_;
  automation::Ref<automation::Object> targetList_;
  automation::Connection events_;
};

// Shows the form modally over |parent|; accepted IDs go to |targetList|.
void ShowReceiverIDsForm(QWidget* parent, automation::Ref<automation::Object> targetList);

}  // namespace cv
