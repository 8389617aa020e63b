// Portable Rijndael rounds: the 32-bit table form of FIPS-197, with the
// tables computed at compile time from the field arithmetic.
#include <array>
#include <cstring>

#include "engine/crypto/RijndaelImpl.h"

namespace {

// Multiplies by x in GF(2^8): shift left and, when the top bit falls off, reduce by the AES
// polynomial. For example, xtime(0x80) = 0x00 ^ 0x1B = 0x1B, while xtime(0x57) = 0xAE needs no
// reduction.
constexpr uint8_t xtime(uint8_t x) {
  return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1B : 0x00));
}

// Shift-and-add multiplication in GF(2^8). Each set bit of b adds the current a, and a is doubled
// with xtime for every bit, so the loop stops after at most eight passes. For example, gmul(s, 3)
// = s ^ xtime(s).
constexpr uint8_t gmul(uint8_t a, uint8_t b) {
  uint8_t p = 0;
  while (b != 0) {
    if (b & 1) p ^= a;
    a = xtime(a);
    b >>= 1;
  }
  return p;
}

// Builds the S-box at compile time: first the multiplicative inverse, found by exhaustive search,
// then the affine map.
constexpr std::array<uint8_t, 256> makeSbox() {
  std::array<uint8_t, 256> s{};
  for (int x = 0; x < 256; ++x) {
    uint8_t inv = 0;
    // Zero has no inverse and keeps 0, so kS[0] becomes 0 ^ 0x63 = 0x63.
    if (x != 0) {
      for (int y = 1; y < 256; ++y) {
        if (gmul(static_cast<uint8_t>(x), static_cast<uint8_t>(y)) == 1) {
          inv = static_cast<uint8_t>(y);
          break;
        }
      }
    }
    // r becomes inv XORed with its rotations left by 1, 2, 3 and 4 bits, which is the FIPS-197
    // affine transform before the constant is added.
    uint8_t r = inv;
    uint8_t b = inv;
    for (int i = 0; i < 4; ++i) {
      b = static_cast<uint8_t>((b << 1) | (b >> 7));
      r ^= b;
    }
    s[x] = static_cast<uint8_t>(r ^ 0x63);
  }
  return s;
}

constexpr std::array<uint8_t, 256> kS = makeSbox();

constexpr std::array<uint8_t, 256> makeInvSbox() {
  std::array<uint8_t, 256> inv{};
  // kS is a bijection, so each of the 256 entries here is written exactly once.
  for (int x = 0; x < 256; ++x) inv[kS[x]] = static_cast<uint8_t>(x);
  return inv;
}

constexpr std::array<uint8_t, 256> kSi = makeInvSbox();

constexpr uint32_t word(uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
  return (uint32_t{a} << 24) | (uint32_t{b} << 16) | (uint32_t{c} << 8) | d;
}

constexpr uint32_t ror8(uint32_t w) { return (w >> 8) | (w << 24); }

using Table = std::array<uint32_t, 256>;

// Te tables fold SubBytes and MixColumns together. Entry x is the column (2s, s, s, 3s) for s =
// kS[x], rotated right by 8 bits per rotation, so kTe1..kTe3 serve state bytes in rows 1..3.
constexpr Table makeTe(int rotation) {
  Table t{};
  for (int x = 0; x < 256; ++x) {
    uint8_t s = kS[x];
    uint32_t w = word(gmul(s, 2), s, s, gmul(s, 3));
    for (int r = 0; r < rotation; ++r) w = ror8(w);
    t[x] = w;
  }
  return t;
}

// The decryption counterpart: InvSubBytes, then the InvMixColumns coefficients 14, 9, 13 and 11,
// rotated the same way as the Te tables.
constexpr Table makeTd(int rotation) {
  Table t{};
  for (int x = 0; x < 256; ++x) {
    uint8_t s = kSi[x];
    uint32_t w = word(gmul(s, 14), gmul(s, 9), gmul(s, 13), gmul(s, 11));
    for (int r = 0; r < rotation; ++r) w = ror8(w);
    t[x] = w;
  }
  return t;
}

constexpr Table kTe0 = makeTe(0), kTe1 = makeTe(1), kTe2 = makeTe(2), kTe3 = makeTe(3);
constexpr Table kTd0 = makeTd(0), kTd1 = makeTd(1), kTd2 = makeTd(2), kTd3 = makeTd(3);

