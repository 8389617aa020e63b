// The password-block random source (see CRandom.h).
#include "engine/crypto/CRandom.h"

#include <new>

#include "engine/foundation/CSTime.h"
#include "engine/foundation/ServRandom.h"
#include "platform/LastError.h"

namespace {

constexpr uint32_t kModulus = 2147483647;  // 2^31 - 1
// Where a seed reduces to the generator's fixed point 0 (0 or a multiple of
// 2^31 - 1), this seed stands in for it.
constexpr uint32_t kZeroSeed = 0x2545F491u;

ServRandomSource g_state;
const CRandomTable* g_table = nullptr;

ServRandomSource* stateOf(CRandom* random) {
  return random != nullptr && random->state != nullptr ? random->state : &g_state;
}

uint32_t seedFromClock() {
  CSTime* time = new_CSTime();
  return time == nullptr ? kZeroSeed : static_cast<uint32_t>(time->now());
}

void init(CRandom* random, uint32_t seed) {
  stateOf(random)->reseed(seed % kModulus == 0 ? kZeroSeed : seed);
}

uint32_t next(CRandom* random) {
  ServRandomSource* s = stateOf(random);
  if (!s->initialised()) {
    CRandom self{s};
    init(&self, seedFromClock());
  }
  return s->next();
}

void release(CRandom** random) {
  if (random == nullptr) return;
  delete *random;
  *random = nullptr;
}

}  // namespace

CRandom* new_CRandom() {
  // Static data, not heap: nothing stays behind when a library that
  // carries the engine is unloaded.
  static const CRandomTable kTable{seedFromClock, init, next, release};
  g_table = &kTable;
  auto* handle = new (std::nothrow) CRandom{&g_state};
  if (handle == nullptr) plat::setLastError(1, "new_CRandom::heap error");
  return handle;
}

const CRandomTable* CRandom_table() { return g_table; }
