// The password-block random source (see CRandom.h).
#include "engine/crypto/CRandom.h"

#include <new>

#include "engine/foundation/CSTime.h"
#include "platform/LastError.h"

namespace {

constexpr int64_t kModulus = 2147483647;  // 2^31 - 1
constexpr int64_t kMultiplier = 48271;
constexpr int64_t kQ = 44488;             // kModulus / kMultiplier
constexpr int64_t kR = 3399;              // kModulus % kMultiplier

uint32_t step(uint32_t x) {
  const int64_t v = static_cast<int64_t>(x);
  int64_t next = kMultiplier * (v % kQ) - kR * (v / kQ);
  if (next < 0) next += kModulus;
  return static_cast<uint32_t>(next);
}

CRandomState g_state;
const CRandomTable* g_table = nullptr;

uint32_t seedFromClock() {
  CSTime* time = new_CSTime();
  return time == nullptr ? 0x2545F491u : static_cast<uint32_t>(time->now());
}

void init(CRandom* random, uint32_t seed) {
  CRandomState* s = random != nullptr && random->state != nullptr ? random->state : &g_state;
  // The generator is fixed at 0: a seed that reduces to it (0 or a multiple
  // of 2^31 - 1) would give nothing but zeros.
  uint32_t x = static_cast<uint32_t>(seed % static_cast<uint32_t>(kModulus));
  if (x == 0) x = 0x2545F491u % static_cast<uint32_t>(kModulus);
  for (uint32_t& entry : s->table) {
    x = step(x);
    entry = x;
  }
  s->last = x;
  s->initialised = true;
}

uint32_t next(CRandom* random) {
  CRandomState* s = random != nullptr && random->state != nullptr ? random->state : &g_state;
  if (!s->initialised) {
    CRandom self{s};
    init(&self, seedFromClock());
  }
  s->last = step(s->last);
  const uint32_t i = s->last & 127u;
  const uint32_t result = s->table[i];
  s->table[i] = s->last;
  return result;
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
