// A 128-bit class, interface or type-library identifier, written the way the
// platform writes it in the registry: braced, uppercase,
// "{CF509497-C116-430B-B9B5-EFFC67F84469}".
//
// A string literal converts at compile time (a malformed literal does not
// compile):   constexpr Guid kClsid = "{CF509497-C116-430B-B9B5-EFFC67F84469}";
// Texts met at run time go through Guid::parse.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/automation/Export.h"

namespace automation {

struct AUTOMATION_API Guid {
  std::uint32_t data1 = 0;
  std::uint16_t data2 = 0;
  std::uint16_t data3 = 0;
  std::array<std::uint8_t, 8> data4{};

  constexpr Guid() = default;
  template <std::size_t N>
    requires(N == 37 || N == 39)
  consteval Guid(const char (&literal)[N]) {  // NOLINT: implicit on purpose
    std::optional<Guid> g = parse(std::string_view(literal, N - 1));
    if (!g) throw "malformed GUID literal";
    *this = *g;
  }

  // Accepts the 8-4-4-4-12 hexadecimal form, braced or not, in any case.
  static constexpr std::optional<Guid> parse(std::string_view text);
  // A new random (version 4) identifier from the kernel's random source.
  static Guid create();

  // "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}"
  std::string toString() const;
  constexpr bool isNull() const { return *this == Guid(); }

  friend constexpr bool operator==(const Guid&, const Guid&) = default;
  friend constexpr auto operator<=>(const Guid&, const Guid&) = default;
};

constexpr std::optional<Guid> Guid::parse(std::string_view text) {
  if (text.size() == 38) {
    if (text.front() != '{' || text.back() != '}') return std::nullopt;
    text = text.substr(1, 36);
  }
  if (text.size() != 36) return std::nullopt;
  auto hex = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  std::uint8_t bytes[16] = {};
  int n = 0;
  for (std::size_t i = 0; i < 36; ++i) {
    if (i == 8 || i == 13 || i == 18 || i == 23) {
      if (text[i] != '-') return std::nullopt;
      continue;
    }
    int hi = hex(text[i]), lo = hex(text[i + 1]);
    if (hi < 0 || lo < 0) return std::nullopt;
    bytes[n++] = static_cast<std::uint8_t>(hi << 4 | lo);
    ++i;
  }
  Guid g;
  g.data1 = static_cast<std::uint32_t>(bytes[0]) << 24 | static_cast<std::uint32_t>(bytes[1]) << 16 |
            static_cast<std::uint32_t>(bytes[2]) << 8 | bytes[3];
  g.data2 = static_cast<std::uint16_t>(bytes[4] << 8 | bytes[5]);
  g.data3 = static_cast<std::uint16_t>(bytes[6] << 8 | bytes[7]);
  for (int i = 0; i < 8; ++i) g.data4[i] = bytes[8 + i];
  return g;
}

inline constexpr Guid IID_IUnknown = "{00000000-0000-0000-C000-000000000046}";
inline constexpr Guid IID_IClassFactory = "{00000001-0000-0000-C000-000000000046}";
inline constexpr Guid IID_IDispatch = "{00020400-0000-0000-C000-000000000046}";

}  // namespace automation

template <>
struct std::hash<automation::Guid> {
  std::size_t operator()(const automation::Guid& g) const noexcept {
    std::size_t h = g.data1 ^ (static_cast<std::size_t>(g.data2) << 32) ^
                    (static_cast<std::size_t>(g.data3) << 48);
    for (std::uint8_t b : g.data4) h = h * 131 + b;
    return h;
  }
};
