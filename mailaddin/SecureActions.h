// What the two buttons of a mail window do, on the window's mail item
// (reached by member name through the host's object model).
//
// Secure Attachment: the editor check of the 2002 client, the running-
// packager refusal, the packager dialog on files the user chooses, then the
// package attached and the notice put in front of the body, once per
// message.
// Secure Email Body: the running-packager refusal; the guidance text when
// the message already carries the notice (or was sent); otherwise the body
// saved to a new file named after the subject in a private temporary
// folder, secured in body mode, the package attached, the body replaced by
// the notice and the folder with the body file and package removed.
#pragma once

#include "platform/automation/Automation.h"

namespace hxlolpi {

class SecureActions {
 public:
  SecureActions(automation::Ref<automation::Object> application,
                automation::Ref<automation::Object> item)
      : application_(std::move(application)), item_(std::move(item)) {}

  void secureAttachment();
  void secureBody();

  bool noticeAdded() const { return noticeAdded_; }

 private:
  // True when the desktop packager runs (and the user was told).
  bool packagerRunning() const;
  bool isHtml() const;
  bool carriesNotice() const;
  void addNotice();

  automation::Ref<automation::Object> application_;
  automation::Ref<automation::Object> item_;
  bool noticeAdded_ = false;
};

// The connection-time editor check (the 2000 client's key): when Word is
// the editor and the question was not declined, ask; Yes switches Word off
// and quits the host; No says what that means and remembers the answer.
void connectionEditorCheck(const automation::Ref<automation::Object>& application);

}  // namespace hxlolpi
