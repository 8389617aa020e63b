// SHA-1 (FIPS 180-1) over raw bytes: the digest of access-ID pass phrases.
#pragma once

#include <cstddef>
#include <cstdint>

namespace sha1 {

constexpr int kDigestSize = 20;

// Incremental form, for input that arrives in pieces.
class Context {
 public:
  Context();
  void update(const unsigned char* data, size_t length);
  void finish(unsigned char digest[kDigestSize]);

 private:
  void block(const unsigned char* data);

  uint32_t state_[5];
  uint64_t bitCount_ = 0;
  unsigned char buffer_[64];
  size_t buffered_ = 0;
};

void digest(const unsigned char* data, size_t length, unsigned char out[kDigestSize]);

}  // namespace sha1
