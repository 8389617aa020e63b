// CvCoreGUI.CvAboutBox: the control that shows which products of the family
// are installed and their versions - the packager (through
// "HxlRegHelp.ZozeRegHelp"), the publishing program and the receiver
// program (through version components those products register themselves,
// kPublisherProgId and kReceiverProgId). A product whose component cannot
// be created has its frame disabled. Double-clicking a version label shows
// or hides the product's build number.
//
// Host it through its control facet (plat::ui::Control), then call
// ControlInitialize.
#pragma once

#include <QPointer>

#include "platform/automation/Automation.h"
#include "platform/ui/qt/Control.h"

class QGroupBox;
class QLabel;

namespace cv {

class VersionLabel;

// The version components of the sibling products: what the about box asks
// of them.
//   publishing program: IsInstalled() -> Boolean, GetVersion(), GetBuildNumber()
//   receiver program:   VersionNumber ("3244" shows 3.2.4.4), BuildNumber
inline constexpr char kPublisherProgId[] = "CorvaneRavelin.RegHelp";
inline constexpr char kReceiverProgId[] = "CorvaneReceiver.Version";

class CvAboutBox : public automation::TypedObject<CvAboutBox>, public plat::ui::Control {
 public:
  static const automation::MemberTable<CvAboutBox>& members();

  // Fills the notice and asks every product; always True.
  bool ControlInitialize();

  QWidget* widget(QWidget* parent) override;

 private:
  struct Frame {
    QPointer<QGroupBox> frame;
    QPointer<QLabel> versionCaption;
    QPointer<VersionLabel> version;
    QPointer<QLabel> build;
  };

  QWidget* makeWidget(QWidget* parent);
  // Creates the product's component when it is not there yet; false when
  // it cannot be created.
  bool verifyComponent(automation::Ref<automation::Object>& component, const char* progId,
                       bool showFailure);
  void updatePackagerInfo();
  void updatePublisherInfo();
  void updateReceiverInfo();
  void toggleBuild(Frame& frame, automation::Ref<automation::Object>& component,
                   const char* buildMember, const char* where);
  static void setFrameEnabled(Frame& frame, bool enabled);

  automation::Ref<automation::Object> packagerHelper_;
  automation::Ref<automation::Object> publisherHelper_;
  automation::Ref<automation::Object> receiverVersion_;
  plat::ui::ControlWidgetHolder widget_;
  QPointer<QLabel> copyright_;
  Frame packager_, publisher_, receiver_;
};

}  // namespace cv
