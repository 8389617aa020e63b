// The rules validation applies to the pending access-ID and Ravelin records.
//
// The access-ID rule checks the lengths of the texts and reads the two
// dates, rewriting each readable, valid date in the canonical form
// "m/d/yyyy h:m:s" that the package writer expects.  A missing record
// passes.  The rules answer false with a reason text; they never throw.
#pragma once

#include "engine/foundation/SString.h"

struct CAccessIdData;
struct CRavelinData;

bool checkAccessIdData(CAccessIdData* record, SString& reason);
bool checkRavelinData(CRavelinData* record, SString& reason);
