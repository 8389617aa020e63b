// PipeSlot: the format of one slot of a shared-memory channel (see the header).
#include "engine/service/PipeSlot.h"

#include <cstring>

#include "engine/foundation/LittleEndian.h"

namespace pipe_slot {
namespace {

// Byte offsets of the six four-byte header words inside a slot; the last word, at 20, ends the
// header at kHeaderSize, where the ring begins.
constexpr int kSender = 0;
constexpr int kAddressee = 4;
constexpr int kMessages = 8;
constexpr int kWriteOffset = 12;
constexpr int kReadOffset = 16;
constexpr int kFree = 20;

using le::loadI32;
using le::loadU32;
using le::storeI32;
using le::storeU32;

// Copies |count| bytes into the ring from |offset|, splitting at the ring's end: with ringSize 10,
// offset 8 and count 5, first is 2 (bytes 8 and 9) and the other 3 go to bytes 0 to 2. When
// nothing wraps, the second copy has zero length.
void ringWrite(unsigned char* ring, int ringSize, int offset, const unsigned char* data, int count) {
  int first = count < ringSize - offset ? count : ringSize - offset;
  std::memcpy(ring + offset, data, static_cast<size_t>(first));
  std::memcpy(ring, data + first, static_cast<size_t>(count - first));
}

// The mirror of ringWrite: reads |count| bytes from |offset| and goes on from the ring's start
// once its end is reached.
void ringRead(const unsigned char* ring, int ringSize, int offset, unsigned char* data, int count) {
  int first = count < ringSize - offset ? count : ringSize - offset;
  std::memcpy(data, ring + offset, static_cast<size_t>(first));
  std::memcpy(data + first, ring, static_cast<size_t>(count - first));
}

}  // namespace

// Decodes the six words without judging them; callers that rely on the values check them with
// isSane first.
Header header(const unsigned char* s) {
  return Header{loadU32(s + kSender),      loadU32(s + kAddressee), loadI32(s + kMessages),
                loadI32(s + kWriteOffset), loadI32(s + kReadOffset), loadI32(s + kFree)};
}

// Free bytes become the whole ring and the message count zero, so isSane accepts the slot at once.
void reset(unsigned char* s, int ringSize) {
  storeU32(s + kSender, 0);
  storeU32(s + kAddressee, 0);
  storeI32(s + kMessages, 0);
  storeI32(s + kWriteOffset, 0);
  storeI32(s + kReadOffset, 0);
  storeI32(s + kFree, ringSize);
}

bool isSane(const unsigned char* s, int ringSize) {
  int32_t messages = loadI32(s + kMessages);
  int32_t writeOffset = loadI32(s + kWriteOffset);
  int32_t readOffset = loadI32(s + kReadOffset);
  int32_t freeBytes = loadI32(s + kFree);
  // Free bytes outside 0..ringSize would make the used count, ringSize minus free, negative or
  // larger than the ring.
  if (messages < 0 || freeBytes < 0 || freeBytes > ringSize) return false;
  // An offset equal to ringSize is refused because the ring copies take ringSize minus offset as
  // the length before the wrap; put and take keep stored offsets below ringSize by their modulo.
  if (writeOffset < 0 || writeOffset >= ringSize || readOffset < 0 || readOffset >= ringSize) return false;
  // Every waiting message takes at least its 2-byte length.
  if (static_cast<int64_t>(messages) * 2 > ringSize - freeBytes) return false;
  return true;
}

void put(unsigned char* s, int ringSize, const unsigned char* data, int length, uint32_t sender,
         uint32_t addressee) {
  unsigned char* ring = s + kHeaderSize;
  int32_t writeOffset = loadI32(s + kWriteOffset);
  unsigned char prefix[2];
  le::storeU16(prefix, static_cast<uint16_t>(length));
  // Free bytes drop by the prefix and the data before anything is copied.
  storeI32(s + kFree, loadI32(s + kFree) - (length + 2));
  ringWrite(ring, ringSize, writeOffset, prefix, 2);
  // Each step advances modulo ringSize: with ringSize 10 and offset 9, the prefix takes bytes 9
  // and 0 and the data starts at 1.
  writeOffset = (writeOffset + 2) % ringSize;
  ringWrite(ring, ringSize, writeOffset, data, length);
  writeOffset = (writeOffset + length) % ringSize;
  storeI32(s + kWriteOffset, writeOffset);
  storeI32(s + kMessages, loadI32(s + kMessages) + 1);
  // Every put overwrites sender and addressee, so the header names only the last writer, and take
  // reports that sender for whichever message it takes.
  storeU32(s + kSender, sender);
  storeU32(s + kAddressee, addressee);
}

bool take(unsigned char* s, int ringSize, std::string* out, uint32_t* sender) {
  // A slot that claims no messages is reset as well, so its free bytes return to the whole ring.
  if (!isSane(s, ringSize) || loadI32(s + kMessages) < 1) {
    reset(s, ringSize);
    return false;
  }
  const unsigned char* ring = s + kHeaderSize;
  int32_t readOffset = loadI32(s + kReadOffset);
  int32_t used = ringSize - loadI32(s + kFree);
  unsigned char prefix[2];
  ringRead(ring, ringSize, readOffset, prefix, 2);
  int length = le::loadU16(prefix);
  // The length must stay inside what the slot holds and leave room for the
  // lengths of the other waiting messages; a lie is caught at the message
  // that tells it, and taking never leaves a slot that is not sane.
  const int64_t others = static_cast<int64_t>(loadI32(s + kMessages) - 1) * 2;
  // Worked case: ringSize 100 with 80 free gives used 20; with 3 messages waiting, others is 4, so
  // a length above 14 is refused, since 14 + 2 = 16 = 20 - 4.
  if (length + 2 > used - others) {
    reset(s, ringSize);
    return false;
  }

  // out is sized first so that ringRead copies straight into its buffer.
  out->assign(static_cast<size_t>(length), '\0');
  ringRead(ring, ringSize, (readOffset + 2) % ringSize, reinterpret_cast<unsigned char*>(out->data()), length);
  *sender = loadU32(s + kSender);

  storeI32(s + kReadOffset, (readOffset + 2 + length) % ringSize);
  storeI32(s + kFree, loadI32(s + kFree) + length + 2);
  int32_t messages = loadI32(s + kMessages) - 1;
  storeI32(s + kMessages, messages);
  // After the last message the offsets return to zero, so the next writer starts at the ring's
  // beginning.
  if (messages < 1) reset(s, ringSize);
  return true;
}

}  // namespace pipe_slot
