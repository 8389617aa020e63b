// Fuzz target of the mail host's message reader: any bytes are read as a
// message or refused with MailMessageError; what is read is written again
// and must read back as a message of the same body format with the same
// attachments (nested messages, which the writer re-serialises, aside).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "tools/mailhost/MailMessage.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  mailhost::MailMessage m;
  try {
    m = mailhost::MailMessage::parse(bytes, "fuzz.eml");
  } catch (const mailhost::MailMessageError&) {
    return 0;
  }
  const std::string written = m.toBytes();
  const mailhost::MailMessage again = mailhost::MailMessage::parse(written, "written.eml");
  if (again.format() != m.format()) std::abort();
  for (const auto& a : m.attachments()) {
    if (a.contentType == "message/rfc822") return 0;
  }
  if (again.attachments().size() != m.attachments().size()) std::abort();
  for (std::size_t i = 0; i < m.attachments().size(); ++i) {
    if (again.attachments()[i].data != m.attachments()[i].data) std::abort();
  }
  return 0;
}