// Bytes are read big-endian, so in[0] becomes the top byte of s0.
inline uint32_t load32(const uint8_t* p) { return word(p[0], p[1], p[2], p[3]); }

inline void store32(uint8_t* p, uint32_t w) {
  p[0] = static_cast<uint8_t>(w >> 24);
  p[1] = static_cast<uint8_t>(w >> 16);
  p[2] = static_cast<uint8_t>(w >> 8);
  p[3] = static_cast<uint8_t>(w);
}

// Applies SubBytes to each byte of a word; key expansion uses it.
inline uint32_t subWord(uint32_t w) {
  return word(kS[w >> 24], kS[(w >> 16) & 0xFF], kS[(w >> 8) & 0xFF], kS[w & 0xFF]);
}

// |mask| holds four words XORed into the state after loading: the chain
// bytes of the system's CBC (zero for ECB).
void encryptBlock(const RjSchedule& s, const uint8_t* in, uint8_t* out, const uint32_t* mask) {
  // The schedule must hold 4 * (rounds + 1) words: four for the initial key, four for each of the
  // rounds - 1 table rounds, and four for the final round.
  const uint32_t* rk = s.words;
  uint32_t s0 = load32(in) ^ rk[0];
  uint32_t s1 = load32(in + 4) ^ rk[1];
  uint32_t s2 = load32(in + 8) ^ rk[2];
  uint32_t s3 = load32(in + 12) ^ rk[3];
  // XOR commutes, so adding the chain bytes after the round key equals XORing them into the
  // plaintext first, as CBC encryption requires.
  if (mask != nullptr) {
    s0 ^= mask[0];
    s1 ^= mask[1];
    s2 ^= mask[2];
    s3 ^= mask[3];
  }
  // Each output word takes its bytes from s0..s3 in turn, which performs ShiftRows. Only rounds -
  // 1 full rounds run here, for example 9 for a 10-round schedule.
  for (int r = 1; r < s.rounds; ++r) {
    rk += 4;
    uint32_t t0 = kTe0[s0 >> 24] ^ kTe1[(s1 >> 16) & 0xFF] ^ kTe2[(s2 >> 8) & 0xFF] ^ kTe3[s3 & 0xFF] ^ rk[0];
    uint32_t t1 = kTe0[s1 >> 24] ^ kTe1[(s2 >> 16) & 0xFF] ^ kTe2[(s3 >> 8) & 0xFF] ^ kTe3[s0 & 0xFF] ^ rk[1];
    uint32_t t2 = kTe0[s2 >> 24] ^ kTe1[(s3 >> 16) & 0xFF] ^ kTe2[(s0 >> 8) & 0xFF] ^ kTe3[s1 & 0xFF] ^ rk[2];
    uint32_t t3 = kTe0[s3 >> 24] ^ kTe1[(s0 >> 16) & 0xFF] ^ kTe2[(s1 >> 8) & 0xFF] ^ kTe3[s2 & 0xFF] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  // The last round has no MixColumns, so it uses plain kS lookups instead of the tables.
  rk += 4;
  store32(out, word(kS[s0 >> 24], kS[(s1 >> 16) & 0xFF], kS[(s2 >> 8) & 0xFF], kS[s3 & 0xFF]) ^ rk[0]);
  store32(out + 4, word(kS[s1 >> 24], kS[(s2 >> 16) & 0xFF], kS[(s3 >> 8) & 0xFF], kS[s0 & 0xFF]) ^ rk[1]);
  store32(out + 8, word(kS[s2 >> 24], kS[(s3 >> 16) & 0xFF], kS[(s0 >> 8) & 0xFF], kS[s1 & 0xFF]) ^ rk[2]);
  store32(out + 12, word(kS[s3 >> 24], kS[(s0 >> 16) & 0xFF], kS[(s1 >> 8) & 0xFF], kS[s2 & 0xFF]) ^ rk[3]);
}

// Expects a schedule from rjKeySetupDec (the equivalent inverse cipher), not the encryption
// schedule.
void decryptBlock(const RjSchedule& s, const uint8_t* in, uint8_t* out, const uint32_t* mask) {
  const uint32_t* rk = s.words;
  uint32_t s0 = load32(in) ^ rk[0];
  uint32_t s1 = load32(in + 4) ^ rk[1];
  uint32_t s2 = load32(in + 8) ^ rk[2];
  uint32_t s3 = load32(in + 12) ^ rk[3];
  // Taking bytes in the order s0, s3, s2, s1 undoes ShiftRows by shifting each row right.
  for (int r = 1; r < s.rounds; ++r) {
    rk += 4;
    uint32_t t0 = kTd0[s0 >> 24] ^ kTd1[(s3 >> 16) & 0xFF] ^ kTd2[(s2 >> 8) & 0xFF] ^ kTd3[s1 & 0xFF] ^ rk[0];
    uint32_t t1 = kTd0[s1 >> 24] ^ kTd1[(s0 >> 16) & 0xFF] ^ kTd2[(s3 >> 8) & 0xFF] ^ kTd3[s2 & 0xFF] ^ rk[1];
    uint32_t t2 = kTd0[s2 >> 24] ^ kTd1[(s1 >> 16) & 0xFF] ^ kTd2[(s0 >> 8) & 0xFF] ^ kTd3[s3 & 0xFF] ^ rk[2];
    uint32_t t3 = kTd0[s3 >> 24] ^ kTd1[(s2 >> 16) & 0xFF] ^ kTd2[(s1 >> 8) & 0xFF] ^ kTd3[s0 & 0xFF] ^ rk[3];
    s0 = t0;
    s1 = t1;
    s2 = t2;
    s3 = t3;
  }
  rk += 4;
  uint32_t o0 = word(kSi[s0 >> 24], kSi[(s3 >> 16) & 0xFF], kSi[(s2 >> 8) & 0xFF], kSi[s1 & 0xFF]) ^ rk[0];
  uint32_t o1 = word(kSi[s1 >> 24], kSi[(s0 >> 16) & 0xFF], kSi[(s3 >> 8) & 0xFF], kSi[s2 & 0xFF]) ^ rk[1];
  uint32_t o2 = word(kSi[s2 >> 24], kSi[(s1 >> 16) & 0xFF], kSi[(s0 >> 8) & 0xFF], kSi[s3 & 0xFF]) ^ rk[2];
  uint32_t o3 = word(kSi[s3 >> 24], kSi[(s2 >> 16) & 0xFF], kSi[(s1 >> 8) & 0xFF], kSi[s0 & 0xFF]) ^ rk[3];
  // CBC decryption XORs the chain bytes into the output after the cipher runs, the mirror image of
  // encryptBlock.
  if (mask != nullptr) {
    o0 ^= mask[0];
    o1 ^= mask[1];
    o2 ^= mask[2];
    o3 ^= mask[3];
  }
  store32(out, o0);
  store32(out + 4, o1);
  store32(out + 8, o2);
  store32(out + 12, o3);
}

// Chain bytes 0..3 land in the first byte of each little-endian word, which
// is the top byte of each big-endian word here.
inline void chainMask(const uint8_t* chain, uint32_t* mask) {
  // Only chain bytes 0..3 are read. For example, chain byte 2 becomes mask[2] = byte << 24, which
  // touches only state byte 8.
  for (int w = 0; w < 4; ++w) mask[w] = uint32_t{chain[w]} << 24;
}

void encryptEcb(const RjSchedule& s, const uint8_t* in, uint8_t* out, size_t blocks) {
  for (size_t i = 0; i < blocks; ++i) encryptBlock(s, in + 16 * i, out + 16 * i, nullptr);
}

void decryptEcb(const RjSchedule& s, const uint8_t* in, uint8_t* out, size_t blocks) {
  for (size_t i = 0; i < blocks; ++i) decryptBlock(s, in + 16 * i, out + 16 * i, nullptr);
}

void encryptCbc(const RjSchedule& s, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                size_t blocks) {
  uint32_t mask[4];
  chainMask(iv, mask);
  for (size_t i = 0; i < blocks; ++i) {
    encryptBlock(s, in + 16 * i, out + 16 * i, mask);
    // The ciphertext block just written supplies the chain for the next block, so out must be
    // written before this line reads it.
    chainMask(out + 16 * i, mask);
  }
}

void decryptCbc(const RjSchedule& s, const uint8_t* iv, const uint8_t* in, uint8_t* out,
                size_t blocks) {
  uint32_t mask[4];
  chainMask(iv, mask);
  for (size_t i = 0; i < blocks; ++i) {
    // Keep the chain bytes before a decryption in place overwrites them.
    uint32_t next[4];
    // in and out may be the same buffer, since the batch paths pass one pointer for both. The next
    // chain must therefore be captured before decryption overwrites it.
    chainMask(in + 16 * i, next);
    decryptBlock(s, in + 16 * i, out + 16 * i, mask);
    std::memcpy(mask, next, sizeof mask);
  }
}

void encryptBatch(const RjSchedule& s, const uint8_t* iv, RjMessage* messages, size_t count) {
  // Every message restarts from the same iv, so each is an independent CBC message. Entries with
  // null data are skipped.
  for (size_t m = 0; m < count; ++m)
    if (messages[m].data != nullptr)
      encryptCbc(s, iv, messages[m].data, messages[m].data, messages[m].blocks);
}

void decryptBatch(const RjSchedule& s, const uint8_t* iv, RjMessage* messages, size_t count) {
  for (size_t m = 0; m < count; ++m)
    if (messages[m].data != nullptr)
      decryptCbc(s, iv, messages[m].data, messages[m].data, messages[m].blocks);
}

// Aggregate initialisation is positional, so this order must match the field order in RjImpl.
constexpr RjImpl kPortable = {encryptEcb, decryptEcb, encryptCbc, decryptCbc,
                              encryptBatch, decryptBatch};

}  // namespace

