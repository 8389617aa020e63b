// The about form (see frmPackagerGUIAbout.h).
#include "common/Components/CvCoreGUI/frmPackagerGUIAbout.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QVBoxLayout>

#include "common/Components/CvCoreGUI/CvAboutBox.h"

namespace cv {

// The about box control is made before the body runs, and ControlInitialize is called only after
// its widget is in the layout and the Close button exists, so it fills a control already placed in
// this dialog.
frmPackagerGUIAbout::frmPackagerGUIAbout(QWidget* parent)
    : QDialog(parent), aboutBox_(automation::make<CvAboutBox>()) {
  setObjectName("frmPackagerGUIAbout");
  setWindowTitle("About Corvane Software");
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(aboutBox_->widget(this));
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
  commandClose_ = buttons->button(QDialogButtonBox::Close);
  commandClose_->setObjectName("CommandClose");
  commandClose_->setText("&Close");
  commandClose_->setDefault(true);
  // Close is wired to reject, so closing the form leaves its result as QDialog::Rejected.
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
  // The dialog cannot be shrunk below its contents' minimum size.
  layout->setSizeConstraint(QLayout::SetMinimumSize);
  aboutBox_->ControlInitialize();
}

// The control's widget goes with the control, before the dialog's children.
frmPackagerGUIAbout::~frmPackagerGUIAbout() { aboutBox_ = nullptr; }

// The form lives only for this call: exec blocks until it closes, then the destructor releases the
// about box first.
void ShowAboutForm(QWidget* parent) {
  frmPackagerGUIAbout form(parent);
  form.exec();
}

}  // namespace cv
