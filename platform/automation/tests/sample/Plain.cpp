/*
 * Builds Plain's member table: a single field, Text, with dispatch id 1, in the same type library
 * as Counter and with no events.
 */
#include "Plain.h"

#include "Counter.h"

namespace sample {

const MemberTable<Plain>& Plain::members() {
  static const MemberTable<Plain> table =
      MemberTable<Plain>(kSampleLib, "_Plain", "{6C0C7D2E-3F5B-4B8E-9D3A-2B51E1A0C004}")
          .field("Text", 1, &Plain::text);
  return table;
}

}  // namespace sample
