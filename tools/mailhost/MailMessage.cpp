// The mail host's message model over GMime (see MailMessage.h).
#include "tools/mailhost/MailMessage.h"

#include <fcntl.h>
#include <gmime/gmime.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <mutex>

#include "platform/RegularFile.h"
#include "tools/mailhost/HtmlText.h"
#include "platform/RetryOnInterrupt.h"

namespace mailhost {
namespace {

void initGMime() {
  static std::once_flag once;
  // GMime needs initialising once before any parse or build; call_once makes concurrent first
  // callers wait for the single g_mime_init.
  std::call_once(once, [] { g_mime_init(); });
}

// Owns one GObject reference.
template <class T>
struct GRef {
  T* p = nullptr;
  explicit GRef(T* obj = nullptr) : p(obj) {}
  // Releases the one reference held; copying is deleted so that reference is released exactly
  // once.
  ~GRef() {
    if (p) g_object_unref(p);
  }
  GRef(const GRef&) = delete;
  GRef& operator=(const GRef&) = delete;
  T* get() const { return p; }
};

struct GFree {
  char* p;
  // Frees the GLib-allocated string on leaving scope; g_free accepts null.
  ~GFree() { g_free(p); }
};

std::string readAll(const std::string& path) {
  std::string reason;
  const int fd = plat::openRegularFile(path, &reason);
  if (fd < 0) throw MailMessageError("Cannot open " + path + ": " + reason);
  struct stat st;
  // A file whose reported size exceeds kMaxFileSize is refused before reading; the text gives the
  // limit in MiB (kMaxFileSize >> 20).
  if (fstat(fd, &st) == 0 && static_cast<std::size_t>(st.st_size) > MailMessage::kMaxFileSize) {
    close(fd);
    throw MailMessageError("Cannot open " + path + ": the file is larger than " +
                           std::to_string(MailMessage::kMaxFileSize >> 20) + " MiB");
  }
  std::string data;
  char buffer[65536];
  for (;;) {
    // Reads in 64 KiB pieces, each read wrapped by plat::retryOnInterrupt.
    const ssize_t n = plat::retryOnInterrupt([&] { return read(fd, buffer, sizeof buffer); });
    if (n < 0) {
      const int e = errno;
      close(fd);
      throw MailMessageError("Cannot read " + path + ": " + strerror(e));
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
    // The limit is checked again while reading, which also covers a failed fstat or a file that
    // grows after it; every exit closes fd first.
    if (data.size() > MailMessage::kMaxFileSize) {
      close(fd);
      throw MailMessageError("Cannot open " + path + ": the file is larger than " +
                             std::to_string(MailMessage::kMaxFileSize >> 20) + " MiB");
    }
  }
  close(fd);
  return data;
}

// The header block must start with a header field ("Name: value", the name
// printable ASCII without ':'), and the file must be text: GMime reads
// almost anything as a message, so whatever is plainly no mail message is
// refused here with the reason.
void checkLooksLikeMessage(std::string_view bytes, const std::string& name) {
  const std::string prefix = name + " is not a mail message: ";
  if (bytes.empty()) throw MailMessageError(prefix + "the file is empty");
  const std::size_t headerEnd = [&] {
    // The header ends at the first blank line in either line-end style; with neither, min gives
    // npos and the whole file counts as header.
    std::size_t a = bytes.find("\n\n"), b = bytes.find("\r\n\r\n");
    return std::min(a, b);
  }();
  const std::string_view header = bytes.substr(0, headerEnd);
  if (header.find('\0') != std::string_view::npos)
    throw MailMessageError(prefix + "its header holds binary data");
  std::size_t colon = 0;
  for (; colon < header.size(); ++colon) {
    const unsigned char c = static_cast<unsigned char>(header[colon]);
    // Scans the first field name, stopping at ':' or at any byte outside printable ASCII.
    if (c == ':' || c < 33 || c > 126) break;
  }
  // The name must be non-empty and followed by ':'. "Subject: hi" stops at 7 on ':' and passes;
  // "From x" stops at the space and is refused, as is a header with no colon at all.
  if (colon == 0 || colon >= header.size() || header[colon] != ':')
    throw MailMessageError(prefix + "it does not start with a header field (\"Name: value\")");
}

std::string addresses(GMimeMessage* message, GMimeAddressType type) {
  InternetAddressList* list = g_mime_message_get_addresses(message, type);
  // No list and an empty list both give "", so an absent header and an empty one read the same.
  if (!list || internet_address_list_length(list) == 0) return std::string();
  // FALSE asks for the list as plain text, not encoded for a header.
  GFree text{internet_address_list_to_string(list, nullptr, FALSE)};
  return text.p ? std::string(text.p) : std::string();
}

std::string validUtf8(const char* text) {
  if (!text) return std::string();
  // Valid UTF-8 is copied as it is; otherwise g_utf8_make_valid replaces the invalid bytes.
  if (g_utf8_validate(text, -1, nullptr)) return text;
  GFree valid{g_utf8_make_valid(text, -1)};
  return valid.p;
}

std::string decodedContent(GMimePart* part) {
  GMimeDataWrapper* wrapper = g_mime_part_get_content(part);
  if (!wrapper) return std::string();
  GRef<GMimeStream> out(g_mime_stream_mem_new());
  // The data wrapper writes the content decoded from its transfer encoding; a failed write gives
  // "".
  if (g_mime_data_wrapper_write_to_stream(wrapper, out.get()) < 0) return std::string();
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
  return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

std::string objectBytes(GMimeObject* object) {
  GRef<GMimeStream> out(g_mime_stream_mem_new());
  // Serialises the whole object, headers included; embedded messages and the final file both come
  // from here.
  g_mime_object_write_to_stream(object, nullptr, out.get());
  GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
  return std::string(reinterpret_cast<const char*>(bytes->data), bytes->len);
}

std::string mimeType(GMimeObject* object) {
  GMimeContentType* type = g_mime_object_get_content_type(object);
  // Without a content type a part counts as application/octet-stream; the result is lowercased so
  // comparisons with "text/plain" hold whatever the file's case.
  if (!type) return "application/octet-stream";
  GFree text{g_mime_content_type_get_mime_type(type)};
  std::string out = text.p ? text.p : "application/octet-stream";
  for (char& c : out) c = static_cast<char>(g_ascii_tolower(c));
  return out;
}

// Collects, in walk order, the first inline plain and HTML text as the bodies and every other leaf
// or embedded message as an attachment.
struct Reader {
  std::string plain, html;
  bool hasPlain = false, hasHtml = false;
  std::vector<Attachment> attachments;

  std::string nameFor(const char* given, const std::string& fallbackExt) {
    if (given && *given) {
      // Only the last part of a name: a name is never a path.
      std::string name = validUtf8(given);
      // Only the last component after '/' or '\\' is kept: subject "Re: a/b" gives "Re: a/b.eml",
      // kept as "b.eml".
      const std::size_t slash = name.find_last_of("/\\");
      if (slash != std::string::npos) name = name.substr(slash + 1);
      if (!name.empty() && name != "." && name != "..") return name;
    }
    // Fallback names count the attachments gathered so far: with two already, "attachment-3" plus
    // the extension.
    return "attachment-" + std::to_string(attachments.size() + 1) + fallbackExt;
  }

  void walk(GMimeObject* object, int depth) {
    // Parts nested deeper than 50 are dropped without notice, which also bounds the recursion.
    if (depth > 50) return;  // deeper nesting is no mail a person wrote
    if (GMIME_IS_MULTIPART(object)) {
      GMimeMultipart* multipart = GMIME_MULTIPART(object);
      const int count = g_mime_multipart_get_count(multipart);
      // Children are walked in order, so bodies and attachments keep the file's order.
      for (int i = 0; i < count; ++i) walk(g_mime_multipart_get_part(multipart, i), depth + 1);
      return;
    }
    if (GMIME_IS_MESSAGE_PART(object)) {
      GMimeMessage* inner = g_mime_message_part_get_message(GMIME_MESSAGE_PART(object));
      if (!inner) return;
      const char* subject = g_mime_message_get_subject(inner);
      // Without a subject the embedded message is named "attachment-N.eml"; a subject replaces
      // that name.
      std::string name = nameFor(nullptr, ".eml");
      if (subject && *subject) name = nameFor((std::string(subject) + ".eml").c_str(), ".eml");
      // The inner message is kept as its serialised bytes, so writing can reparse it into an
      // embedded message.
      attachments.push_back({name, "message/rfc822", objectBytes(GMIME_OBJECT(inner))});
      return;
    }
    if (!GMIME_IS_PART(object)) return;
    GMimePart* part = GMIME_PART(object);
    const std::string type = mimeType(object);
    // A filename alone makes a part an attachment, even without an attachment disposition.
    const bool attachment = g_mime_part_is_attachment(part) || g_mime_part_get_filename(part);
    if (!attachment && GMIME_IS_TEXT_PART(object) && (type == "text/plain" || type == "text/html")) {
      // Only the first inline part of each type becomes a body; a second text/plain falls through
      // and is kept as an attachment.
      bool& seen = type == "text/plain" ? hasPlain : hasHtml;
      if (!seen) {
        GFree text{g_mime_text_part_get_text(GMIME_TEXT_PART(object))};
        (type == "text/plain" ? plain : html) = validUtf8(text.p);
        seen = true;
        return;
      }
    }
    // Non-text leaves, named text parts and extra text parts are kept with their decoded bytes.
    attachments.push_back({nameFor(g_mime_part_get_filename(part), ""), type, decodedContent(part)});
  }
};

GMimeObject* textPart(const char* subtype, const std::string& text) {
  // The caller owns the one reference of the new part.
  GMimeTextPart* part = g_mime_text_part_new_with_subtype(subtype);
  g_mime_text_part_set_text(part, text.c_str());
  return GMIME_OBJECT(part);
}

bool isToken(const std::string& text) {
  // A token here is 1 to 127 bytes of letters, digits and "!#$&^_.+-".
  if (text.empty() || text.size() > 127) return false;
  for (unsigned char c : text) {
    if (!(g_ascii_isalnum(c) || strchr("!#$&^_.+-", c))) return false;
  }
  return true;
}

GMimeObject* attachmentPart(const Attachment& a) {
  // Embedded messages are reparsed and attached as message/rfc822; when parsing gives no message,
  // the data falls through and is written as application/octet-stream, since the "message" major
  // is refused below.
  if (a.contentType == "message/rfc822") {
    GRef<GMimeStream> in(g_mime_stream_mem_new_with_buffer(a.data.data(), a.data.size()));
    GRef<GMimeParser> parser(g_mime_parser_new_with_stream(in.get()));
    GRef<GMimeMessage> inner(g_mime_parser_construct_message(parser.get(), nullptr));
    if (inner.get()) {
      GMimeMessagePart* part = g_mime_message_part_new_with_message("rfc822", inner.get());
      g_mime_object_set_disposition(GMIME_OBJECT(part), "attachment");
      g_mime_object_set_content_disposition_parameter(GMIME_OBJECT(part), "filename",
                                                      a.fileName.c_str());
      return GMIME_OBJECT(part);
    }
  }
  // A leaf part keeps its type only when that is a plain "major/minor" of
  // a leaf: a damaged file can give a leaf a multipart or message type,
  // which a reader would take apart instead of keeping its bytes.
  std::string major = "application", minor = "octet-stream";
  const std::size_t slash = a.contentType.find('/');
  if (slash != std::string::npos && isToken(a.contentType.substr(0, slash)) &&
      isToken(a.contentType.substr(slash + 1))) {
    const std::string m = a.contentType.substr(0, slash);
    // "image/png" is kept; "multipart/mixed" and "Message/partial" become
    // application/octet-stream, as does "text/plain; charset=x", whose ';' and space are no token
    // bytes.
    if (g_ascii_strcasecmp(m.c_str(), "multipart") != 0 && g_ascii_strcasecmp(m.c_str(), "message") != 0) {
      major = m;
      minor = a.contentType.substr(slash + 1);
    }
  }
  GMimePart* part = g_mime_part_new_with_type(major.c_str(), minor.c_str());
  g_mime_object_set_disposition(GMIME_OBJECT(part), "attachment");
  g_mime_part_set_filename(part, a.fileName.c_str());
  GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(a.data.data(), a.data.size()));
  GRef<GMimeDataWrapper> content(
      g_mime_data_wrapper_new_with_stream(stream.get(), GMIME_CONTENT_ENCODING_DEFAULT));
  g_mime_part_set_content(part, content.get());
  // Leaf bytes are always written base64, so binary data keeps every byte.
  g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);
  return GMIME_OBJECT(part);
}

void addAddresses(GMimeMessage* message, GMimeAddressType type, const std::string& text) {
  if (text.empty()) return;
  // Address text that does not parse adds nothing and throws nothing.
  InternetAddressList* parsed = internet_address_list_parse(nullptr, text.c_str());
  if (!parsed) return;
  internet_address_list_append(g_mime_message_get_addresses(message, type), parsed);
  // The parsed list is released once its addresses are appended to the message's list.
  g_object_unref(parsed);
}

}  // namespace

// Reads with the size limit, then parses; the path doubles as the name in error texts.
MailMessage MailMessage::load(const std::string& path) { return parse(readAll(path), path); }

MailMessage MailMessage::parse(std::string_view bytes, const std::string& name) {
  initGMime();
  // Checked before GMime sees the bytes, because GMime builds a message from almost any input.
  checkLooksLikeMessage(bytes, name);
  GRef<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(bytes.data(), bytes.size()));
  GRef<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
  GRef<GMimeMessage> message(g_mime_parser_construct_message(parser.get(), nullptr));
  if (!message.get()) throw MailMessageError(name + " is not a mail message: it has no header");

