// The kinds of value a Variant holds, with the platform's type numbers.
#pragma once

#include <cstdint>

#include "platform/automation/Export.h"

namespace automation {

// The kinds, with the platform's type numbers.
enum class VarType : std::uint16_t {
  Empty = 0,
  Null = 1,
  I2 = 2,
  I4 = 3,
  R8 = 5,
  Date = 7,
  String = 8,
  Object = 9,
  Error = 10,
  Bool = 11,
  Variant = 12,    // any kind (in type descriptions)
  Bytes = 0x2011,  // array of bytes
  ByRef = 0x400C,  // reference to a Variant
};

AUTOMATION_API const char* varTypeName(VarType type);

}  // namespace automation
