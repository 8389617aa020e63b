// The form "Receiver IDs" (see frmReceiverIDS.h).
#include "common/Components/CvCoreGUI/frmReceiverIDS.h"

#include <QVBoxLayout>

#include "common/Components/CvCoreGUI/ReceiverIDGUICtl.h"
#include "common/Components/CvShared/CvGlobal.h"

namespace cv {

using automation::Variant;

// A null targetList is allowed; AddID events are then dropped.
frmReceiverIDS::frmReceiverIDS(QWidget* parent, automation::Ref<automation::Object> targetList)
    : QDialog(parent), control_(automation::make<ReceiverIDGUICtl>()), targetList_(std::move(targetList)) {
  setObjectName("frmReceiverIDS");
  setWindowTitle("Receiver IDs");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(control_->widget(this));
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  // All three handlers are registered on one sink before it is connected.
  auto sink = automation::EventHandler::forSource(*control_);
  sink->on("AddID", [this](std::span<Variant> args) {
    // Each AddID passes its first argument as a string to the list's AddItem, so IDs land in the
    // order the control raises them.
    if (targetList_) targetList_->call("AddItem", args[0].toString());
  });
  // Accept and Cancel end exec with Accepted or Rejected.
  sink->on("AcceptButton", [this](std::span<Variant>) { accept(); });
  sink->on("CancelButton", [this](std::span<Variant>) { reject(); });
  events_ = automation::connectEvents(*control_, sink);
}

// The control's widget goes with the control, before the dialog's children.
frmReceiverIDS::~frmReceiverIDS() {
  // Disconnecting first keeps an event from reaching these handlers, which capture this, while the
  // form is being torn down.
  events_.disconnect();
  control_ = nullptr;
}

void ShowReceiverIDsForm(QWidget* parent, automation::Ref<automation::Object> targetList) {
  // The result of exec is not returned; accepted IDs reach the caller only through targetList.
  frmReceiverIDS form(parent, std::move(targetList));
  form.exec();
}

}  // namespace cv
