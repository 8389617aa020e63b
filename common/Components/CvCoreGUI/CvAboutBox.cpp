// The about box control (see CvAboutBox.h).
#include "common/Components/CvCoreGUI/CvAboutBox.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QVBoxLayout>

#include "common/Components/CvCoreGUI/CvCoreGUILib.h"
#include "common/Components/CvCoreGUI/VersionLabel.h"
#include "common/Components/CvShared/CvGlobal.h"

namespace cv {
namespace {

// The explicit length converts every byte of the UTF-8 string, including bytes after an embedded
// NUL.
QString q(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

const char kNotice[] =
    "Copyright (c) Corvane Software. All rights reserved.\n"
    "This program is protected by copyright law and international treaties.";

// "3244" -> "3.2.4.4": one digit each for the first three parts, the rest
// for the fourth.
std::string dottedVersion(const std::string& v) {
  std::string out;
  // "3244" gives "3." "2." "4." plus "4". A shorter string leaves parts empty: "12" gives "1.2."
  // and "" gives "...".
  for (std::size_t i = 0; i < 3; ++i) out += (i < v.size() ? std::string(1, v[i]) : "") + ".";
  return out + (v.size() > 3 ? v.substr(3) : "");
}

}  // namespace

// Built once and shared. It exposes ControlInitialize to automation callers under the library's
// type info.
const automation::MemberTable<CvAboutBox>& CvAboutBox::members() {
  static const automation::MemberTable<CvAboutBox> table =
      automation::MemberTable<CvAboutBox>(kCvCoreGUILib, "_CvAboutBox",
                                          "{5CE0020B-FD79-4143-937A-7B5CB3722E60}")
          .method("ControlInitialize", 1, &CvAboutBox::ControlInitialize);
  return table;
}

QWidget* CvAboutBox::widget(QWidget* parent) {
  // makeWidget is handed to the holder as the way to build the widget for the given parent.
  return widget_.obtain(parent, [this](QWidget* p) { return makeWidget(p); });
}

QWidget* CvAboutBox::makeWidget(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("CvAboutBox");
  auto* layout = new QVBoxLayout(box);

  // Each product frame has one grid row: the caption, the version label and the hidden build
  // label. Column 3 stretches so these three stay at the left. The buddy link ties the caption to
  // the version label.
  auto makeFrame = [&](Frame& f, const char* name, const char* caption, const char* captionName,
                       const char* versionName, const char* buildName) {
    f.frame = new QGroupBox(caption, box);
    f.frame->setObjectName(name);
    auto* grid = new QGridLayout(f.frame);
    f.versionCaption = new QLabel("Version:", f.frame);
    f.versionCaption->setObjectName(captionName);
    f.version = new VersionLabel("n/a", f.frame);
    f.version->setObjectName(versionName);
    f.version->setToolTip("Double-click to show the build number");
    f.versionCaption->setBuddy(f.version);
    f.build = new QLabel("(n/a)", f.frame);
    f.build->setObjectName(buildName);
    f.build->setVisible(false);
    grid->addWidget(f.versionCaption, 0, 0);
    grid->addWidget(f.version, 0, 1);
    grid->addWidget(f.build, 0, 2);
    grid->setColumnStretch(3, 1);
    layout->addWidget(f.frame);
  };
  // Frames are added to the vertical layout in call order, so packager, publisher and receiver
  // stack top to bottom.
  makeFrame(packager_, "FramePackager", "Corvane Packager", "LabelVersion3",
            "LabelPackagerVersion", "LabelPackagerBuild");
  makeFrame(publisher_, "FramePublisher", "Corvane Ravelin", "LabelVersion2",
            "LabelPublisherVersion", "LabelPublisherBuild");
  makeFrame(receiver_, "FrameReceiver", "Corvane Receiver", "LabelVersion",
            "LabelReceiverVersion", "LabelReceiverBuild");

  copyright_ = new QLabel(box);
  copyright_->setObjectName("LabelCopyRight");
  copyright_->setWordWrap(true);
  layout->addWidget(copyright_);
  layout->addStretch(1);

  // Each handler passes its frame, the cached component and the member that toggleBuild reads for
  // the build number. Each also passes its own error text.
  packager_.version->onDoubleClick = [this] {
    toggleBuild(packager_, packagerHelper_, "GetPackagerBuildNumber",
                "ERROR CvAboutBox.LabelPackagerVersion_DblClick.Exception");
  };
  publisher_.version->onDoubleClick = [this] {
    toggleBuild(publisher_, publisherHelper_, "GetBuildNumber",
                "ERROR CvAboutBox.LabelPublisherVersion_DblClick.Exception");
  };
  receiver_.version->onDoubleClick = [this] {
    toggleBuild(receiver_, receiverVersion_, "BuildNumber",
                "ERROR CvAboutBox.LabelReceiverVersion_DblClick.Exception");
  };
  return box;
}

bool CvAboutBox::ControlInitialize() {
  if (!widget_.get()) widget(nullptr);
  copyright_->setText(kNotice);
  updatePackagerInfo();
  updatePublisherInfo();
  updateReceiverInfo();
  return true;
}

bool CvAboutBox::verifyComponent(automation::Ref<automation::Object>& component,
                                 const char* progId, bool showFailure) {
  // The component is created only while the reference is empty, so later calls reuse it.
  // showFailure false passes noMessage true, so the publisher and receiver checks fail quietly.
  if (!component) component = CreateObjectLogged(progId, /*noMessage=*/!showFailure);
  return bool(component);
}

// The build label is left as it is; only the frame, caption and version label change.
void CvAboutBox::setFrameEnabled(Frame& frame, bool enabled) {
  frame.frame->setEnabled(enabled);
  frame.versionCaption->setEnabled(enabled);
  frame.version->setEnabled(enabled);
}

void CvAboutBox::updatePackagerInfo() {
  try {
    bool installed = false;
    // The inner try reports a failed check under its own text and leaves installed false. For
    // example, if IsPackagerInstalled throws, the frame is disabled and the version stays "n/a".
    try {
      installed = verifyComponent(packagerHelper_, "HxlRegHelp.ZozeRegHelp", true) &&
                  packagerHelper_->call("IsPackagerInstalled").toBool();
    } catch (...) {
      capturePendingError();
      ReportError("VerifyPackagerRegistryHelperComponent for AboutBox");
    }
    if (installed) packager_.version->setText(q(packagerHelper_->call("GetPackagerVersion").toString()));
    setFrameEnabled(packager_, installed);
  } catch (...) {
    capturePendingError();
    ReportError("ERROR CvAboutBox.UpdatePackagerInfo.Exception");
  }
}

void CvAboutBox::updatePublisherInfo() {
  // Disabling first means every early return leaves the frame disabled. The frame is enabled only
  // after a version is shown; a version reading "..." leaves it disabled.
  setFrameEnabled(publisher_, false);
  try {
    if (!verifyComponent(publisherHelper_, kPublisherProgId, false)) return;
    if (!publisherHelper_->call("IsInstalled").toBool()) return;
    std::string version = publisherHelper_->call("GetVersion").toString();
    if (version == "...") return;
    publisher_.version->setText(q(version));
    setFrameEnabled(publisher_, true);
  } catch (...) {
    capturePendingError();
    ReportError("ERROR CvAboutBox.UpdatePublisherInfo.Exception");
  }
}

void CvAboutBox::updateReceiverInfo() {
  // Same disable-first pattern. The receiver's VersionNumber passes through dottedVersion before
  // it is shown.
  setFrameEnabled(receiver_, false);
  try {
    if (!verifyComponent(receiverVersion_, kReceiverProgId, false)) return;
    receiver_.version->setText(q(dottedVersion(receiverVersion_->get("VersionNumber").toString())));
    setFrameEnabled(receiver_, true);
  } catch (...) {
    capturePendingError();
    ReportError("ERROR CvAboutBox.UpdateReceiverInfo.Exception");
  }
}

void CvAboutBox::toggleBuild(Frame& frame, automation::Ref<automation::Object>& component,
                             const char* buildMember, const char* where) {
  // A product whose frame is disabled is not installed: nothing to show.
  if (!component || !frame.frame->isEnabled()) return;
  try {
    frame.build->setText(q("(" + component->get(buildMember).toString() + ")"));
    // isHidden flips visibility: the first double-click shows the label and the next hides it. The
    // text is read from the component on every click, even when hiding.
    frame.build->setVisible(frame.build->isHidden());
  } catch (...) {
    capturePendingError();
    ReportError(where);
  }
}

}  // namespace cv
