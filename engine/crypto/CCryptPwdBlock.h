// CCryptPwdBlock: a block of 80 to 2,048 pseudo-random bytes that hides a
// 64-character key text.  Byte 0 says where the key is:
//
//   0x88  the 64 bytes at offset 1 + (byte 1 & 0x7F)
//   0x89  64 bytes sampled from offset 2 with step s + 1, s = byte 1 & 3
//         (0 counts as 3), starting again at offset 2 at the block's end
//   0x91  the password-block key-table entry of the 32-bit little-endian
//         number at offset 1 + (byte 1 & 0x7F), reduced to 0..1023
//
// Any other type, or a key field that would end past the block, gives no
// key.  A key text whose first byte is 0 gets 1 there instead.  Handles
// reach their operations through one engine-wide table made by the first
// new_CCryptPwdBlock; failures go to the last error (code 1, stored -1).
#pragma once

#include <cstdint>

#include "engine/foundation/CSString.h"

constexpr int kPwdBlockMin = 80;
constexpr int kPwdBlockMax = 2048;
constexpr int kPwdBlockDefault = 256;
constexpr int kPwdBlockKeyLength = 64;

struct CCryptPwdBlock {
  CSString* block;  // the block bytes (length = block size), or null
};

// Key texts come back as new CSStrings that the caller releases.
struct CCryptPwdBlockTable {
  CSString* (*createDefault)(CCryptPwdBlock* handle);
  CSString* (*create)(CCryptPwdBlock* handle, int blockSize);
  bool (*setFromString)(CCryptPwdBlock* handle, const CSString* block);
  bool (*set)(CCryptPwdBlock* handle, const uint8_t* bytes, int blockLen);
  CSString* (*getKey)(const CCryptPwdBlock* handle);
  CSString* (*keyFromBlock)(const uint8_t* bytes, int length);
  CSString* (*keyFromIndex)(int index);
  // Frees the held block and the handle, and clears *handle.
  void (*release)(CCryptPwdBlock** handle);
};

// A new handle holding no block; null with "new_CCryptPwdBlock::heap error"
// when memory runs out.
CCryptPwdBlock* new_CCryptPwdBlock();
// The engine-wide table; null until the first new_CCryptPwdBlock.
const CCryptPwdBlockTable* CCryptPwdBlock_table();
