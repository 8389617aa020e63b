// Fuzz target: the decoding of registry value data (strings, multi-strings,
// numbers, environment expansion) over arbitrary bytes. The first byte picks
// the value kind; the rest is the data. What decodes must encode and decode
// to the same again.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/registry/RegistryValue.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const plat::DWORD type = data[0] % 12;
  const std::uint8_t* bytes = data + 1;
  const std::size_t length = size - 1;

  const std::string text = plat::decodeRegString(bytes, length);
  check(text.size() <= length && text.find('\0') == std::string::npos);
  const plat::RegBytes encoded = plat::encodeRegString(text);
  check(plat::decodeRegString(encoded.data(), encoded.size()) == text);

  const std::vector<std::string> texts = plat::decodeRegMultiString(bytes, length);
  for (const std::string& t : texts) check(!t.empty() && t.find('\0') == std::string::npos);
  const plat::RegBytes list = plat::encodeRegMultiString(texts);
  check(plat::decodeRegMultiString(list.data(), list.size()) == texts);

  if (std::optional<plat::DWORD> n = plat::decodeRegDword(type, bytes, length)) {
    check(length == 4 && (type == plat::REG_DWORD || type == plat::REG_DWORD_BIG_ENDIAN));
    if (type == plat::REG_DWORD) check(plat::encodeRegDword(*n) == plat::RegBytes(bytes, bytes + 4));
  }
  if (std::optional<std::uint64_t> q = plat::decodeRegQword(type, bytes, length)) {
    check(plat::encodeRegQword(*q) == plat::RegBytes(bytes, bytes + length));
  }

  plat::expandEnvironmentStrings(std::string(reinterpret_cast<const char*>(bytes), length));
  return 0;
}
