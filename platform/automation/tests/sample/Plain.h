// The sample component's second class, CorvaneSample.Plain: no versioned
// ProgID, no events, not aggregatable, threading model Both.
#pragma once

#include <string>

#include "platform/automation/Automation.h"

namespace sample {

using namespace automation;

class Plain : public TypedObject<Plain> {
 public:
  static const MemberTable<Plain>& members();
  std::string text;
};

}  // namespace sample
