// Fuzz target: the variant conversions. The first byte picks how the rest
// becomes a Variant - as a text, or as the raw bits of a 16- or 32-bit
// integer, a double or a date (NaN, infinities and out-of-range values
// included) - and every conversion and type change is applied to it. A
// conversion either succeeds or throws AutomationError; texts that parse
// must format and parse again.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "platform/automation/AutomationError.h"
#include "platform/automation/Variant.h"
#include "platform/automation/VariantConvert.h"

using automation::AutomationError;
using automation::Date;
using automation::Variant;
using automation::VarType;

namespace {

template <class T>
T bitsOf(const std::uint8_t* data, std::size_t size) {
  T value{};
  std::memcpy(&value, data, size < sizeof value ? size : sizeof value);
  return value;
}

Variant variantOf(std::uint8_t kind, const std::uint8_t* data, std::size_t size) {
  switch (kind % 8) {
    case 0: return Variant(bitsOf<std::int16_t>(data, size));
    case 1: return Variant(bitsOf<std::int32_t>(data, size));
    case 2: return Variant(bitsOf<double>(data, size));
    case 3: return Variant(Date(bitsOf<double>(data, size)));
    case 4: return Variant(size > 0 && (data[0] & 1));
    case 5: return Variant(automation::Bytes(data, data + size));
    default: return Variant(std::string(reinterpret_cast<const char*>(data), size));
  }
}

template <class Fn>
void attempt(Fn fn) {
  try {
    fn();
  } catch (const AutomationError&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const Variant v = variantOf(data[0], data + 1, size - 1);

  attempt([&] { v.toBool(); });
  attempt([&] { v.toInt16(); });
  attempt([&] { v.toInt32(); });
  attempt([&] { v.toDouble(); });
  attempt([&] { v.toDate(); });
  attempt([&] { v.toString(); });
  attempt([&] { v.toNullableString(); });
  attempt([&] { v.toBytes(); });
  attempt([&] { v.toObject(); });
  for (VarType type : {VarType::Empty, VarType::Null, VarType::I2, VarType::I4, VarType::R8,
                       VarType::Date, VarType::String, VarType::Bool, VarType::Bytes,
                       VarType::Object, VarType::Error, VarType::Variant}) {
    attempt([&] { v.changeType(type); });
  }
  v.describe();

  const std::string_view text(reinterpret_cast<const char*>(data + 1), size - 1);
  if (std::optional<double> n = automation::parseNumber(text)) {
    const std::string formatted = automation::formatNumber(*n);
    if (!automation::parseNumber(formatted)) std::abort();
  }
  automation::parseBoolean(text);
  if (std::optional<Date> d = automation::parseDate(text)) {
    const std::string formatted = automation::formatDate(*d);
    if (d->inRange() && !automation::parseDate(formatted)) std::abort();
  }
  return 0;
}
