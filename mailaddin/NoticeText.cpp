// The notice texts (see NoticeText.h).
#include "mailaddin/NoticeText.h"

#include <unistd.h>

#include <cctype>

#include "platform/PlatformPath.h"
#include "platform/RegularFile.h"

namespace hxlolpi {
namespace {

// The notice is capped at 64 KiB.
constexpr std::size_t kMaxNotice = 64 * 1024;

// The file's lines joined with "\n"; nothing when it is missing or no
// regular file (a FIFO never blocks the click).
bool readLines(const std::string& path, std::string* text) {
  std::string reason;
  // Non-regular files such as FIFOs are refused at open; the reason text is not used.
  const int fd = plat::openRegularFile(plat::nativePath(path), &reason);
  if (fd < 0) return false;
  std::string data;
  char buffer[4096];
  ssize_t n;
  // Reading stops once the data reaches the cap. The last read can overshoot by up to 4095 bytes,
  // which the next line trims.
  while (data.size() < kMaxNotice && (n = read(fd, buffer, sizeof buffer)) > 0)
    data.append(buffer, static_cast<std::size_t>(n));
  close(fd);
  if (data.size() > kMaxNotice) data.resize(kMaxNotice);
  std::string out;
  // CRLF pairs and lone CRs both become LF: "a\r\nb\rc" gives "a\nb\nc".
  for (std::size_t i = 0; i < data.size(); ++i) {
    if (data[i] == '\r') {
      if (i + 1 < data.size() && data[i + 1] == '\n') ++i;
      out += '\n';
    } else {
      out += data[i];
    }
  }
  while (!out.empty() && out.back() == '\n') out.pop_back();
  *text = out;
  return true;
}

}  // namespace

std::string noticeFolder() {
  // The drive letter comes from systemDrive(); with the tests' drive mapping it is 'c', giving
  // "c:\Program Files\...".
  return std::string(1, plat::systemDrive()) + ":\\Program Files\\Corvane\\Packager\\";
}

std::string noticeText(bool html) {
  std::string text;
  // An existing file wins even when it is empty; an empty notice then never counts as carried,
  // because carriesNotice needs a non-empty first line.
  if (readLines(noticeFolder() + (html ? "QlxHtml.txt" : "QlxText.txt"), &text)) return text;
  if (html) {
    return std::string("<p>This message carries secured content in a Corvane package (.qlx).<br>\n"
                       "Open the attached package with Corvane Receiver, available free from "
                       "<a href=\"") + kReceiverAddress + "\">" + kReceiverAddress + "</a>.</p>";
  }
  return std::string("This message carries secured content in a Corvane package (.qlx).\n"
                     "Open the attached package with Corvane Receiver, available free from ") +
         kReceiverAddress + ".";
}

std::string withNotice(const std::string& body, const std::string& notice) {
  return notice + "\n\n" + body;
}

std::string withHtmlNotice(const std::string& html, const std::string& notice) {
  std::string lower(html);
  // Case-insensitive search on a lower-cased copy; tolower maps byte for byte, so positions match
  // the original.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  std::size_t at = 0;
  for (std::size_t pos = lower.find("<body"); pos != std::string::npos; pos = lower.find("<body", pos + 1)) {
    // Only "<body" followed by '>' or whitespace counts: "<bodyguard>" is passed over (next is
    // 'g'), while "<BODY class=x>" matches.
    const char next = pos + 5 < lower.size() ? lower[pos + 5] : '\0';
    if (next == '>' || std::isspace(static_cast<unsigned char>(next))) {
      const std::size_t end = lower.find('>', pos);
      // at lands just after the tag's '>'; with no body tag, or no '>' after it, at stays 0 and
      // the notice goes in front of the whole text.
      if (end != std::string::npos) at = end + 1;
      break;
    }
  }
  return html.substr(0, at) + notice + "<br><br>\n" + html.substr(at);
}

}  // namespace hxlolpi