  MailMessage m;
  m.from_ = addresses(message.get(), GMIME_ADDRESS_TYPE_FROM);
  m.to_ = addresses(message.get(), GMIME_ADDRESS_TYPE_TO);
  m.cc_ = addresses(message.get(), GMIME_ADDRESS_TYPE_CC);
  m.subject_ = validUtf8(g_mime_message_get_subject(message.get()));
  Reader reader;
  GMimeObject* top = g_mime_message_get_mime_part(message.get());
  if (top) reader.walk(top, 0);
  // Only a single-part text message carries the writer's final line end; it is removed once,
  // "\r\n" or "\n", so "hi\n" loads as "hi".
  if (top && GMIME_IS_TEXT_PART(top)) {
    // A body that runs to the end of the file ends with the file's last
    // line end, which the writer adds; it is not the sender's text.
    std::string& text = reader.hasHtml ? reader.html : reader.plain;
    if (text.ends_with("\r\n")) text.resize(text.size() - 2);
    else if (text.ends_with("\n")) text.pop_back();
  }
  m.attachments_ = std::move(reader.attachments);
  // Any HTML part makes the message HTML; its plain body is the plain part if there is one, else
  // text derived from the HTML.
  if (reader.hasHtml) {
    m.format_ = BodyFormat::Html;
    m.html_ = std::move(reader.html);
    m.body_ = reader.hasPlain ? std::move(reader.plain) : textFromHtml(m.html_);
  } else {
    // format_ is not set on this path.
    m.body_ = std::move(reader.plain);
  }
  return m;
}

