/*
 * Converts registry value data between its stored bytes and text or numbers. String data carry one
 * terminating NUL, and multi-string data carry a NUL after each text plus one more at the end.
 * Numbers are written little-endian at a fixed width; DWORD data can also be read big-endian. Each
 * decoder accepts a null pointer and any size, answering an empty result or nothing.
 * expandEnvironmentStrings fills %NAME% pairs from the process environment through getenv.
 */
#include "platform/registry/RegistryValue.h"

#include <stdlib.h>

namespace plat {

RegBytes encodeRegString(std::string_view text) {
  RegBytes out(text.begin(), text.end());
  out.push_back(0);
  return out;
}

std::string decodeRegString(const std::uint8_t* data, std::size_t size) {
  if (!data) return {};
  // Stops at the first NUL, or at size when there is none; any bytes after a NUL are dropped.
  std::size_t n = 0;
  while (n < size && data[n] != 0) ++n;
  return std::string(reinterpret_cast<const char*>(data), n);
}

RegBytes encodeRegMultiString(const std::vector<std::string>& texts) {
  RegBytes out;
  for (const std::string& t : texts) {
    out.insert(out.end(), t.begin(), t.end());
    out.push_back(0);
  }
  out.push_back(0);
  return out;
}

std::vector<std::string> decodeRegMultiString(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> texts;
  std::size_t at = 0;
  while (data && at < size) {
    std::size_t end = at;
    while (end < size && data[end] != 0) ++end;
    // An empty text ends the list, so "a\0\0b" gives only a, and data that start with a NUL give
    // no texts at all.
    if (end == at) break;  // the empty text that ends the list
    texts.emplace_back(reinterpret_cast<const char*>(data + at), end - at);
    // A last text without its NUL leaves end == size, so at passes size and the loop stops.
    at = end + 1;
  }
  return texts;
}

RegBytes encodeRegDword(DWORD value) {
  return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
          static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::optional<DWORD> decodeRegDword(DWORD type, const std::uint8_t* data, std::size_t size) {
  // The size must be exactly 4; longer data are refused, not cut.
  if (!data || size != 4) return std::nullopt;
  if (type == REG_DWORD) {
    return static_cast<DWORD>(data[0]) | static_cast<DWORD>(data[1]) << 8 |
           static_cast<DWORD>(data[2]) << 16 | static_cast<DWORD>(data[3]) << 24;
  }
  if (type == REG_DWORD_BIG_ENDIAN) {
    return static_cast<DWORD>(data[3]) | static_cast<DWORD>(data[2]) << 8 |
           static_cast<DWORD>(data[1]) << 16 | static_cast<DWORD>(data[0]) << 24;
  }
  return std::nullopt;
}

RegBytes encodeRegQword(std::uint64_t value) {
  RegBytes out(8);
  for (int i = 0; i < 8; ++i) out[i] = static_cast<std::uint8_t>(value >> (8 * i));
  return out;
}

std::optional<std::uint64_t> decodeRegQword(DWORD type, const std::uint8_t* data, std::size_t size) {
  if (!data || size != 8 || type != REG_QWORD) return std::nullopt;
  std::uint64_t value = 0;
  // Reads from data[7] down, so data[0] ends up as the lowest byte.
  for (int i = 7; i >= 0; --i) value = value << 8 | data[i];
  return value;
}

std::string expandEnvironmentStrings(std::string_view text) {
  std::string out;
  std::size_t at = 0;
  while (at < text.size()) {
    std::size_t open = text.find('%', at);
    if (open == std::string_view::npos) break;
    std::size_t close = text.find('%', open + 1);
    if (close == std::string_view::npos) break;
    out.append(text.substr(at, open - at));
    std::string name(text.substr(open + 1, close - open - 1));
    // An empty name ("%%") is never looked up, so it always counts as not a variable.
    const char* value = name.empty() ? nullptr : getenv(name.c_str());
    if (value) {
      out.append(value);
      at = close + 1;
    } else {
      // Not a variable: keep the first % and look again from the second.
      out.append(text.substr(open, close - open));
      // Keeping the second % lets it open the next name: in "100% sure, %V%" the name " sure, " is
      // not set, so "% sure, " is kept and the scan restarts at the % before V.
      at = close;
    }
  }
  // Adds what follows the last replaced pair, including an unmatched %.
  out.append(text.substr(at));
  return out;
}

}  // namespace plat
