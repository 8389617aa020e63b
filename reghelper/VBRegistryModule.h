// The registry routines that HxlRegHelper's setters and getters share: one
// value written by the kind of a Variant, one value read into a Variant by
// the kind it was stored with.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/automation/Variant.h"
#include "platform/registry/RegistryTypes.h"

namespace hxl {

// Writes |value| as |valueName| of |keyName| under |root|: 16- and 32-bit
// integers as a 4-byte REG_DWORD, text as REG_SZ, a byte array as
// REG_BINARY. The key must exist (it is opened, never created). Answers the
// registry's result code; any other kind of value raises error 1001
// "Unsupported value type".
plat::LONG setRegistryValue(plat::HKEY root, const std::string& keyName,
                            const std::string& valueName, const automation::Variant& value);

// Reads |valueName| of |keyName| under |root|: a 1024-byte buffer first,
// and a second query with the size the registry reports when that is too
// small. Empty when there is no such key or value, or its kind has no
// value here (see valueFromData).
automation::Variant queryRegistryValue(plat::HKEY root, const std::string& keyName,
                                       const std::string& valueName);

// The value of stored data: REG_SZ and REG_EXPAND_SZ give the text (up to
// its terminator, not expanded); REG_MULTI_SZ gives one text of the raw
// characters less the final two terminators; REG_DWORD of 4 bytes a 32-bit
// integer; REG_BINARY a byte array. Empty for every other kind and size.
automation::Variant valueFromData(plat::DWORD type, const std::uint8_t* data, std::size_t size);

}  // namespace hxl