void MailMessage::setBody(std::string text) {
  body_ = std::move(text);
  // In HTML format the HTML body is rebuilt from the text, so earlier HTML markup is replaced.
  if (format_ == BodyFormat::Html) html_ = htmlFromText(body_);
}

void MailMessage::setHtmlBody(std::string html) {
  html_ = std::move(html);
  format_ = BodyFormat::Html;
  // Setting HTML always switches the format and rederives the plain text, keeping both
  // alternatives in step.
  body_ = textFromHtml(html_);
}

void MailMessage::setFormat(BodyFormat format) {
  if (format == BodyFormat::Html) {
    // HTML is built from the text only when coming from another format; a message already in HTML
    // keeps its HTML.
    if (format_ != BodyFormat::Html) html_ = htmlFromText(body_);
    format_ = BodyFormat::Html;
  } else {
    // Any format other than HTML drops the HTML body.
    html_.clear();
    format_ = format;
  }
}

void MailMessage::addAttachment(const std::string& nativePath) {
  std::string data;
  try {
    data = readAll(nativePath);
  } catch (const MailMessageError& e) {
    // Read errors are rethrown with "Cannot attach: " in front of the reason.
    throw MailMessageError(std::string("Cannot attach: ") + e.what());
  }
  const std::size_t slash = nativePath.find_last_of('/');
  // Only '/' splits here; the last component names the attachment and its extension picks the
  // type.
  std::string name = slash == std::string::npos ? nativePath : nativePath.substr(slash + 1);
  addAttachment({name, contentTypeForFile(name), std::move(data)});
}

