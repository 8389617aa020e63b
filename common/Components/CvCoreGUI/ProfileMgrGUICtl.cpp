// The profile-manager control (see ProfileMgrGUICtl.h).
#include "common/Components/CvCoreGUI/ProfileMgrGUICtl.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>

#include "common/Components/CvCoreGUI/CvCoreGUILib.h"
#include "common/Components/CvShared/CvGlobal.h"
#include "platform/ui/UiServices.h"

namespace cv {
namespace {

using automation::Object;
using automation::Ref;

// The text is converted with its explicit size, so the whole UTF-8 string is taken, not just the
// part up to a first zero byte.
QString q(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }

constexpr char kTitle[] = "Corvane";

}  // namespace

const automation::MemberTable<ProfileMgrGUICtl>& ProfileMgrGUICtl::members() {
  using C = ProfileMgrGUICtl;
  // The table is built once, on the first call. PermProfileEngine can only be written here, and
  // CloseControl is event 1 of the event interface.
  static const automation::MemberTable<C> table =
      automation::MemberTable<C>(kCvCoreGUILib, "_ProfileMgrGUICtl",
                                 "{B2594AD0-14C0-491E-BADC-E6A2F85D63DC}")
          .propertyPut("PermProfileEngine", 1, &C::SetPermProfileEngine)
          .events("__ProfileMgrGUICtl", "{033E9C6D-CDD0-427F-919D-A41540495D73}")
          .event<>("CloseControl", 1);
  return table;
}

QWidget* ProfileMgrGUICtl::widget(QWidget* parent) {
  return widget_.obtain(parent, [this](QWidget* p) { return makeWidget(p); });
}

QWidget* ProfileMgrGUICtl::ensureWidget() {
  // When no widget exists yet, one is built without a parent, so the list and labels that refresh
  // fills exist before a host asks for the widget.
  return widget_.get() ? widget_.get() : widget(nullptr);
}

QWidget* ProfileMgrGUICtl::makeWidget(QWidget* parent) {
  auto* box = new QWidget(parent);
  box->setObjectName("ProfileMgrGUICtl");
  auto* grid = new QGridLayout(box);

  listProfiles_ = new QListWidget(box);
  listProfiles_->setObjectName("ListProfiles");
  listProfiles_->setAccessibleName("Permission profiles");
  // Single selection means selectedName yields at most one profile name.
  listProfiles_->setSelectionMode(QAbstractItemView::SingleSelection);

  auto* label1 = new QLabel("Current Profile:", box);
  label1->setObjectName("Label1");
  labelCurrent_ = new QLabel(box);
  labelCurrent_->setObjectName("LabelCurrent");
  labelCurrent_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  auto* label2 = new QLabel("Default Profile:", box);
  label2->setObjectName("Label2");
  labelDefault_ = new QLabel(box);
  labelDefault_->setObjectName("LabelDefault");
  labelDefault_->setTextInteractionFlags(Qt::TextSelectableByMouse);

  auto* buttons = new QDialogButtonBox(Qt::Vertical, box);
  auto* select = buttons->addButton("&Select", QDialogButtonBox::ActionRole);
  select->setObjectName("CommandSetCurrent");
  // As the default button, Select runs when Enter is pressed.
  select->setDefault(true);
  auto* setDefault = buttons->addButton("Set &Default", QDialogButtonBox::ActionRole);
  setDefault->setObjectName("CommandSetDefault");
  auto* remove = buttons->addButton("De&lete", QDialogButtonBox::ActionRole);
  remove->setObjectName("CommandDeleteProfile");

  grid->addWidget(listProfiles_, 0, 0, 1, 2);
  grid->addWidget(buttons, 0, 2);
  grid->addWidget(label1, 1, 0);
  grid->addWidget(labelCurrent_, 1, 1, 1, 2);
  grid->addWidget(label2, 2, 0);
  grid->addWidget(labelDefault_, 2, 1, 1, 2);
  grid->setColumnStretch(1, 1);
  // Row 0 and column 1 take the extra space, so the list grows with the control while the labels
  // keep their height.
  grid->setRowStretch(0, 1);

  QObject::connect(select, &QPushButton::clicked, [this] { CommandSetCurrent_Click(); });
  QObject::connect(setDefault, &QPushButton::clicked, [this] { CommandSetDefault_Click(); });
  QObject::connect(remove, &QPushButton::clicked, [this] { CommandDeleteProfile_Click(); });
  // A double-click on a name selects it, as the Select button would.
  QObject::connect(listProfiles_, &QListWidget::itemDoubleClicked,
                   [this](QListWidgetItem*) { CommandSetCurrent_Click(); });
  return box;
}

void ProfileMgrGUICtl::SetPermProfileEngine(Ref<Object> engine) {
  // The engine is stored before the widget is built and filled, so refresh reads the new manager;
  // a null engine leaves an empty list and empty labels.
  engine_ = std::move(engine);
  ensureWidget();
  try {
    refresh();
  } catch (...) {
    capturePendingError();
    ReportError("ProfileMgrGUICtl.PermProfileEngine");
  }
}

void ProfileMgrGUICtl::message(const std::string& text, bool warning) {
  plat::ui::uiServices()->messageBox(
      {.title = kTitle,
       .text = text,
       .icon = warning ? plat::ui::Icon::Exclamation : plat::ui::Icon::Information});
}

std::string ProfileMgrGUICtl::inUseName() {
  // Callers check engine_ first. A manager with no profile in use gives an empty name.
  Ref<Object> inUse = engine_->get("InUseProfile").toObject();
  return inUse ? inUse->get("ProfileName").toString() : std::string();
}

void ProfileMgrGUICtl::refresh() {
  // Everything is cleared first, so a null engine or a failure part way through never leaves names
  // from an earlier manager in view.
  listProfiles_->clear();
  labelCurrent_->clear();
  labelDefault_->clear();
  if (!engine_) return;
  Ref<Object> names = engine_->call("ReturnProfileNames").toObject();
  const std::int32_t count = names ? names->get("Count").toInt32() : 0;
  // The name collection is 1-based: a count of 3 reads GetAt(1), GetAt(2) and GetAt(3). A null
  // item still adds an empty row.
  for (std::int32_t i = 1; i <= count; ++i) {
    Ref<Object> item = names->call("GetAt", i).toObject();
    listProfiles_->addItem(q(item ? item->get("sString").toString() : std::string()));
  }
  // With no default (never set, or its profile deleted) the label is empty
  // rather than naming a profile that is no longer the default.
  if (Ref<Object> def = engine_->get("DefaultProfile").toObject()) {
    labelDefault_->setText(q(def->get("ProfileName").toString()));
  }
  labelCurrent_->setText(q(inUseName()));
}

std::string ProfileMgrGUICtl::selectedName() const {
  if (!listProfiles_) return {};
  QListWidgetItem* item = listProfiles_->currentItem();
  return item ? item->text().toStdString() : std::string();
}

void ProfileMgrGUICtl::CommandDeleteProfile_Click() {
  try {
    const std::string name = selectedName();
    // An empty selection or a missing manager changes nothing and only says so.
    if (name.empty() || !engine_) {
      message("No profile deleted.");
      return;
    }
    engine_->call("DeleteProfileByName", name);
    // The message is shown before the list is read again, so the deleted name stays listed while
    // the box is open.
    message("Profile: " + name + " deleted.");
    refresh();
  } catch (...) {
    capturePendingError();
    ReportError("ProfileMgrGUICtl.CommandDeleteProfile_Click");
  }
}

void ProfileMgrGUICtl::CommandSetCurrent_Click() {
  try {
    const std::string name = selectedName();
    if (name.empty() || !engine_) {
      message("No profile selected.");
      return;
    }
    engine_->call("LoadProfileByName", name);
    const std::string current = inUseName();
    // The label shows the name the manager reports as in use after the load, and the message
    // repeats it, rather than the selected text.
    labelCurrent_->setText(q(current));
    message("Current profile set to: " + current);
    // The event is raised only after the message box is closed, so the host closes the control
    // after the user has seen the result.
    raise("CloseControl");
  } catch (...) {
    capturePendingError();
    ReportError("ProfileMgrGUICtl.CommandSetCurrent_Click");
  }
}

void ProfileMgrGUICtl::CommandSetDefault_Click() {
  try {
    const std::string name = selectedName();
    if (name.empty() || !engine_) {
      message("Default profile not set.");
      return;
    }
    // The default may not be written (the store refuses it, or another
    // program deleted the profile since the list was read). Then no default
    // profile is found, or an older one is: say so and stay open with the
    // list as it now stands, rather than fail or report the old default as
    // the new one.
    Ref<Object> def;
    // SetDefaultProfile reports success as a boolean, and only on success is the default read back
    // to be checked.
    if (engine_->call("SetDefaultProfile", name).toBool()) {
      def = engine_->get("DefaultProfile").toObject();
    }
    // The default that is read back must carry exactly the selected name; anything else counts as
    // not set.
    if (!def || def->get("ProfileName").toString() != name) {
      message("Default profile not set: the profile " + name + " could not be made the default.",
              /*warning=*/true);
      refresh();
      return;
    }
    // The profile is loaded by the name the manager now reports as the default, which the check
    // above made equal to name.
    engine_->call("LoadProfileByName", def->get("ProfileName").toString());
    const std::string current = inUseName();
    labelCurrent_->setText(q(current));
    // Both labels are set directly from these results, without reading the list again.
    labelDefault_->setText(q(name));
    message("Current and default profile set to: " + current);
    raise("CloseControl");
  } catch (...) {
    capturePendingError();
    ReportError("ProfileMgrGUICtl.CommandSetDefault_Click");
  }
}

}  // namespace cv
