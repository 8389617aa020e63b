// PipeSlot: the format of one slot of a shared-memory channel (MultiPipe),
// over a slot's bytes wherever they lie.
//
// A slot is a 24-byte header of little-endian words (sender pid, addressee
// pid, messages waiting, write offset, read offset, free bytes) and a ring
// of |ringSize| bytes holding the messages, each a 16-bit length and its
// bytes, either of which may wrap.  The slot sits in memory that every
// local process can write, so nothing read from it is trusted: isSane()
// tells whether the header can address the ring at all, and take() refuses
// a message whose length runs past what the slot holds.
#pragma once

#include <cstdint>
#include <string>

namespace pipe_slot {

constexpr int kHeaderSize = 24;

struct Header {
  uint32_t sender;
  uint32_t addressee;
  int32_t messages;
  int32_t writeOffset;
  int32_t readOffset;
  int32_t freeBytes;
};

Header header(const unsigned char* slot);

// An empty slot: no sender or addressee, the whole ring free.
void reset(unsigned char* slot, int ringSize);

// Offsets inside the ring, free bytes within it, and room for the 2-byte
// length of every waiting message.
bool isSane(const unsigned char* slot, int ringSize);

// Appends a message of |length| bytes from |sender| to |addressee|.  The
// caller has made sure the slot is sane and that |length| + 2 bytes are
// free.
void put(unsigned char* slot, int ringSize, const unsigned char* data, int length, uint32_t sender,
         uint32_t addressee);

// Takes the oldest message into |out| and its sender into |sender|; the
// slot is reset once its last message is taken.  False, with the slot
// reset, when the slot is not sane, holds no message or the message's
// length runs past the bytes in use (less 2 for each other waiting
// message).  Taking from a sane slot leaves it sane.
bool take(unsigned char* slot, int ringSize, std::string* out, uint32_t* sender);

}  // namespace pipe_slot
