// SHA-1 (FIPS 180-1) over raw bytes.
#include "engine/foundation/Sha1.h"

#include <cstring>

namespace sha1 {

namespace {
// It is called only with shifts of 1, 5 and 30, where both shift counts are defined.
uint32_t rotl(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
}  // namespace

// These are the five standard starting words of SHA-1.
Context::Context()
    : state_{0x67452301u, 0xEFCDAB89u, 0x98BADCFEu, 0x10325476u, 0xC3D2E1F0u}, buffer_{} {}

void Context::block(const unsigned char* data) {
  uint32_t w[80];
  for (int t = 0; t < 16; ++t) {
    // Each 64-byte block is read as sixteen big-endian 32-bit words.
    w[t] = (uint32_t{data[t * 4]} << 24) | (uint32_t{data[t * 4 + 1]} << 16) |
           (uint32_t{data[t * 4 + 2]} << 8) | uint32_t{data[t * 4 + 3]};
  }
  // Each of the other 64 words mixes four earlier words and rotates the result by one.
  for (int t = 16; t < 80; ++t) w[t] = rotl(w[t - 3] ^ w[t - 8] ^ w[t - 14] ^ w[t - 16], 1);

  uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3], e = state_[4];
  // Four stages of 20 rounds use the choice, parity, majority and parity functions, each stage
  // with its own constant.
  for (int t = 0; t < 80; ++t) {
    uint32_t f, k;
    if (t < 20) {
      f = (b & c) | (~b & d);
      k = 0x5A827999u;
    } else if (t < 40) {
      f = b ^ c ^ d;
      k = 0x6ED9EBA1u;
    } else if (t < 60) {
      f = (b & c) | (b & d) | (c & d);
      k = 0x8F1BBCDCu;
    } else {
      f = b ^ c ^ d;
      k = 0xCA62C1D6u;
    }
    uint32_t temp = rotl(a, 5) + f + e + w[t] + k;
    e = d;
    d = c;
    c = rotl(b, 30);
    b = a;
    a = temp;
  }
  // The block's result is added to the state rather than replacing it.
  state_[0] += a;
  state_[1] += b;
  state_[2] += c;
  state_[3] += d;
  state_[4] += e;
}

void Context::update(const unsigned char* data, size_t length) {
  if (data == nullptr || length == 0) return;
  // The bit count covers every byte passed in, including the padding that finish feeds through
  // here.
  bitCount_ += static_cast<uint64_t>(length) * 8;
  while (length > 0) {
    // Input fills the 64-byte buffer, and each full buffer is compressed and then emptied.
    size_t take = sizeof buffer_ - buffered_;
    if (take > length) take = length;
    std::memcpy(buffer_ + buffered_, data, take);
    buffered_ += take;
    data += take;
    length -= take;
    if (buffered_ == sizeof buffer_) {
      block(buffer_);
      buffered_ = 0;
    }
  }
}

void Context::finish(unsigned char digest[kDigestSize]) {
  // The length is captured before padding because the padding's update calls also raise bitCount_.
  uint64_t bits = bitCount_;
  // The padding starts with a single 1 bit (0x80), followed by zeros.
  unsigned char pad[64] = {0x80};
  // Padding brings the buffered bytes to 56 mod 64, leaving room for the 8-byte length: 10
  // buffered bytes get 46 pad bytes, while 60 get 60, so two blocks finish.
  size_t padLength = (buffered_ < 56) ? 56 - buffered_ : 120 - buffered_;
  unsigned char lengthBytes[8];
  // The bit count is appended big-endian.
  for (int i = 0; i < 8; ++i) lengthBytes[i] = static_cast<unsigned char>(bits >> (56 - 8 * i));
  update(pad, padLength);
  update(lengthBytes, 8);
  // The digest is the five state words, each written most significant byte first.
  for (int i = 0; i < 5; ++i) {
    digest[i * 4] = static_cast<unsigned char>(state_[i] >> 24);
    digest[i * 4 + 1] = static_cast<unsigned char>(state_[i] >> 16);
    digest[i * 4 + 2] = static_cast<unsigned char>(state_[i] >> 8);
    digest[i * 4 + 3] = static_cast<unsigned char>(state_[i]);
  }
}

void digest(const unsigned char* data, size_t length, unsigned char out[kDigestSize]) {
  Context context;
  context.update(data, length);
  context.finish(out);
}

}  // namespace sha1
