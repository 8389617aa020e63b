// Password blocks (see CCryptPwdBlock.h).
#include "engine/crypto/CCryptPwdBlock.h"

#include <cstring>
#include <new>
#include <vector>

#include "engine/crypto/CRandom.h"
#include "engine/crypto/KeyTables.h"
#include "engine/foundation/LittleEndian.h"
#include "platform/LastError.h"

namespace {

// The block-type codes in byte 0; the header gives the layout of each one.
constexpr uint8_t kTypeOffset = 0x88;
constexpr uint8_t kTypeSampled = 0x89;
constexpr uint8_t kTypeIndex = 0x91;

// Set by new_CCryptPwdBlock and returned by CCryptPwdBlock_table; null until the first handle is
// made.
const CCryptPwdBlockTable* g_table = nullptr;

const CSStringTable* str() { return CSString_table(); }

// Clearing handle->block after the release makes a second call do nothing.
void releaseBlock(CCryptPwdBlock* handle) {
  if (handle != nullptr && handle->block != nullptr) {
    str()->release(handle->block);
    handle->block = nullptr;
  }
}

// C++ % keeps the dividend's sign, so -5 gives -5 here and is lifted to kKeyTableEntries - 5. The
// result always lies in 0..kKeyTableEntries - 1.
int tableIndex(int32_t value) {
  int index = value % kKeyTableEntries;
  if (index < 0) index += kKeyTableEntries;
  return index;
}

// Copies exactly 64 bytes from text, so text must hold at least that many. The copy, with a first
// byte of 0 turned into 1, becomes a new CSString that the caller releases.
CSString* makeKey(const char* text) {
  char key[kPwdBlockKeyLength];
  std::memcpy(key, text, sizeof key);
  if (key[0] == '\0') key[0] = '\x01';
  return new_CSString(key, kPwdBlockKeyLength);
}

CSString* keyFromIndex(int index) { return makeKey(keytable_pwdBlock(tableIndex(index))); }

// Blocks shorter than 3 bytes give no key. field runs from 1 to 128: byte 1 = 0x85 gives 1 + 5 =
// 6, so a 0x88 key is bytes 6..69 and needs a block of at least 70 bytes.
CSString* keyFromBlock(const uint8_t* bytes, int length) {
  if (bytes == nullptr || length < 3) return nullptr;
  const int field = 1 + (bytes[1] & 0x7F);
  switch (bytes[0]) {
    case kTypeOffset:
      // A field that would end past the block is refused, never read.
      if (field + kPwdBlockKeyLength > length) return nullptr;
      return makeKey(reinterpret_cast<const char*>(bytes + field));
    case kTypeSampled: {
      // The step is s + 1: byte 1 = 0x85 gives s = 1 and offsets 2, 4, 6 and so on. An s of 0
      // becomes 3, a step of 4. In an 80-byte block with step 4, offsets 2..78 give 20 characters,
      // and the 21st comes from offset 2 again.
      int s = bytes[1] & 3;
      if (s == 0) s = 3;
      char key[kPwdBlockKeyLength];
      int offset = 2;
      for (char& c : key) {
        c = static_cast<char>(bytes[offset]);
        offset += s + 1;
        if (offset >= length) offset = 2;
      }
      return makeKey(key);
    }
    case kTypeIndex: {
      // The 4-byte number must lie wholly inside the block. It is read little-endian and signed,
      // and tableIndex folds negative values.
      if (field + 4 > length) return nullptr;
      return keyFromIndex(le::loadI32(bytes + field));
    }
    default:
      return nullptr;
  }
}

// Null for a null handle or one holding no block; otherwise the key of the held block as a new
// CSString.
CSString* getKey(const CCryptPwdBlock* handle) {
  if (handle == nullptr || handle->block == nullptr) return nullptr;
  return keyFromBlock(reinterpret_cast<const uint8_t*>(str()->data(handle->block)),
                      str()->length(handle->block));
}

// The range is checked before the null arguments. The old block is released only after the copy
// exists, so a failed copy leaves the handle as it was.
bool set(CCryptPwdBlock* handle, const uint8_t* bytes, int blockLen) {
  if (blockLen < kPwdBlockMin || blockLen > kPwdBlockMax) {
    plat::setLastError(1, "new_CCryptPwdBlock::range error on 'blockLen' [80 - 2048]");
    return false;
  }
  if (handle == nullptr || bytes == nullptr) {
    plat::setLastError(1, "new_CCryptPwdBlock::null argument");
    return false;
  }
  CSString* copy = new_CSString(reinterpret_cast<const char*>(bytes), blockLen);
  if (copy == nullptr) return false;
  releaseBlock(handle);
  handle->block = copy;
  return true;
}

// The CSString's own length goes through set's range check, so a string outside 80..2048 bytes is
// refused.
bool setFromString(CCryptPwdBlock* handle, const CSString* block) {
  if (block == nullptr) {
    plat::setLastError(1, "new_CCryptPwdBlock::null argument");
    return false;
  }
  return set(handle, reinterpret_cast<const uint8_t*>(str()->data(block)), str()->length(block));
}

CSString* create(CCryptPwdBlock* handle, int blockSize) {
  if (blockSize < kPwdBlockMin || blockSize > kPwdBlockMax) {
    plat::setLastError(1, "new_CCryptPwdBlock::range error on 'blockSize' [80 - 2048]");
    return nullptr;
  }
  if (handle == nullptr) {
    plat::setLastError(1, "new_CCryptPwdBlock::null argument");
    return nullptr;
  }
  CRandom* random = new_CRandom();
  if (random == nullptr) return nullptr;
  const CRandomTable* rnd = CRandom_table();
  std::vector<uint8_t> bytes(static_cast<size_t>(blockSize), 0);
  // Each random word fills four bytes, low byte first. The k bound stops at blockSize, so an
  // 81-byte block takes one byte of its last word.
  for (int i = 0; i < blockSize; i += 4) {
    const uint32_t word = rnd->next(random);
    for (int k = 0; k < 4 && i + k < blockSize; ++k)
      bytes[static_cast<size_t>(i + k)] = static_cast<uint8_t>(word >> (8 * k));
  }
  rnd->release(&random);
  // Byte 0 is read as signed: -85..85 gives type 0x88 and anything else 0x89. Type 0x91 is never
  // made here.
  const int first = static_cast<int8_t>(bytes[0]);
  bytes[0] = (first >= -85 && first <= 85) ? kTypeOffset : kTypeSampled;
  // A small block must hold its own key field: byte 1 is brought into range
  // (its high bit, which the layout ignores, stays random).
  const int room = blockSize - kPwdBlockKeyLength;  // field offsets 1..room fit
  // Example: blockSize 80 gives room 16. Low bits 48 in byte 1 would give field 49, ending at 113,
  // so they become 48 % 16 = 0, giving field 1, ending at 65. The remainder is below room, so the
  // field always ends inside the block. Sampled blocks need no change, because sampling wraps.
  if (bytes[0] == kTypeOffset && 1 + (bytes[1] & 0x7F) + kPwdBlockKeyLength > blockSize)
    bytes[1] = static_cast<uint8_t>((bytes[1] & 0x80) | ((bytes[1] & 0x7F) % room));
  CSString* block = new_CSString(reinterpret_cast<const char*>(bytes.data()), blockSize);
  // The working copy is wiped once the CSString holds the bytes.
  std::memset(bytes.data(), 0, bytes.size());
  if (block == nullptr) return nullptr;
  releaseBlock(handle);
  handle->block = block;
  return getKey(handle);
}

CSString* createDefault(CCryptPwdBlock* handle) { return create(handle, kPwdBlockDefault); }

// A null pointer or an already cleared handle is ignored.
void release(CCryptPwdBlock** handle) {
  if (handle == nullptr || *handle == nullptr) return;
  releaseBlock(*handle);
  delete *handle;
  *handle = nullptr;
}

}  // namespace

CCryptPwdBlock* new_CCryptPwdBlock() {
  // The key texts are CSStrings: make sure their table exists too.
  if (CSString_table() == nullptr) {
    // When no CSString table exists yet, a string is made and released at once. A failure there is
    // reported as a heap error.
    CSString* probe = new_CSString("", 0);
    if (probe == nullptr) {
      plat::setLastError(1, "new_CCryptPwdBlock::heap error");
      return nullptr;
    }
    CSString_table()->release(probe);
  }
  // The table is static data, not heap: a library that carries the engine
  // may be unloaded, and nothing of it may stay behind.
  static const CCryptPwdBlockTable kTable{createDefault, create,       setFromString, set,
                                          getKey,        keyFromBlock, keyFromIndex,  release};
  // Every call points g_table at the same static table.
  g_table = &kTable;
  auto* handle = new (std::nothrow) CCryptPwdBlock{nullptr};
  if (handle == nullptr) plat::setLastError(1, "new_CCryptPwdBlock::heap error");
  return handle;
}

const CCryptPwdBlockTable* CCryptPwdBlock_table() { return g_table; }
