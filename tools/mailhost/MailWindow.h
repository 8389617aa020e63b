// MailWindow: the mail host's window for one Inspector - From, To, Cc,
// Subject, the body (plain text or HTML, edited in place), the
// attachments, and a tool bar that shows the buttons of the inspector's
// "Standard" command bar, where add-ins put theirs.
//
// Edits reach the MailItem before a tool-bar button runs and before a
// save; changes that the object model makes show at once. Closing asks
// about unsaved changes, then lets the item and the inspector raise their
// Close events (a handler may keep the window open).
#pragma once

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QPointer>
#include <QTextEdit>
#include <QToolBar>

#include "tools/mailhost/Inspector.h"

namespace mailhost {

class MailWindow : public QMainWindow {
 public:
  MailWindow(automation::Ref<Application> application, automation::Ref<Inspector> inspector,
             QWidget* parent = nullptr);
  ~MailWindow() override;

  Inspector* inspector() const { return inspector_.get(); }
  QToolBar* commandBar() const { return toolBar_; }

  // The window's fields into the item.
  void commitEdits();
  // The item into the window's fields.
  void refresh();
  // Saves to the item's file, asking for one when it has none; false when
  // cancelled or failed (the failure was shown).
  bool save();
  bool saveAs();
  void attachFile();

 protected:
  void closeEvent(QCloseEvent* event) override;

 private:
  void rebuildToolBar();
  void scheduleToolBar();
  void runButton(const automation::Ref<CommandBarButton>& button);
  void showError(const std::string& text);

  automation::Ref<Application> application_;
  automation::Ref<Inspector> inspector_;
  QPointer<QLineEdit> from_, to_, cc_, subject_;
  QPointer<QComboBox> format_;
  QPointer<QTextEdit> body_;
  QPointer<QListWidget> attachments_;
  QPointer<QToolBar> toolBar_;
  bool toolBarPending_ = false;
  bool refreshing_ = false;
  int closeMode_ = -1;  // a Close(SaveMode) asked by the object model
};

}  // namespace mailhost
