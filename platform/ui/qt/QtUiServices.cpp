// The Qt Widgets implementation of the UI services.
#include "platform/ui/qt/QtUiServices.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QUrl>

#include "platform/PlatformPath.h"
#include "platform/ui/qt/QtFileFilter.h"

namespace plat::ui {
namespace {

QString q(const std::string& text) { return QString::fromUtf8(text.data(), qsizetype(text.size())); }
std::string s(const QString& text) { return text.toUtf8().toStdString(); }

QMessageBox::Icon qtIcon(Icon icon) {
  switch (icon) {
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Exclamation: return QMessageBox::Warning;
    case Icon::Information: return QMessageBox::Information;
    case Icon::None: break;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton qtButton(Answer answer) {
  switch (answer) {
    case Answer::OK: return QMessageBox::Ok;
    case Answer::Cancel: return QMessageBox::Cancel;
    case Answer::Abort: return QMessageBox::Abort;
    case Answer::Retry: return QMessageBox::Retry;
    case Answer::Ignore: return QMessageBox::Ignore;
    case Answer::Yes: return QMessageBox::Yes;
    case Answer::No: return QMessageBox::No;
  }
  return QMessageBox::Ok;
}

// A folder in the design's form or a native one, as the dialogs want it.
QString nativeFolder(const std::string& folder) {
  return folder.empty() ? QString() : q(plat::nativePath(folder));
}

}  // namespace

Answer QtUiServices::messageBox(const MessageRequest& request) {
  QMessageBox box(qtIcon(request.icon), q(request.title), q(request.text), QMessageBox::NoButton,
                  QApplication::activeWindow());
  const std::vector<Answer> answers = answersOf(request.buttons);
  for (Answer a : answers) box.addButton(qtButton(a));
  const Answer preferred = defaultAnswer(request);
  box.setDefaultButton(qtButton(preferred));
  // Escape answers Cancel where there is one, else the only button (as the
  // design's boxes do); boxes without either ignore it.
  for (Answer a : answers) {
    if (a == Answer::Cancel || answers.size() == 1) box.setEscapeButton(qtButton(a));
  }
  box.exec();
  QAbstractButton* clicked = box.clickedButton();
  for (Answer a : answers) {
    if (clicked && clicked == box.button(qtButton(a))) return a;
  }
  // Closed without a button (no escape button): what Cancel would answer,
  // else the default.
  for (Answer a : answers) {
    if (a == Answer::Cancel) return a;
  }
  return preferred;
}

std::optional<std::string> QtUiServices::inputBox(const InputRequest& request) {
  bool ok = false;
  QString text = QInputDialog::getText(QApplication::activeWindow(), q(request.title),
                                       q(request.prompt), QLineEdit::Normal,
                                       q(request.defaultText), &ok);
  if (!ok) return std::nullopt;
  return s(text);
}

std::vector<std::string> QtUiServices::openFileDialog(const OpenFileRequest& request) {
  QFileDialog dialog(QApplication::activeWindow(), q(request.title),
                     nativeFolder(request.initialDir));
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setFileMode(request.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile);
  QStringList filters;
  for (const std::string& f : qtNameFilters(request.filter)) filters << q(f);
  if (!filters.isEmpty()) {
    dialog.setNameFilters(filters);
    const int index = request.filterIndex - 1;
    if (index >= 0 && index < filters.size()) dialog.selectNameFilter(filters[index]);
  }
  std::vector<std::string> chosen;
  if (dialog.exec() != QDialog::Accepted) return chosen;
  for (const QString& file : dialog.selectedFiles()) chosen.push_back(s(file));
  return chosen;
}

std::optional<std::string> QtUiServices::folderDialog(const FolderRequest& request) {
  QString folder = QFileDialog::getExistingDirectory(QApplication::activeWindow(),
                                                     q(request.title),
                                                     nativeFolder(request.initialDir));
  if (folder.isEmpty()) return std::nullopt;
  return s(folder);
}

bool QtUiServices::shellOpen(const std::string& path) {
  if (path.empty()) return false;
  return QDesktopServices::openUrl(QUrl::fromLocalFile(q(plat::nativePath(path))));
}

bool QtUiServices::openWebAddress(const std::string& url) {
  QUrl address(q(url), QUrl::StrictMode);
  if (!address.isValid() || address.scheme().isEmpty()) return false;
  return QDesktopServices::openUrl(address);
}

bool QtUiServices::closeWindow(std::intptr_t handle) {
  if (handle == 0) return false;
  for (QWidget* window : QApplication::topLevelWidgets()) {
    // Only windows that have a native window have a handle to be known by.
    if (window->internalWinId() && std::intptr_t(window->internalWinId()) == handle) {
      return window->close();
    }
  }
  return false;
}

std::shared_ptr<QtUiServices> installQtUiServices() {
  auto services = std::make_shared<QtUiServices>();
  installUiServices(services);
  return services;
}

}  // namespace plat::ui
