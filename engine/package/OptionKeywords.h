// The keywords of the option string: their names, the kind of value each
// takes and the CSealEngine setter it feeds, in the order setOptions applies
// them.
#pragma once

#include <cstddef>

#include "engine/foundation/SString.h"
#include "engine/package/CSealEngine.h"

namespace optionstring {

enum class Kind { kText, kFlag, kCount, kCheckedCount };

struct Keyword {
  const char* name;
  Kind kind;
  void (CSealEngine::*text)(const char*);
  void (CSealEngine::*number)(int);
};

// The keywords in processing order.
constexpr size_t kKeywordCount = 34;
extern const Keyword kKeywords[kKeywordCount];

// The keyword named |key| without regard to case ("A".."Z" folded), or null.
const Keyword* findKeyword(const SString& key);

// A flag value: 1 when it starts with "t", "T", "1", "y" or "Y", else 0.
bool flagValue(const SString& value);

}  // namespace optionstring
