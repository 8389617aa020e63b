// SHA-1 against the standard's test vectors, over raw bytes and strings.
#include <gtest/gtest.h>

#include <string>

#include "engine/foundation/SString.h"
#include "engine/foundation/Sha1.h"

namespace {

// Lowercase hex, high nibble first, two characters per byte: 40 characters for a 20-byte digest.
std::string hexOf(const unsigned char* d) {
  static const char* digits = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < sha1::kDigestSize; ++i) {
    out += digits[d[i] >> 4];
    out += digits[d[i] & 15];
  }
  return out;
}

// Each vector is checked twice, through the raw-byte digest and through the SString helper.
TEST(Sha1, StandardVectors) {
  struct Case {
    std::string input;
    const char* expected;
  } cases[] = {
      {"abc", "a9993e364706816aba3e25717850c26c9cd0d89d"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",
       "84983e441c3bd26ebaae4aa1f95129e5e54670f1"},
      {std::string(1000000, 'a'), "34aa973cd4c4daa4f61eeb2bdbad27316534016f"},
      {"", "da39a3ee5e6b4b0d3255bfef95601890afd80709"},
  };
  for (const Case& c : cases) {
    unsigned char d[sha1::kDigestSize];
    sha1::digest(reinterpret_cast<const unsigned char*>(c.input.data()), c.input.size(), d);
    EXPECT_EQ(hexOf(d), c.expected) << c.input.size() << " bytes";
    // The SString gets an explicit length, so the million-byte input and the empty input pass
    // through whole.
    SString text(c.input.data(), static_cast<int>(c.input.size()), -1);
    EXPECT_STREQ(SStringSha1Text(text).GetData(), c.expected);
  }
}

// Messages around the padding boundary (55/56/64 bytes) fed in odd pieces
// must give the same digest as in one go.
TEST(Sha1, PiecewiseMatchesWhole) {
  // 55 bytes plus the 0x80 marker and 8 length bytes exactly fill one 64-byte block, and 56 forces
  // a second block. Feeding 13-byte pieces makes updates straddle block edges at odd offsets.
  for (size_t length : {55u, 56u, 63u, 64u, 65u, 119u, 120u, 200u}) {
    std::string input(length, '\0');
    for (size_t i = 0; i < length; ++i) input[i] = static_cast<char>(i * 7 + 3);
    unsigned char whole[sha1::kDigestSize], pieces[sha1::kDigestSize];
    sha1::digest(reinterpret_cast<const unsigned char*>(input.data()), length, whole);
    sha1::Context context;
    for (size_t at = 0; at < length; at += 13) {
      size_t take = std::min<size_t>(13, length - at);
      context.update(reinterpret_cast<const unsigned char*>(input.data()) + at, take);
    }
    context.finish(pieces);
    EXPECT_EQ(hexOf(whole), hexOf(pieces)) << length;
  }
}

// The digest covers the length bytes, embedded NULs included.
TEST(Sha1, StringDigestCoversEmbeddedNul) {
  // With length 4 the string includes its NUL and the 'c', so its digest differs from that of
  // "ab"; the text is still 40 hex characters.
  SString withNul("ab\0c", 4, 4);
  SString cut("ab");
  EXPECT_NE(SStringSha1Text(withNul), SStringSha1Text(cut));
  EXPECT_EQ(SStringSha1Text(withNul).GetLength(), 40);
}

}  // namespace
