// MailItem: the object-model face of one message (a MailMessage) and the
// file it is saved to. Members: Subject, To, Body, HTMLBody, BodyFormat
// (1 plain, 2 HTML, 3 rich text), Attachments, Saved, Sent (always False:
// this host only edits drafts), Save(), Close([SaveMode]); event
// Close(Cancel) - raised when its window is about to close.
//
// Setting Body on an HTML message makes the HTML body that text; setting
// HTMLBody makes the message an HTML one (see MailMessage).
#pragma once

#include <functional>
#include <string>

#include "platform/automation/Automation.h"
#include "tools/mailhost/MailMessage.h"

namespace mailhost {

class MailItem : public automation::TypedObject<MailItem> {
 public:
  static const automation::MemberTable<MailItem>& members();

  // |path| is the native path of the file the message is saved to; "" for
  // a message without a file yet.
  MailItem(MailMessage message, std::string path);

  std::string subject() const { return message_.subject(); }
  void setSubject(const std::string& v);
  std::string to() const { return message_.to(); }
  void setTo(const std::string& v);
  std::string body() const { return message_.body(); }
  void setBody(const std::string& v);
  std::string htmlBody() const { return message_.htmlBody(); }
  void setHtmlBody(const std::string& v);
  std::int32_t bodyFormat() const { return static_cast<std::int32_t>(message_.format()); }
  void setBodyFormat(std::int32_t format);
  automation::Ref<automation::Object> attachments();
  bool saved() const { return saved_; }
  bool sent() const { return false; }
  // Writes the message to its file; error 5 when it has none yet, 75 when
  // it cannot be written.
  void save();
  // Asks the window to close (through closeRequest).
  void close(automation::Optional<std::int32_t> saveMode);

  // For the host.
  MailMessage& message() { return message_; }
  const std::string& path() const { return path_; }
  void setPath(std::string path) { path_ = std::move(path); }
  // Raises Close; answers false when a handler cancelled.
  bool raiseClose();
  // A change made by the object model (or the window) that the window must show.
  void changed();
  // Attachments.Add: |source| a path in the design's form or a native one.
  void attach(const std::string& source);

  std::function<void()> onChanged;
  std::function<void(std::int32_t saveMode)> closeRequest;

 private:
  MailMessage message_;
  std::string path_;
  bool saved_ = true;
};

// Attachments: Count, Item(index) (default member, 1-based), Add(Source,
// [Type], [Position], [DisplayName]) -> Attachment, Remove(index).
class Attachments : public automation::TypedObject<Attachments> {
 public:
  static const automation::MemberTable<Attachments>& members();
  explicit Attachments(automation::Ref<MailItem> item) : item_(std::move(item)) {}

  std::int32_t count() const;
  automation::Ref<automation::Object> item(std::int32_t index) const;
  automation::Ref<automation::Object> add(const std::string& source,
                                          automation::Optional<std::int32_t> type,
                                          automation::Optional<std::int32_t> position,
                                          automation::Optional<std::string> displayName);
  void remove(std::int32_t index);

 private:
  automation::Ref<MailItem> item_;
};

// Attachment: FileName, DisplayName, Index, Size (a snapshot).
class AttachmentObject : public automation::TypedObject<AttachmentObject> {
 public:
  static const automation::MemberTable<AttachmentObject>& members();
  AttachmentObject(const Attachment& a, std::int32_t index)
      : fileName(a.fileName), size(static_cast<std::int32_t>(a.data.size())), index(index) {}

  std::string fileName;
  std::int32_t size;
  std::int32_t index;
};

}  // namespace mailhost
