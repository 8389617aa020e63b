// CRandom: the pseudo-random source that fills new password blocks.
//
// The engine's one generator (ServRandomSource: minimal standard behind a
// 128-entry shuffle table) with a state of its own, seeded from the clock on
// first use.  One process-wide state; handles reach it through one
// engine-wide table of functions made by the first new_CRandom.  It is not a
// source of secrets: the blocks it fills are stored by their owners.
#pragma once

#include <cstdint>

class ServRandomSource;

struct CRandom {
  ServRandomSource* state;  // the process-wide state
};

struct CRandomTable {
  // Low 32 bits of the current time (CSTime's "now").
  uint32_t (*seedFromClock)();
  // Refills the state from |seed|, whatever seeded it before.
  void (*init)(CRandom* random, uint32_t seed);
  // Seeds from the clock first if nothing has seeded the source yet.
  uint32_t (*next)(CRandom* random);
  // Frees the handle and clears *random.
  void (*release)(CRandom** random);
};

// A new handle, or null with "new_CRandom::heap error" in the last error.
CRandom* new_CRandom();
// The engine-wide table; null until the first new_CRandom.
const CRandomTable* CRandom_table();
