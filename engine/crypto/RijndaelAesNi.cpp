// Rijndael rounds on the processor's AES instructions.  This file alone is
// built with -maes -msse4.1; the core calls into it only after checking the
// processor's flags at run time.
//
// CBC encryption of one message is serial by nature, so the batch operation
// runs up to eight independent messages side by side to keep the AES units
// busy.  CBC decryption of one message runs eight blocks at a time.
#include <immintrin.h>
#include <wmmintrin.h>

#include "engine/crypto/RijndaelImpl.h"

namespace {

constexpr int kLanes = 8;

struct Keys {
  __m128i k[RJ_MAX_ROUNDS + 1];
};

// Unaligned loads: a key instance may sit in memory from a pool that does
// not keep its 16-byte alignment.  They run once per call.
inline void loadKeys(const RjSchedule& s, Keys& keys) {
  for (int i = 0; i <= s.rounds; ++i)
    keys.k[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s.bytes + 16 * i));
}

inline __m128i load(const uint8_t* p) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p)); }
inline void store(uint8_t* p, __m128i v) { _mm_storeu_si128(reinterpret_cast<__m128i*>(p), v); }

// The system's chain value: bytes 0..3 of the previous block, each widened
// to one 32-bit word (pmovzxbd does exactly that).
inline __m128i chainMask(__m128i block) { return _mm_cvtepu8_epi32(block); }

template <int Nr>
inline __m128i encryptRounds(const Keys& keys, __m128i x) {
#pragma GCC unroll 14
  for (int r = 1; r < Nr; ++r) x = _mm_aesenc_si128(x, keys.k[r]);
  return _mm_aesenclast_si128(x, keys.k[Nr]);
}

template <int Nr, int N>
inline void encryptN(const Keys& keys, __m128i* x) {
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) x[i] = _mm_xor_si128(x[i], keys.k[0]);
#pragma GCC unroll 14
  for (int r = 1; r < Nr; ++r) {
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) x[i] = _mm_aesenc_si128(x[i], keys.k[r]);
  }
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) x[i] = _mm_aesenclast_si128(x[i], keys.k[Nr]);
}

template <int Nr, int N>
inline void decryptN(const Keys& keys, __m128i* x) {
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) x[i] = _mm_xor_si128(x[i], keys.k[0]);
#pragma GCC unroll 14
  for (int r = 1; r < Nr; ++r) {
#pragma GCC unroll 8
    for (int i = 0; i < N; ++i) x[i] = _mm_aesdec_si128(x[i], keys.k[r]);
  }
#pragma GCC unroll 8
  for (int i = 0; i < N; ++i) x[i] = _mm_aesdeclast_si128(x[i], keys.k[Nr]);
}

template <int Nr>
void ecbEncrypt(const Keys& keys, const uint8_t* in, uint8_t* out, size_t blocks) {
  size_t i = 0;
  for (; i + kLanes <= blocks; i += kLanes) {
    __m128i x[kLanes];
    for (int j = 0; j < kLanes; ++j) x[j] = load(in + 16 * (i + j));
    encryptN<Nr, kLanes>(keys, x);
    for (int j = 0; j < kLanes; ++j) store(out + 16 * (i + j), x[j]);
  }
  for (; i < blocks; ++i) {
    __m128i x = load(in + 16 * i);
    encryptN<Nr, 1>(keys, &x);
    store(out + 16 * i, x);
  }
}

template <int Nr>
void ecbDecrypt(const Keys& keys, const uint8_t* in, uint8_t* out, size_t blocks) {
  size_t i = 0;
  for (; i + kLanes <= blocks; i += kLanes) {
    __m128i x[kLanes];
    for (int j = 0; j < kLanes; ++j) x[j] = load(in + 16 * (i + j));
    decryptN<Nr, kLanes>(keys, x);
    for (int j = 0; j < kLanes; ++j) store(out + 16 * (i + j), x[j]);
  }
  for (; i < blocks; ++i) {
    __m128i x = load(in + 16 * i);
    decryptN<Nr, 1>(keys, &x);
    store(out + 16 * i, x);
  }
}

template <int Nr>
void cbcEncrypt(const Keys& keys, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                size_t blocks) {
  __m128i mask = chainMask(load(iv));
  for (size_t i = 0; i < blocks; ++i) {
    // The first round key goes in before the chain so that only one XOR
    // sits on the serial path.
    __m128i x = _mm_xor_si128(load(in + 16 * i), keys.k[0]);
    // Keep the compiler from reassociating the two XORs, which would put
    // both on the chain.
    asm("" : "+x"(x));
    x = _mm_xor_si128(x, mask);
    x = encryptRounds<Nr>(keys, x);
    store(out + 16 * i, x);
    mask = chainMask(x);
  }
}

template <int Nr>
void cbcDecrypt(const Keys& keys, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                size_t blocks) {
  __m128i prev = load(iv);
  size_t i = 0;
  for (; i + kLanes <= blocks; i += kLanes) {
    __m128i c[kLanes];
    __m128i x[kLanes];
    for (int j = 0; j < kLanes; ++j) x[j] = c[j] = load(in + 16 * (i + j));
    decryptN<Nr, kLanes>(keys, x);
    x[0] = _mm_xor_si128(x[0], chainMask(prev));
    for (int j = 1; j < kLanes; ++j) x[j] = _mm_xor_si128(x[j], chainMask(c[j - 1]));
    for (int j = 0; j < kLanes; ++j) store(out + 16 * (i + j), x[j]);
    prev = c[kLanes - 1];
  }
  for (; i < blocks; ++i) {
    __m128i c = load(in + 16 * i);
    __m128i x = c;
    decryptN<Nr, 1>(keys, &x);
    store(out + 16 * i, _mm_xor_si128(x, chainMask(prev)));
    prev = c;
  }
}

