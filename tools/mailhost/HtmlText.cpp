// Plain text from HTML and back (see HtmlText.h).
#include "tools/mailhost/HtmlText.h"

#include <cctype>
#include <cstdlib>

namespace mailhost {
namespace {

// Lowercases byte by byte through unsigned char, since a negative char passed to std::tolower is
// undefined behaviour; tag names then compare without regard to case.
std::string lower(std::string_view s) {
  std::string out(s);
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

void appendUtf8(std::string& out, unsigned long cp) {
  // Code points 0, above U+10FFFF or in the surrogate range have no UTF-8 form as text and become
  // U+FFFD; "&#0;" and "&#xD800;" both yield it.
  if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
  if (cp < 0x80) {
    out += static_cast<char>(cp);
  } else if (cp < 0x800) {
    out += static_cast<char>(0xC0 | (cp >> 6));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    out += static_cast<char>(0xE0 | (cp >> 12));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (cp >> 18));
    out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (cp & 0x3F));
  }
}

// Decodes the character reference at |html|[i] ('&'); answers how many bytes
// it took (0 when it is none).
std::size_t decodeReference(std::string_view html, std::size_t i, std::string& out) {
  const std::size_t semi = html.find(';', i);
  // With no ';', or one more than 10 bytes on, there is no reference and the '&' stays as text;
  // "&amp;" has semi - i = 4 and so consumes 5 bytes.
  if (semi == std::string_view::npos || semi - i > 10) return 0;
  const std::string name(html.substr(i + 1, semi - i - 1));
  // Numeric references: "&#65;" is decimal and "&#x41;" hex, both giving 'A'; "&#;" or "&#x;" has
  // no digits and is refused.
  if (name.size() > 1 && name[0] == '#') {
    const bool hex = name[1] == 'x' || name[1] == 'X';
    const std::string digits = name.substr(hex ? 2 : 1);
    if (digits.empty()) return 0;
    char* end = nullptr;
    const unsigned long cp = std::strtoul(digits.c_str(), &end, hex ? 16 : 10);
    // strtoul must consume every byte of the digits: "&#12ab;" stops at 'a' and is refused as a
    // whole.
    if (*end != '\0') return 0;
    appendUtf8(out, cp);
    return semi - i + 1;
  }
  static const struct { const char* name; const char* text; } kNamed[] = {
      {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}, {"nbsp", " "}};
  // Names match exactly, so case matters: "&AMP;" is not decoded and stays literal.
  for (const auto& n : kNamed) {
    if (name == n.name) {
      out += n.text;
      return semi - i + 1;
    }
  }
  return 0;
}

bool breaksLine(const std::string& tag) {
  static const char* kTags[] = {"br", "p", "/p", "div", "/div", "li", "tr", "h1", "h2", "h3",
                                "h4", "h5", "h6", "/h1", "/h2", "/h3", "/h4", "/h5", "/h6",
                                "blockquote", "/blockquote", "hr", "pre", "/pre"};
  for (const char* t : kTags) {
    if (tag == t) return true;
  }
  return false;
}

}  // namespace

std::string textFromHtml(std::string_view html) {
  std::string out;
  bool pendingBlank = false;
  std::size_t i = 0;
  auto newline = [&] {
    while (!out.empty() && out.back() == ' ') out.pop_back();
    out += '\n';
    pendingBlank = false;
  };
  while (i < html.size()) {
    const char c = html[i];
    if (c == '<') {
      if (html.substr(i, 4) == "<!--") {
        const std::size_t end = html.find("-->", i + 4);
        i = end == std::string_view::npos ? html.size() : end + 3;
        continue;
      }
      const std::size_t end = html.find('>', i);
      // An unclosed '<' ends the conversion; everything from it on is dropped.
      if (end == std::string_view::npos) break;
      std::string tag = lower(html.substr(i + 1, end - i - 1));
      // The search starts after a leading '/' so "/div" keeps its slash, while "br/" and "p
      // class=x" are cut to "br" and "p".
      const std::size_t cut = tag.find_first_of(" \t\r\n/", tag.size() > 1 && tag[0] == '/' ? 1 : 0);
      if (cut != std::string::npos) tag.resize(cut);
      i = end + 1;
      if (tag == "script" || tag == "style" || tag == "head" || tag == "title") {
        // The skipped contents run up to the matching close tag, found without regard to case;
        // that close tag is then read as an ordinary tag on the next pass. Without one, the rest
        // of the input is dropped.
        const std::size_t close = lower(html.substr(i)).find("</" + tag);
        i = close == std::string::npos ? html.size() : i + close;
        continue;
      }
      // Any other tag produces nothing, so the text around it joins with no blank added.
      if (breaksLine(tag)) newline();
      continue;
    }
    if (c == '&') {
      std::string decoded;
      if (const std::size_t n = decodeReference(html, i, decoded)) {
        // Whitespace is only written lazily, before the next visible character and never at a line
        // start, so runs fold into one space and blanks before a break vanish.
        if (pendingBlank && !out.empty() && out.back() != '\n') out += ' ';
        pendingBlank = false;
        out += decoded;
        i += n;
        continue;
      }
    }
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n') {
      pendingBlank = true;
    } else {
      if (pendingBlank && !out.empty() && out.back() != '\n') out += ' ';
      pendingBlank = false;
      out += c;
    }
    ++i;
  }
  while (!out.empty() && (out.back() == '\n' || out.back() == ' ')) out.pop_back();
  // Leading and trailing breaks and spaces are dropped; input that is all markup or whitespace
  // gives "".
  std::size_t start = out.find_first_not_of("\n ");
  return start == std::string::npos ? std::string() : out.substr(start);
}

std::string escapeHtml(std::string_view text) {
  std::string out;
  for (char c : text) {
    switch (c) {
      // Only these four characters are escaped; apostrophes pass through unchanged.
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default: out += c;
    }
  }
  return out;
}

std::string htmlFromText(std::string_view text) {
  std::string body;
  for (std::size_t i = 0; i < text.size(); ++i) {
    // A "\r\n" pair gives one break: the '\r' is skipped and the '\n' adds it, while a lone '\r'
    // breaks too. "a\r\nb" becomes "<html><body>a<br>\nb</body></html>".
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    if (text[i] == '\n' || text[i] == '\r') {
      body += "<br>\n";
    } else {
      body += escapeHtml(text.substr(i, 1));
    }
  }
  return "<html><body>" + body + "</body></html>";
}

}  // namespace mailhost
