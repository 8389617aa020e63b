// TextEscape: escaping of package texts for terminals and JSON.
#include "tools/packreader/TextEscape.h"

#include <cstdint>
#include <cstdio>

namespace textesc {
namespace {

// Length of the valid UTF-8 sequence of two or more bytes at |i|, or 0;
// |codePoint| gets its value.
size_t utf8Sequence(const std::string& text, size_t i, uint32_t* codePoint) {
  const auto byte = [&](size_t k) { return static_cast<uint8_t>(text[k]); };
  const uint8_t lead = byte(i);
  size_t length;
  uint32_t cp;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
    cp = lead & 0x1F;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    cp = lead & 0x0F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    cp = lead & 0x07;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  for (size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
    cp = cp << 6 | (byte(i + k) & 0x3F);
  }
  const bool overlong = (length == 3 && cp < 0x800) || (length == 4 && cp < 0x10000);
  if (overlong || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) || cp < 0x80) return 0;
  *codePoint = cp;
  return length;
}

// The same for a sequence whose code point is printable (not C1).
size_t printableUtf8Sequence(const std::string& text, size_t i) {
  uint32_t cp = 0;
  const size_t length = utf8Sequence(text, i, &cp);
  return length > 0 && cp >= 0xA0 ? length : 0;
}

void appendHex(std::string& out, const char* format, unsigned value) {
  char buffer[8];
  std::snprintf(buffer, sizeof buffer, format, value);
  out += buffer;
}

}  // namespace

std::string forDisplay(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (const size_t n = c >= 0x80 ? printableUtf8Sequence(text, i) : 0; n > 0) {
      out.append(text, i, n);
      i += n;
    } else {
      appendHex(out, "\\x%02x", c);
      ++i;
    }
  }
  return out;
}

std::string excerpt(const std::string& text, size_t limit) {
  if (text.size() <= limit) return forDisplay(text);
  return forDisplay(text.substr(0, limit)) + "...";
}

std::string quoted(const std::string& text, size_t limit) {
  std::string out(1, '\'');
  out += excerpt(text, limit);
  out += '\'';
  return out;
}

std::string jsonString(const std::string& text) {
  std::string out = "\"";
  for (size_t i = 0; i < text.size();) {
    const uint8_t c = static_cast<uint8_t>(text[i]);
    uint32_t cp = 0;
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
      ++i;
    } else if (c >= 0x20 && c < 0x7F) {
      out += static_cast<char>(c);
      ++i;
    } else if (c < 0x80) {
      appendHex(out, "\\u%04x", c);
      ++i;
    } else if (const size_t n = utf8Sequence(text, i, &cp); n > 0) {
      if (cp < 0xA0) {
        appendHex(out, "\\u%04x", cp);  // a C1 control character
      } else {
        out.append(text, i, n);
      }
      i += n;
    } else {
      appendHex(out, "\\udc%02x", c);  // a byte that is not UTF-8
      ++i;
    }
  }
  out += '"';
  return out;
}

}  // namespace textesc