// Returns a reference to a constant with static storage, so the reference stays valid for the
// whole program.
const RjImpl& rjPortableImpl() { return kPortable; }

int rjKeySetupEnc(uint32_t* rk, const uint8_t* key, int keyBits) {
  // nk key words give nk + 6 rounds. A 128-bit key has 4 words, 10 rounds and 44 schedule words;
  // 192 bits gives 12 rounds and 52 words; 256 bits gives 14 rounds and 60 words. rk must hold all
  // of them.
  const int nk = keyBits / 32;
  const int rounds = nk + 6;
  const int total = 4 * (rounds + 1);
  for (int i = 0; i < nk; ++i) rk[i] = load32(key + 4 * i);
  // rcon is doubled through xtime after each use: 0x01, 0x02, ..., 0x80, then 0x1B and 0x36.
  uint8_t rcon = 0x01;
  for (int i = nk; i < total; ++i) {
    uint32_t temp = rk[i - 1];
    // At the start of each key-length stretch, the previous word is rotated left one byte,
    // substituted, and given the round constant in its top byte.
    if (i % nk == 0) {
      temp = subWord((temp << 8) | (temp >> 24)) ^ (uint32_t{rcon} << 24);
      rcon = xtime(rcon);
    } else if (nk > 6 && i % nk == 4) {
      temp = subWord(temp);
    }
    // Keys of more than six words also take a plain SubWord at i % nk == 4. Every new word is then
    // the word nk places back XORed with temp.
    rk[i] = rk[i - nk] ^ temp;
  }
  return rounds;
}