// One message in flight in the batch encryption.
struct Lane {
  uint8_t* data;
  size_t left;   // blocks still to do
  __m128i mask;  // chain value
};

// Advances the first N lanes by |steps| blocks each, their rounds interleaved.
template <int Nr, int N>
void encryptLanes(const Keys& keys, Lane* lanes, size_t steps) {
  __m128i mask[N];
  uint8_t* p[N];
  for (int j = 0; j < N; ++j) {
    mask[j] = lanes[j].mask;
    p[j] = lanes[j].data;
  }
  for (size_t s = 0; s < steps; ++s) {
    __m128i x[N];
    for (int j = 0; j < N; ++j) x[j] = _mm_xor_si128(load(p[j]), mask[j]);
    encryptN<Nr, N>(keys, x);
    for (int j = 0; j < N; ++j) {
      store(p[j], x[j]);
      mask[j] = chainMask(x[j]);
      p[j] += 16;
    }
  }
  for (int j = 0; j < N; ++j) {
    lanes[j].mask = mask[j];
    lanes[j].data = p[j];
    lanes[j].left -= steps;
  }
}

template <int Nr>
void batchEncrypt(const Keys& keys, const uint8_t* iv, RjMessage* messages, size_t count) {
  const __m128i ivMask = chainMask(load(iv));
  Lane lanes[kLanes];
  int active = 0;
  size_t next = 0;
  for (;;) {
    while (active < kLanes && next < count) {
      const RjMessage& m = messages[next++];
      if (m.blocks > 0 && m.data != nullptr) lanes[active++] = Lane{m.data, m.blocks, ivMask};
    }
    if (active == 0) return;
    size_t steps = lanes[0].left;
    for (int j = 1; j < active; ++j)
      if (lanes[j].left < steps) steps = lanes[j].left;
    switch (active) {
      case 8: encryptLanes<Nr, 8>(keys, lanes, steps); break;
      case 7: encryptLanes<Nr, 7>(keys, lanes, steps); break;
      case 6: encryptLanes<Nr, 6>(keys, lanes, steps); break;
      case 5: encryptLanes<Nr, 5>(keys, lanes, steps); break;
      case 4: encryptLanes<Nr, 4>(keys, lanes, steps); break;
      case 3: encryptLanes<Nr, 3>(keys, lanes, steps); break;
      case 2: encryptLanes<Nr, 2>(keys, lanes, steps); break;
      default: encryptLanes<Nr, 1>(keys, lanes, steps); break;
    }
    // Drop finished lanes, keeping the others packed at the front.
    int kept = 0;
    for (int j = 0; j < active; ++j)
      if (lanes[j].left > 0) lanes[kept++] = lanes[j];
    active = kept;
  }
}

template <int Nr>
void batchDecrypt(const Keys& keys, const uint8_t* iv, RjMessage* messages, size_t count) {
  for (size_t m = 0; m < count; ++m)
    if (messages[m].data != nullptr)
      cbcDecrypt<Nr>(keys, iv, messages[m].data, messages[m].data, messages[m].blocks);
}

// Dispatch on the round count once per call so that the inner loops are
// fully unrolled.
#define RJ_DISPATCH(fn, ...)               \
  Keys keys;                               \
  loadKeys(s, keys);                       \
  switch (s.rounds) {                      \
    case 10: fn<10>(keys, __VA_ARGS__); break; \
    case 12: fn<12>(keys, __VA_ARGS__); break; \
    default: fn<14>(keys, __VA_ARGS__); break; \
  }

void encryptEcbNi(const RjSchedule& s, const uint8_t* in, uint8_t* out, size_t blocks) {
  RJ_DISPATCH(ecbEncrypt, in, out, blocks)
}
void decryptEcbNi(const RjSchedule& s, const uint8_t* in, uint8_t* out, size_t blocks) {
  RJ_DISPATCH(ecbDecrypt, in, out, blocks)
}
void encryptCbcNi(const RjSchedule& s, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                  size_t blocks) {
  RJ_DISPATCH(cbcEncrypt, iv, in, out, blocks)
}
void decryptCbcNi(const RjSchedule& s, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                  size_t blocks) {
  RJ_DISPATCH(cbcDecrypt, iv, in, out, blocks)
}
void encryptBatchNi(const RjSchedule& s, const uint8_t* iv, RjMessage* messages, size_t count) {
  RJ_DISPATCH(batchEncrypt, iv, messages, count)
}
void decryptBatchNi(const RjSchedule& s, const uint8_t* iv, RjMessage* messages, size_t count) {
  RJ_DISPATCH(batchDecrypt, iv, messages, count)
}

#undef RJ_DISPATCH

constexpr RjImpl kAesNi = {encryptEcbNi, decryptEcbNi, encryptCbcNi, decryptCbcNi,
                           encryptBatchNi, decryptBatchNi};

}  // namespace

const RjImpl* rjAesNiImpl() { return &kAesNi; }
