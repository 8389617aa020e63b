// The profile-manager form (see frmProfileMgrGUI.h).
#include "common/Components/CvCoreGUI/frmProfileMgrGUI.h"

#include <QMetaObject>
#include <QVBoxLayout>

#include "common/Components/CvCoreGUI/ProfileMgrGUICtl.h"

namespace cv {

frmProfileMgrGUI::frmProfileMgrGUI(QWidget* parent)
    : QDialog(parent), control_(automation::make<ProfileMgrGUICtl>()) {
  setObjectName("frmProfileMgrGUI");
  setWindowTitle("Permission Profiles");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(control_->widget(this));
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  // The control's own event, through the runtime's one event path. The
  // close is posted, so the click that raised the event finishes first.
  events_ = automation::connectEvents(
      *control_, automation::EventHandler::forSource(*control_)->on(
                     "CloseControl", [this](std::span<automation::Variant>) {
                       QMetaObject::invokeMethod(this, &QDialog::close, Qt::QueuedConnection);
                     }));
}

// The control's widget goes with the control, before the form's children.
frmProfileMgrGUI::~frmProfileMgrGUI() {
  events_.disconnect();
  control_ = nullptr;
}

void frmProfileMgrGUI::setPermProfileEngine(automation::Ref<automation::Object> engine) {
  control_->SetPermProfileEngine(std::move(engine));
}

}  // namespace cv