int rjKeySetupDec(uint32_t* rk, const uint8_t* key, int keyBits) {
  // The decryption schedule starts from the encryption schedule, so both share the expansion and
  // the round count.
  const int rounds = rjKeySetupEnc(rk, key, keyBits);
  // Reverse the order of the round keys ...
  for (int i = 0, j = 4 * rounds; i < j; i += 4, j -= 4) {
    // Swaps round key i/4 with round key j/4, word by word. For a 10-round schedule, the loop
    // stops when i and j meet at 20, so the middle key (words 20..23) stays in place.
    for (int k = 0; k < 4; ++k) {
      uint32_t t = rk[i + k];
      rk[i + k] = rk[j + k];
      rk[j + k] = t;
    }
  }
  // ... and apply InvMixColumns to all but the first and last.
  for (int i = 4; i < 4 * rounds; ++i) {
    // The kTd tables already contain InvSubBytes, so looking up kS[b] first cancels it and leaves
    // InvMixColumns of the word. Words 0..3 and the last four are skipped.
    uint32_t w = rk[i];
    rk[i] = kTd0[kS[w >> 24]] ^ kTd1[kS[(w >> 16) & 0xFF]] ^ kTd2[kS[(w >> 8) & 0xFF]] ^
            kTd3[kS[w & 0xFF]];
  }
  return rounds;
}