void MailMessage::addAttachment(Attachment attachment) {
  attachments_.push_back(std::move(attachment));
}

void MailMessage::removeAttachment(std::size_t index) {
  // An index past the end is ignored.
  if (index < attachments_.size()) attachments_.erase(attachments_.begin() + static_cast<long>(index));
}

void MailMessage::renameAttachment(std::size_t index, const std::string& fileName) {
  const std::size_t slash = fileName.find_last_of("/\\");
  const std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
  // "C:\\docs\\a.pdf" becomes "a.pdf"; an empty, "." or ".." result, or an index past the end,
  // leaves the list unchanged.
  if (index < attachments_.size() && !name.empty() && name != "." && name != "..")
    attachments_[index].fileName = name;
}

std::string MailMessage::toBytes() const {
  initGMime();
  // The message is built afresh from the fields on every call.
  GRef<GMimeMessage> message(g_mime_message_new(TRUE));
  addAddresses(message.get(), GMIME_ADDRESS_TYPE_FROM, from_);
  addAddresses(message.get(), GMIME_ADDRESS_TYPE_TO, to_);
  addAddresses(message.get(), GMIME_ADDRESS_TYPE_CC, cc_);
  g_mime_message_set_subject(message.get(), subject_.c_str(), "utf-8");
  // The Date header is the local time of each call, so two saves of the same message differ there.
  GDateTime* now = g_date_time_new_now_local();
  g_mime_message_set_date(message.get(), now);
  g_date_time_unref(now);

  GMimeObject* body;
  if (format_ == BodyFormat::Html) {
    // HTML messages become multipart/alternative with the plain text first, then the HTML.
    GMimeMultipart* alternative = g_mime_multipart_new_with_subtype("alternative");
    GRef<GMimeObject> plain(textPart("plain", body_));
    GRef<GMimeObject> html(textPart("html", html_));
    // The multipart keeps its own reference to each part; the GRefs release the local ones.
    g_mime_multipart_add(alternative, plain.get());
    g_mime_multipart_add(alternative, html.get());
    body = GMIME_OBJECT(alternative);
  } else if (attachments_.empty()) {
    // The body runs to the end of the file, whose last line end the reader
    // takes as the file's, not the text's: write one after the text always.
    body = textPart("plain", body_ + "\n");
  } else {
    body = textPart("plain", body_);
  }
  if (attachments_.empty()) {
    g_mime_message_set_mime_part(message.get(), body);
  } else {
    // With attachments, the body comes first in multipart/mixed, then each attachment in list
    // order.
    GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
    g_mime_multipart_add(mixed, body);
    for (const Attachment& a : attachments_) {
      GRef<GMimeObject> part(attachmentPart(a));
      g_mime_multipart_add(mixed, part.get());
    }
    g_mime_message_set_mime_part(message.get(), GMIME_OBJECT(mixed));
    // The message now holds the multipart, so the local reference is released; the same holds for
    // body below.
    g_object_unref(mixed);
  }
  g_object_unref(body);
  return objectBytes(GMIME_OBJECT(message.get()));
}

