// The about form "About Corvane Software": the about box control and a
// Close button. The packager control shows it modally for its "About"
// command.
#pragma once

#include <QDialog>

#include "platform/automation/Automation.h"

class QPushButton;

namespace cv {

class CvAboutBox;

class frmPackagerGUIAbout : public QDialog {
 public:
  explicit frmPackagerGUIAbout(QWidget* parent = nullptr);
  ~frmPackagerGUIAbout() override;

  CvAboutBox* aboutBox() const { return aboutBox_.get(); }
  QPushButton* commandClose() const { return commandClose_; }

 private:
  automation::Ref<CvAboutBox> aboutBox_;
  QPushButton* commandClose_ = nullptr;
};

// Shows the form modally over |parent|.
void ShowAboutForm(QWidget* parent);

}  // namespace cv
