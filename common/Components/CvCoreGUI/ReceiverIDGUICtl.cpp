// The recipient-ID control (see ReceiverIDGUICtl.h).
#include "common/Components/CvCoreGUI/ReceiverIDGUICtl.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <unistd.h>

#include "common/Components/CvCoreGUI/CvCoreGUILib.h"
#include "common/Components/CvCoreGUI/ReceiverIDParse.h"
#include "common/Components/CvShared/CvGlobal.h"
#include "platform/RegularFile.h"
#include "platform/ui/UiServices.h"

namespace cv {
namespace ui = plat::ui;

namespace {

const char kTitle[] = "Receiver IDs";

// Sets the object name and hands back the same pointer, so a widget can be created and named in
// one expression.
template <class W>
W* named(W* widget, const char* name) {
  widget->setObjectName(name);
  return widget;
}

// The whole text of an ID file (at most 1 MiB: an ID list is small, and a
// larger file is no ID list); false with the reason otherwise.
bool readIdFile(const std::string& path, std::string& content, std::string& error) {
  // 1 << 20 is 1,048,576 bytes.
  constexpr std::size_t kMost = 1 << 20;
  std::string reason;
  // A negative descriptor means the file could not be opened as a regular file, and reason then
  // holds why.
  int fd = plat::openRegularFile(path, &reason);
  if (fd < 0) {
    error = path + ": " + reason;
    return false;
  }
  char buffer[8192];
  ssize_t n;
  // Reading stops at end of file, on a read error, or once more than kMost bytes are held. The
  // last case leaves n positive, so it reaches the size check below, not the read-error one.
  while ((n = ::read(fd, buffer, sizeof buffer)) > 0 && content.size() <= kMost)
    content.append(buffer, static_cast<std::size_t>(n));
  ::close(fd);
  if (n < 0) {
    error = path + ": could not be read";
    return false;
  }
  // For example, a 2 MiB file stops after 1 MiB plus one 8192-byte block and is refused here.
  if (content.size() > kMost) {
    error = path + ": larger than 1 MiB, not a list of Receiver IDs";
    return false;
  }
  return true;
}

}  // namespace

const automation::MemberTable<ReceiverIDGUICtl>& ReceiverIDGUICtl::members() {
  static const automation::MemberTable<ReceiverIDGUICtl> table =
      automation::MemberTable<ReceiverIDGUICtl>(kCvCoreGUILib, "_ReceiverIDGUICtl",
                                                "{DA23FBF8-4735-427F-B336-A9D06F1153DD}")
          .events("__ReceiverIDGUICtl", "{8E541D13-39F1-4498-815A-C4744794F0CF}")
          .event<>("AcceptButton", 1)
          .event<>("CancelButton", 2)
          .event<std::string>("AddID", 3);
  return table;
}

QWidget* ReceiverIDGUICtl::widget(QWidget* parent) {
  return widget_.obtain(parent, [this](QWidget* p) { return makeWidget(p); });
}

QWidget* ReceiverIDGUICtl::makeWidget(QWidget* parent) {
  auto* box = named(new QWidget(parent), "ReceiverIDGUICtl");
  auto* layout = new QGridLayout(box);
  auto* label = named(new QLabel("&Type, paste, or browse for Receiver ID file(s):", box), "Label1");
  textIDS_ = named(new QPlainTextEdit(box), "TextIDS");
  // Tab moves the focus on instead of typing a tab into the list.
  textIDS_->setTabChangesFocus(true);
  // The label's mnemonic, Alt+T, then puts the focus in the text box.
  label->setBuddy(textIDS_);
  auto* browse = named(new QPushButton("&Browse...", box), "CommandBrowse");
  auto* validate = named(new QPushButton("&Validate", box), "CommandValidate");
  auto* clear = named(new QPushButton("C&lear All", box), "CommandClear");
  auto* side = new QVBoxLayout;
  side->addWidget(browse);
  side->addWidget(validate);
  side->addWidget(clear);
  side->addStretch(1);
  layout->addWidget(label, 0, 0, 1, 2);
  layout->addWidget(textIDS_, 1, 0);
  layout->addLayout(side, 1, 1);
  layout->setRowStretch(1, 1);
  layout->setColumnStretch(0, 1);

  auto* buttons = named(new QDialogButtonBox(box), "ButtonBox");
  QPushButton* acceptButton =
      named(buttons->addButton("&Accept", QDialogButtonBox::AcceptRole), "CommandAccept");
  acceptButton->setDefault(true);
  QPushButton* cancel = named(buttons->addButton("Cancel", QDialogButtonBox::RejectRole), "CommandCancel");
  layout->addWidget(buttons, 2, 0, 1, 2);

  QObject::connect(browse, &QPushButton::clicked, [this] { this->browse(); });
  QObject::connect(validate, &QPushButton::clicked, [this] { this->validate(); });
  // Clearing empties only the box; ids_ keeps the last parse until the next one.
  QObject::connect(clear, &QPushButton::clicked, [this] { textIDS_->clear(); });
  QObject::connect(acceptButton, &QPushButton::clicked, [this] { this->accept(); });
  QObject::connect(cancel, &QPushButton::clicked, [this] { raise("CancelButton"); });
  return box;
}

std::size_t ReceiverIDGUICtl::parse() {
  // The box's lines in the design's form: each ended by CR LF.
  QString text = textIDS_ ? textIDS_->toPlainText() : QString();
  // A QPlainTextEdit ends lines with LF only. Turning each LF into CR LF makes every visible line
  // a line for ParseReceiverIDs, so "a\nb" becomes "a\r\nb".
  text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
  ids_ = ParseReceiverIDs(text.toStdString());
  return ids_.size();
}

void ReceiverIDGUICtl::validate() {
  const std::size_t count = parse();
  ui::uiServices()->messageBox(
      {.title = kTitle, .text = std::to_string(count) + " Recipient IDS found."});
}

void ReceiverIDGUICtl::accept() {
  const std::size_t count = parse();
  const ui::Answer answer = ui::uiServices()->messageBox(
      {.title = kTitle, .text = std::to_string(count) + " Recipient IDS found.",
       .buttons = ui::Buttons::OKCancel});
  // Cancel, or closing the box, raises nothing, although ids_ already holds the new parse.
  if (answer != ui::Answer::OK) return;
  // The loop walks a copy, so a handler that changes ids_ while AddID is raised cannot disturb the
  // iteration.
  const std::vector<std::string> found = ids_;
  for (const std::string& id : found) raise("AddID", id);
  // AcceptButton is raised only after every AddID, so the host already has all the IDs when it
  // sees it.
  raise("AcceptButton");
}

void ReceiverIDGUICtl::browse() {
  std::vector<std::string> files =
      ui::uiServices()->openFileDialog({.title = "", .filter = "All Files (*.*)|*.*"});
  // Only the first chosen file is read; no choice, or an empty path, leaves the box as it is.
  if (files.empty() || files[0].empty()) return;
  std::string content;
  std::string error;
  if (!readIdFile(files[0], content, error)) {
    ui::uiServices()->messageBox({.title = kTitle, .text = error, .icon = ui::Icon::Exclamation});
    return;
  }
  // The file starts on a line of its own, so the box's last line and the
  // file's first one do not run together into one line.
  QString text = textIDS_->toPlainText();
  // A box holding "abc" and a file holding "def" give "abc\ndef\n".
  if (!text.isEmpty() && !text.endsWith(QLatin1Char('\n'))) text += QLatin1Char('\n');
  text += QString::fromUtf8(content.data(), qsizetype(content.size()));
  // The added newline ends the file's text, so a later file or further typing starts on a line of
  // its own.
  text += QLatin1String("\n");
  textIDS_->setPlainText(text);
}

}  // namespace cv
