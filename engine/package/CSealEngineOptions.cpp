// CSealEngine::setOptions: many settings at once from one option string.
//
// The keywords are applied in a fixed order, each at most once (the first
// pair of a repeated key wins).  An empty value leaves the setting alone, so
// no text setting can be cleared through the option string.  Exceptions of
// the parser and of the setters are not caught: a bad escape changes
// nothing, a setter failure leaves the keywords before it applied.

#include "engine/package/CSealEngine.h"
#include "engine/package/OptionKeywords.h"
#include "engine/package/URLString.h"

using optionstring::Kind;

void CSealEngine::setOptions(const char* options) {
  const URLString parsed(SString(options != nullptr ? options : ""));
  for (const optionstring::Keyword& keyword : optionstring::kKeywords) {
    const SString value = parsed.getValue(keyword.name, false);
    if (value.IsEmpty()) continue;
    switch (keyword.kind) {
      case Kind::kText:
        (this->*keyword.text)(value.GetData());
        break;
      case Kind::kFlag:
        (this->*keyword.number)(optionstring::flagValue(value) ? 1 : 0);
        break;
      case Kind::kCount:
        // Not numeric: the setter still gets 0.
        (this->*keyword.number)(value.IsNumber(false) ? value.GetInt(10) : 0);
        break;
      case Kind::kCheckedCount:
        if (value.IsNumber(false)) (this->*keyword.number)(value.GetInt(10));
        break;
    }
  }
}
