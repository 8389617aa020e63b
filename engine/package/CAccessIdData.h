// The pending per-package records: the access-ID grant and the Ravelin
// (disc-distribution receiver) switches.  Both exist only after the first
// setter call that concerns them and are owned by the settings record.
#pragma once

#include "engine/foundation/SString.h"

struct CAccessIdData {
  SString passPhrase;
  SString activateDate;
  SString shredDate;
  int readFor = -1;
  unsigned char securePrintable = 0;  // stored as 0 or 1
  SString author;
  SString contactInfo;
};

struct CRavelinData {
  unsigned char showOpenDialog = 0;  // 0 or 1
  unsigned char addToSPMDialog = 0;  // 0 or 1
};