void MailMessage::save(const std::string& path) const {
  const std::string bytes = toBytes();
  const std::size_t slash = path.find_last_of('/');
  const std::string folder = slash == std::string::npos ? "." : path.substr(0, slash + 1);
  // The temporary file sits in the target's folder so rename replaces the target in one step:
  // "/d/m.eml" gives "/d/.mailhost-XXXXXX", "m.eml" gives "./.mailhost-XXXXXX".
  std::string temp = (slash == std::string::npos ? std::string("./") : folder) + ".mailhost-XXXXXX";
  const int fd = mkstemp(temp.data());
  if (fd < 0) throw MailMessageError("Cannot save " + path + ": " + strerror(errno));
  struct stat st;
  // An existing regular file passes its permission bits to the replacement; otherwise mkstemp's
  // mode stays.
  if (stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode)) fchmod(fd, st.st_mode & 07777);
  std::size_t done = 0;
  int error = 0;
  // Loops over short writes until every byte is written or a write fails.
  while (done < bytes.size()) {
    const ssize_t n =
        plat::retryOnInterrupt([&] { return write(fd, bytes.data() + done, bytes.size() - done); });
    if (n < 0) {
      error = errno;
      break;
    }
    done += static_cast<std::size_t>(n);
  }
  // fsync runs before rename, so the data is on disk before the new file takes the name.
  if (!error && fsync(fd) != 0) error = errno;
  close(fd);
  // The old file is replaced only after a complete write; on any error the temporary file is
  // unlinked and the old file stays as it was.
  if (!error && rename(temp.c_str(), path.c_str()) != 0) error = errno;
  if (error) {
    unlink(temp.c_str());
    throw MailMessageError("Cannot save " + path + ": " + strerror(error));
  }
}

std::string contentTypeForFile(const std::string& fileName) {
  static const struct { const char* ext; const char* type; } kTypes[] = {
      {".txt", "text/plain"},      {".html", "text/html"},       {".htm", "text/html"},
      {".pdf", "application/pdf"}, {".png", "image/png"},        {".jpg", "image/jpeg"},
      {".jpeg", "image/jpeg"},     {".gif", "image/gif"},        {".zip", "application/zip"},
      {".eml", "message/rfc822"},  {".doc", "application/msword"}};
  // The extension runs from the last dot and is lowercased: "Report.PDF" gives application/pdf,
  // "a.tar.gz" looks up ".gz", and unlisted or missing extensions give application/octet-stream.
  const std::size_t dot = fileName.find_last_of('.');
  if (dot != std::string::npos) {
    std::string ext = fileName.substr(dot);
    for (char& c : ext) c = static_cast<char>(g_ascii_tolower(c));
    for (const auto& t : kTypes) {
      if (ext == t.ext) return t.type;
    }
  }
  return "application/octet-stream";
}

}  // namespace mailhost
