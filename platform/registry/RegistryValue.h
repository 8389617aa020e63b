// Encoding and decoding of registry value data: the bytes that the registry
// calls store for strings, multi-strings and numbers. Plain functions over
// bytes, safe for any input.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/registry/RegistryTypes.h"

namespace plat {

using RegBytes = std::vector<std::uint8_t>;

// REG_SZ / REG_EXPAND_SZ data: the text and one terminating NUL.
RegBytes encodeRegString(std::string_view text);
// The text of string data: up to the first NUL, or all bytes when none.
std::string decodeRegString(const std::uint8_t* data, std::size_t size);

// REG_MULTI_SZ data: each text with its NUL, and one more NUL at the end.
RegBytes encodeRegMultiString(const std::vector<std::string>& texts);
// The texts of multi-string data, up to the empty text that ends the list
// (or the end of the data; a last text without its NUL still counts).
std::vector<std::string> decodeRegMultiString(const std::uint8_t* data, std::size_t size);

// REG_DWORD data (4 bytes, little-endian).
RegBytes encodeRegDword(DWORD value);
// A 32-bit number from REG_DWORD or REG_DWORD_BIG_ENDIAN data of 4 bytes;
// nothing for other kinds or sizes.
std::optional<DWORD> decodeRegDword(DWORD type, const std::uint8_t* data, std::size_t size);
// REG_QWORD data (8 bytes, little-endian).
RegBytes encodeRegQword(std::uint64_t value);
std::optional<std::uint64_t> decodeRegQword(DWORD type, const std::uint8_t* data, std::size_t size);

// Replaces each %NAME% by the environment variable NAME; a name that is not
// set, and a lone %, stay as they are (as REG_EXPAND_SZ data are expanded).
std::string expandEnvironmentStrings(std::string_view text);

}  // namespace plat
