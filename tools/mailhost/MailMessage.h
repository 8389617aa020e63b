// MailMessage: one mail message as the mail host edits it - From, To, Cc,
// Subject, a plain-text body, an HTML body, the body format and the
// attachments - read from and written to an RFC 5322 / MIME file through
// GMime (no MIME is written or parsed by hand here).
//
//   MailMessage m = MailMessage::load("draft.eml");   // MailMessageError on bad input
//   m.setSubject("Q3 figures");
//   m.addAttachment("/home/ann/q3.qlx");
//   m.save("draft.eml");
//
// The model keeps what a mail window shows, not the file's structure: on
// reading, the first text/plain and text/html parts that are not
// attachments become the bodies and every other leaf part (inline pictures
// included) an attachment; on writing, the message is built afresh as
// text/plain, or multipart/alternative (plain + HTML) for an HTML body,
// inside multipart/mixed when there are attachments. While the format is
// HTML the plain body is kept in step with the HTML body, so the plain
// alternative never says something else than the HTML one.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace mailhost {

// The body formats with the numbers of the mail item's BodyFormat.
enum class BodyFormat { Plain = 1, Html = 2, RichText = 3 };

struct Attachment {
  std::string fileName;     // the name the recipient sees
  std::string contentType;  // "application/octet-stream", ...
  std::string data;         // the decoded bytes
};

// A file that cannot be read as a mail message, or a message or attachment
// that cannot be written; what() names the file and the reason.
class MailMessageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class MailMessage {
 public:
  // Files larger than this are refused rather than read into memory.
  static constexpr std::size_t kMaxFileSize = 64u << 20;

  // A new, empty plain-text message.
  MailMessage() = default;

  static MailMessage load(const std::string& path);
  // |bytes| as the contents of a message file; |name| stands for the file
  // in messages.
  static MailMessage parse(std::string_view bytes, const std::string& name);

  const std::string& from() const { return from_; }
  void setFrom(std::string from) { from_ = std::move(from); }
  const std::string& to() const { return to_; }
  void setTo(std::string to) { to_ = std::move(to); }
  const std::string& cc() const { return cc_; }
  void setCc(std::string cc) { cc_ = std::move(cc); }
  const std::string& subject() const { return subject_; }
  void setSubject(std::string subject) { subject_ = std::move(subject); }

  // The plain-text body (for an HTML message: its text).
  const std::string& body() const { return body_; }
  // Sets the text; in an HTML message the HTML body becomes that text.
  void setBody(std::string text);
  // The HTML body; "" unless the format is HTML.
  const std::string& htmlBody() const { return html_; }
  // Sets the HTML body and makes the message an HTML one.
  void setHtmlBody(std::string html);
  BodyFormat format() const { return format_; }
  // Plain drops the HTML body; HTML makes one from the text. Rich text
  // (which no file of this host holds) is kept as plain text.
  void setFormat(BodyFormat format);

  const std::vector<Attachment>& attachments() const { return attachments_; }
  // Reads the file at |nativePath| (a regular file) as a new attachment
  // named after the file; MailMessageError when it cannot be read.
  void addAttachment(const std::string& nativePath);
  void addAttachment(Attachment attachment);
  void removeAttachment(std::size_t index);
  // Gives attachment |index| the name |fileName| (its last path part).
  void renameAttachment(std::size_t index, const std::string& fileName);

  // The message as MIME text.
  std::string toBytes() const;
  // Writes the message to |path|, replacing the file atomically (a new
  // file is made 0600, an existing one keeps its mode).
  void save(const std::string& path) const;

 private:
  std::string from_, to_, cc_, subject_, body_, html_;
  BodyFormat format_ = BodyFormat::Plain;
  std::vector<Attachment> attachments_;
};

// The content type used for an attachment named |fileName|.
std::string contentTypeForFile(const std::string& fileName);

}  // namespace mailhost
