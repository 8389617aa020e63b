// The mail host's window (see MailWindow.h).
#include "tools/mailhost/MailWindow.h"

#include <QAction>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenuBar>
#include <QTextEdit>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

#include "platform/ui/UiServices.h"
#include "tools/mailhost/MailHostLib.h"

namespace mailhost {
namespace {

// q passes the byte count along with the data, so null bytes inside the string survive the
// conversion. s goes back to UTF-8.
QString q(const std::string& s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }
std::string s(const QString& q) { return q.toUtf8().toStdString(); }

const char kTitle[] = "Corvane Mail Host";

// Sizes below 1024 are exact bytes. Kilobytes round up, so 1025 bytes gives (1025+1023)/1024 = 2
// KB. From 1 MiB on, one decimal is shown, so 1572864 bytes gives 1.5 MB.
QString sizeText(std::size_t bytes) {
  if (bytes < 1024) return QString("%1 bytes").arg(bytes);
  if (bytes < 1024 * 1024) return QString("%1 KB").arg((bytes + 1023) / 1024);
  return QString("%1 MB").arg(double(bytes) / (1024 * 1024), 0, 'f', 1);
}

}  // namespace

// The constructor builds the form, the menu and the tool bar, then points the callbacks of the
// current item, the inspector and every command bar at this window. The destructor must clear each
// of them again.
MailWindow::MailWindow(automation::Ref<Application> application, automation::Ref<Inspector> inspector,
                       QWidget* parent)
    : QMainWindow(parent), application_(std::move(application)), inspector_(std::move(inspector)) {
  setObjectName("MailWindow");
  auto* central = new QWidget(this);
  auto* layout = new QVBoxLayout(central);
  auto* form = new QFormLayout;
  // Each field is a line edit with its object name. The label is its buddy, so the label's &
  // mnemonic moves focus to the edit.
  auto field = [&](QPointer<QLineEdit>& edit, const char* name, const char* label) {
    edit = new QLineEdit(central);
    edit->setObjectName(name);
    auto* caption = new QLabel(label, central);
    caption->setBuddy(edit);
    form->addRow(caption, edit);
  };
  field(from_, "From", "&From:");
  field(to_, "To", "&To:");
  field(cc_, "Cc", "&Cc:");
  field(subject_, "Subject", "&Subject:");
  format_ = new QComboBox(central);
  format_->setObjectName("BodyFormat");
  format_->addItem("Plain text", int(BodyFormat::Plain));
  format_->addItem("HTML", int(BodyFormat::Html));
  auto* formatLabel = new QLabel("Body &format:", central);
  formatLabel->setBuddy(format_);
  form->addRow(formatLabel, format_);
  layout->addLayout(form);
  body_ = new QTextEdit(central);
  body_->setObjectName("Body");
  // Rich text pasted into the editor is taken as plain text. An HTML body enters only through
  // setHtml in refresh().
  body_->setAcceptRichText(false);
  layout->addWidget(body_, 1);
  auto* attachLabel = new QLabel("&Attachments:", central);
  attachments_ = new QListWidget(central);
  attachments_->setObjectName("Attachments");
  attachments_->setMaximumHeight(fontMetrics().height() * 6);
  attachLabel->setBuddy(attachments_);
  layout->addWidget(attachLabel);
  layout->addWidget(attachments_);
  setCentralWidget(central);

  QMenu* file = menuBar()->addMenu("&File");
  file->addAction("&Save", QKeySequence::Save, this, [this] { save(); });
  file->addAction("Save &As...", QKeySequence::SaveAs, this, [this] { saveAs(); });
  file->addAction("Attach &File...", this, [this] { attachFile(); });
  // currentRow() is -1 when no row is selected. Edits are committed first because changed() leads,
  // through onChanged, to refresh(), and refresh() rewrites every field from the message.
  QAction* remove = file->addAction("&Remove Attachment", this, [this] {
    const int row = attachments_->currentRow();
    if (row < 0) return;
    commitEdits();
    inspector_->currentItem()->message().removeAttachment(std::size_t(row));
    inspector_->currentItem()->changed();
  });
  // Delete is bound on the list's own action, which is also its context menu.
  remove->setShortcut(QKeySequence::Delete);
  attachments_->addAction(remove);
  attachments_->setContextMenuPolicy(Qt::ActionsContextMenu);
  file->addSeparator();
  file->addAction("&Close", QKeySequence::Close, this, [this] { close(); });

  toolBar_ = addToolBar("Standard");
  toolBar_->setObjectName("Standard");
  toolBar_->setToolButtonStyle(Qt::ToolButtonTextOnly);

  // refresh() sets the combo index, which emits this signal. refreshing_ keeps that from
  // committing and re-setting the format in the middle of a refresh.
  connect(format_, &QComboBox::currentIndexChanged, this, [this] {
    if (refreshing_) return;
    commitEdits();
    inspector_->currentItem()->setBodyFormat(format_->currentData().toInt());
  });

  MailItem* item = inspector_->currentItem().get();
  item->onChanged = [this] { refresh(); };
  // The close is deferred to the event loop, so it runs after the object-model call has returned.
  // The requested mode waits in closeMode_ until closeEvent reads it.
  item->closeRequest = [this](std::int32_t mode) {
    closeMode_ = mode;
    QTimer::singleShot(0, this, [this] { close(); });
  };
  // The inspector shares the item's close handler.
  inspector_->closeRequest = item->closeRequest;
  inspector_->activateRequest = [this] {
    raise();
    activateWindow();
  };
  // Every command bar, not only the shown one, schedules a rebuild when it changes.
  for (const auto& bar : inspector_->commandBars()->bars()) bar->onChanged = [this] { scheduleToolBar(); };
  refresh();
  rebuildToolBar();
  resize(640, 480);
}

// The callbacks capture this, so they are cleared before the window goes away.
MailWindow::~MailWindow() {
  MailItem* item = inspector_->currentItem().get();
  item->onChanged = nullptr;
  item->closeRequest = nullptr;
  inspector_->closeRequest = nullptr;
  inspector_->activateRequest = nullptr;
  for (const auto& bar : inspector_->commandBars()->bars()) bar->onChanged = nullptr;
}

// Each field is compared with the message, and its setter is called only when they differ. The
// body counts only when its document was modified, so an untouched body is not rewritten.
// item->changed() runs once, and only if something changed.
void MailWindow::commitEdits() {
  MailItem* item = inspector_->currentItem().get();
  MailMessage& m = item->message();
  bool changed = false;
  // set is a pointer to a MailMessage member setter, so one lambda serves all four fields.
  auto take = [&](QLineEdit* edit, const std::string& now, auto set) {
    const std::string text = s(edit->text());
    if (text != now) {
      (m.*set)(text);
      changed = true;
    }
  };
  take(from_, m.from(), &MailMessage::setFrom);
  take(to_, m.to(), &MailMessage::setTo);
  take(cc_, m.cc(), &MailMessage::setCc);
  take(subject_, m.subject(), &MailMessage::setSubject);
  if (body_->document()->isModified()) {
    if (m.format() == BodyFormat::Html) m.setHtmlBody(s(body_->toHtml()));
    else m.setBody(s(body_->toPlainText()));
    body_->document()->setModified(false);
    changed = true;
  }
  if (changed) item->changed();
}

// refresh() clears the modified flag after loading the body, so commitEdits() sees no edit until
// the user types. A "*" in the title marks an unsaved item.
void MailWindow::refresh() {
  refreshing_ = true;
  const MailMessage& m = inspector_->currentItem()->message();
  from_->setText(q(m.from()));
  to_->setText(q(m.to()));
  cc_->setText(q(m.cc()));
  subject_->setText(q(m.subject()));
  format_->setCurrentIndex(m.format() == BodyFormat::Html ? 1 : 0);
  if (m.format() == BodyFormat::Html) body_->setHtml(q(m.htmlBody()));
  else body_->setPlainText(q(m.body()));
  body_->document()->setModified(false);
  attachments_->clear();
  for (const Attachment& a : m.attachments())
    attachments_->addItem(q(a.fileName) + "  (" + sizeText(a.data.size()) + ")");
  const QString star = inspector_->currentItem()->saved() ? "" : "*";
  setWindowTitle(star + q(inspector_->caption()));
  refreshing_ = false;
}

// Several changes before the event loop runs give a single rebuild.
void MailWindow::scheduleToolBar() {
  if (toolBarPending_) return;
  toolBarPending_ = true;
  // Later, not now: a button's own click may be what changes the bar.
  QTimer::singleShot(0, this, [this] { rebuildToolBar(); });
}

// Old actions are removed and deleted later, because the action being triggered may be among them.
// Only the first command bar is shown, and buttons that are not visible are skipped.
void MailWindow::rebuildToolBar() {
  toolBarPending_ = false;
  for (QAction* action : toolBar_->actions()) {
    toolBar_->removeAction(action);
    action->deleteLater();
  }
  CommandBar* bar = inspector_->commandBars()->bars().front().get();
  toolBar_->setVisible(bar->visible());
  for (const auto& button : bar->buttons()) {
    if (!button->visible()) continue;
    auto* action = new QAction(q(button->caption()), toolBar_);
    action->setObjectName(q(button->caption()));
    action->setToolTip(q(button->tooltipText()));
    action->setEnabled(button->enabled());
    connect(action, &QAction::triggered, this, [this, button] { runButton(button); });
    toolBar_->addAction(action);
  }
}

// A button may have been deleted after its action was made. Edits are committed first, so the
// add-in sees the current text. Both error kinds are shown, and refresh() runs in every case to
// show what the add-in changed.
void MailWindow::runButton(const automation::Ref<CommandBarButton>& button) {
  if (button->deleted()) return;
  commitEdits();
  try {
    button->execute();
  } catch (const automation::AutomationError& e) {
    showError("The add-in's \"" + button->caption() + "\" failed: " + e.description());
  } catch (const std::exception& e) {
    showError("The add-in's \"" + button->caption() + "\" failed: " + e.what());
  }
  refresh();
}

// With no path, save() hands over to saveAs(). saveAs() sets the path and calls save() again. A
// failed save is shown and returns false.
bool MailWindow::save() {
  commitEdits();
  MailItem* item = inspector_->currentItem().get();
  if (item->path().empty()) return saveAs();
  try {
    item->save();
  } catch (const automation::AutomationError& e) {
    showError(e.description());
    return false;
  }
  refresh();
  return true;
}

// Cancelling the dialog returns false and leaves the path as it was.
bool MailWindow::saveAs() {
  commitEdits();
  const QString path = QFileDialog::getSaveFileName(this, "Save Message", QString(),
                                                    "Mail messages (*.eml);;All files (*)");
  if (path.isEmpty()) return false;
  inspector_->currentItem()->setPath(s(path));
  return save();
}

// Each chosen file is attached on its own, so one failure is shown and the remaining files are
// still attached.
void MailWindow::attachFile() {
  commitEdits();
  const std::vector<std::string> files = plat::ui::uiServices()->openFileDialog(
      {.title = "Attach File", .filter = "All Files (*.*)|*.*", .multiSelect = true});
  for (const std::string& file : files) {
    try {
      inspector_->currentItem()->attach(file);
    } catch (const automation::AutomationError& e) {
      showError(e.description());
    }
  }
}

void MailWindow::showError(const std::string& text) {
  plat::ui::uiServices()->messageBox(
      {.title = kTitle, .text = text, .buttons = plat::ui::Buttons::OK, .icon = plat::ui::Icon::Critical});
}

// std::exchange resets closeMode_ to -1, so a later close by the user asks again. kSave saves
// without asking, kDiscard skips the question, and otherwise an unsaved item is asked about.
// Cancel, a failed save, or a false from inspector_->closing() keeps the window open. Only then is
// the inspector removed from the application.
void MailWindow::closeEvent(QCloseEvent* event) {
  commitEdits();
  const int mode = std::exchange(closeMode_, -1);
  MailItem* item = inspector_->currentItem().get();
  if (mode == kSave) {
    if (!save()) return event->ignore();
  } else if (mode != kDiscard && !item->saved()) {
    const plat::ui::Answer answer = plat::ui::uiServices()->messageBox(
        {.title = kTitle,
         .text = "Do you want to save the changes to \"" + inspector_->caption() + "\"?",
         .buttons = plat::ui::Buttons::YesNoCancel,
         .icon = plat::ui::Icon::Question});
    if (answer == plat::ui::Answer::Cancel) return event->ignore();
    if (answer == plat::ui::Answer::Yes && !save()) return event->ignore();
  }
  if (!inspector_->closing()) return event->ignore();
  application_->inspectors()->remove(inspector_.get());
  event->accept();
}

}  // namespace mailhost
