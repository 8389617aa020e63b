// The mail item of the object model (see MailItem.h).
#include "tools/mailhost/MailItem.h"

#include "platform/PlatformPath.h"
#include "tools/mailhost/MailHostLib.h"

namespace mailhost {

using automation::AutomationError;
using automation::Ref;

const automation::MemberTable<MailItem>& MailItem::members() {
  // Built once on first use; the Close event passes its Cancel argument by reference (bool&) so
  // handlers can write it.
  static const automation::MemberTable<MailItem> table =
      automation::MemberTable<MailItem>(kMailHostLib, "_MailItem",
                                        "{8E054F92-AF8E-407B-B0E5-271E388DB6A2}")
          .property("Subject", 1, &MailItem::subject, &MailItem::setSubject)
          .property("To", 2, &MailItem::to, &MailItem::setTo)
          .property("Body", 3, &MailItem::body, &MailItem::setBody)
          .property("HTMLBody", 4, &MailItem::htmlBody, &MailItem::setHtmlBody)
          .property("BodyFormat", 5, &MailItem::bodyFormat, &MailItem::setBodyFormat)
          .propertyGet("Attachments", 6, &MailItem::attachments)
          .propertyGet("Saved", 7, &MailItem::saved)
          .propertyGet("Sent", 8, &MailItem::sent)
          .method("Save", 9, &MailItem::save)
          .method("Close", 10, &MailItem::close)
          .events("ItemEvents", "{E9C1A0D5-4437-4F5D-8EF9-384676677CCF}")
          .event<bool&>("Close", 1);
  return table;
}

MailItem::MailItem(MailMessage message, std::string path)
    : message_(std::move(message)), path_(std::move(path)) {}

// Each setter goes through changed(), which clears Saved and tells the window.
void MailItem::setSubject(const std::string& v) { message_.setSubject(v); changed(); }
void MailItem::setTo(const std::string& v) { message_.setTo(v); changed(); }
void MailItem::setBody(const std::string& v) { message_.setBody(v); changed(); }
void MailItem::setHtmlBody(const std::string& v) { message_.setHtmlBody(v); changed(); }

void MailItem::setBodyFormat(std::int32_t format) {
  // Values outside 1..3 raise error 5 before the message is touched.
  if (format < 1 || format > 3) throw AutomationError(5, "BodyFormat is 1, 2 or 3");
  message_.setFormat(static_cast<BodyFormat>(format));
  changed();
}

Ref<automation::Object> MailItem::attachments() {
  // A fresh Attachments view on each call; it reads the message on every access, so its Count
  // follows later changes.
  return automation::make<Attachments>(Ref<MailItem>(this));
}

void MailItem::save() {
  // A message with an empty path cannot be saved through the object model: error 5.
  if (path_.empty()) throw AutomationError(5, "The message has no file yet; save it from its window");
  try {
    message_.save(path_);
  } catch (const MailMessageError& e) {
    // Write failures surface as automation error 75 with the message's own reason text.
    throw AutomationError(75, e.what());
  }
  // Saved is set here and onChanged called directly instead of changed(), which would clear Saved
  // again at once.
  saved_ = true;
  if (onChanged) onChanged();
}

void MailItem::close(automation::Optional<std::int32_t> saveMode) {
  // Like the window's Close: nothing happens without closeRequest, and a missing SaveMode means
  // prompt (2).
  if (closeRequest) closeRequest(saveMode.value_or(kPromptForSave));
}

bool MailItem::raiseClose() {
  automation::Variant cancel(false);
  // cancel goes by reference so a handler can set it; a handler that sets Cancel to True makes
  // this answer false.
  raise("Close", automation::Variant::byRef(cancel));
  return !cancel.toBool();
}

void MailItem::changed() {
  // Any change marks the message unsaved before the window is told.
  saved_ = false;
  if (onChanged) onChanged();
}

void MailItem::attach(const std::string& source) {
  try {
    // The source is turned into a native path by plat::nativePath before reading; read failures
    // become error 75.
    message_.addAttachment(plat::nativePath(source));
  } catch (const MailMessageError& e) {
    throw AutomationError(75, e.what());
  }
  changed();
}

const automation::MemberTable<Attachments>& Attachments::members() {
  static const automation::MemberTable<Attachments> table =
      automation::MemberTable<Attachments>(kMailHostLib, "Attachments",
                                           "{91B5084D-5DC4-440F-B978-541368618F0D}")
          .method("Item", 0, &Attachments::item)
          .propertyGet("Count", 1, &Attachments::count)
          .method("Add", 2, &Attachments::add)
          .method("Remove", 3, &Attachments::remove);
  return table;
}

std::int32_t Attachments::count() const {
  return static_cast<std::int32_t>(item_->message().attachments().size());
}

Ref<automation::Object> Attachments::item(std::int32_t index) const {
  const auto& list = item_->message().attachments();
  if (index < 1 || static_cast<std::size_t>(index) > list.size())
    throw AutomationError(9, "Subscript out of range");
  // Each call makes a snapshot of the attachment as it is now; a later rename or removal does not
  // update it.
  return automation::make<AttachmentObject>(list[static_cast<std::size_t>(index - 1)], index);
}

Ref<automation::Object> Attachments::add(const std::string& source,
                                         automation::Optional<std::int32_t> /*type*/,
                                         automation::Optional<std::int32_t> /*position*/,
                                         automation::Optional<std::string> displayName) {
  // attach appends, so the new attachment is last: its 0-based index is count() - 1 and
  // item(count()) returns it; with two before, it is index 2 and Item(3).
  item_->attach(source);
  // An empty DisplayName keeps the name taken from the source file.
  if (displayName && !displayName->empty())
    item_->message().renameAttachment(static_cast<std::size_t>(count() - 1), *displayName);
  return item(count());
}

void Attachments::remove(std::int32_t index) {
  // 1-based like Item; outside 1..Count raises error 9 before anything changes.
  if (index < 1 || index > count()) throw AutomationError(9, "Subscript out of range");
  item_->message().removeAttachment(static_cast<std::size_t>(index - 1));
  // The message is changed directly, so changed() is needed to mark it unsaved and tell the
  // window.
  item_->changed();
}

const automation::MemberTable<AttachmentObject>& AttachmentObject::members() {
  // DisplayName and FileName both read the fileName field, so they give the same text.
  static const automation::MemberTable<AttachmentObject> table =
      automation::MemberTable<AttachmentObject>(kMailHostLib, "Attachment",
                                                "{750C53A8-2552-4AB3-980A-2E1C36224E20}")
          .field("FileName", 1, &AttachmentObject::fileName)
          .field("DisplayName", 2, &AttachmentObject::fileName)
          .field("Size", 3, &AttachmentObject::size)
          .field("Index", 4, &AttachmentObject::index);
  return table;
}

}  // namespace mailhost
