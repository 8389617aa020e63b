// The system's key-text rule: how a key text of up to 64 characters becomes
// AES key bytes and an IV.  It is not hexadecimal decoding, and a receiver
// must apply exactly the same rule, so it lives in one place.
//
//   byte = ((c0 & 0xE8) << 1 ^ (c1 & 0x0F)) & 0xFF   for each character pair
//
// Texts are padded on the right with '0' and characters outside 0x20..0x7E
// are replaced by (c mod 94) + 0x20 before conversion.
#pragma once

#include <cstdint>

constexpr int kCryptKeyTextMax = 64;  // characters of key text that count
constexpr int kCryptIvTextLength = 32;

// One byte from a character pair.
uint8_t cryptText_pairToByte(char c0, char c1);
// |pairs| bytes from the first 2 x |pairs| characters of |text|.
void cryptText_pairsToBytes(const char* text, int pairs, uint8_t* out);
// A character outside 0x20..0x7E becomes (c mod 94) + 0x20.
char cryptText_sanitise(char c);
// The value of a character read as one hexadecimal digit; any other
// character c gives c & 0x0F.
int cryptText_hexValue(char c);

// Copies at most 64 characters of |keyText| into |work| (65 bytes, NUL-
// terminated), pads it with '0' to keyLen/4 characters and sanitises those.
// Returns the length of the key text itself (0..64), which decides the IV.
int cryptText_prepareKey(const char* keyText, int keyLen, char* work);

// The IV text (32 characters, sanitised, NUL-terminated) taken from a key
// text of |length| characters prepared in |work|.  False, with nothing
// written, when the key text is 32 characters or shorter: the IV is zero.
bool cryptText_ivTextFromKey(const char* work, int length, char* ivText);

// An IV text given by a caller, cut or padded with '0' to 32 characters and
// sanitised, into |ivText| (33 bytes).
void cryptText_prepareIv(const char* text, char* ivText);
