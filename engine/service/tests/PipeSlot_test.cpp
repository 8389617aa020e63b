// PipeSlot: the slot format of the shared-memory channel on a private buffer.
#include "engine/service/PipeSlot.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

// Drives the pipe_slot functions directly on a heap buffer of one slot header and a 16-byte ring,
// with no sharing between processes. Slot writes messages as fixed ids 11 and 22 and takes them
// back with their sender. The first test walks offsets round the ring and checks that every
// message returns in order and that the slot ends empty. The second writes header fields and a
// first length that contradict each other, and checks that take refuses the slot and resets it.
constexpr int kRing = 16;

// A zero-filled slot: kHeaderSize header bytes followed by the ring.
struct Slot {
  std::vector<unsigned char> bytes = std::vector<unsigned char>(pipe_slot::kHeaderSize + kRing, 0);
  unsigned char* data() { return bytes.data(); }
  unsigned char* ring() { return bytes.data() + pipe_slot::kHeaderSize; }
  // Writes a raw 32-bit header field, so tests can state values the slot functions would never
  // write.
  void setWord(int offset, int32_t value) { std::memcpy(bytes.data() + offset, &value, 4); }
  void put(const std::string& text) {
    // Every message goes in as the same pair, 11 and 22.
    pipe_slot::put(data(), kRing, reinterpret_cast<const unsigned char*>(text.data()),
                   static_cast<int>(text.size()), 11, 22);
  }
  // Returns take's result; out is left alone when take refuses.
  bool take(std::string* out) {
    uint32_t sender = 0;
    return pipe_slot::take(data(), kRing, out, &sender);
  }
};

TEST(PipeSlotTest, MessagesWrapAroundTheRingAndComeBackInOrder) {
  Slot slot;
  // Start from a reset slot, unlike the second test, which sets every field by hand.
  pipe_slot::reset(slot.data(), kRing);
  std::string out;
  // Offsets walk round the 16-byte ring several times; prefixes and bodies
  // both get split at its end.
  for (int round = 0; round < 6; ++round) {
    // Each round stores 7 + 3 = 10 bytes. Round four starts at 40 mod 16 = 8: "hello" fills 8 to
    // 14, and the one-byte message's prefix lies on 15 and 0.
    slot.put("hello");
    slot.put(std::string(1, static_cast<char>('a' + round)));
    // The header must stay consistent after each pair of writes, before anything is taken.
    ASSERT_TRUE(pipe_slot::isSane(slot.data(), kRing));
    ASSERT_TRUE(slot.take(&out));
    EXPECT_EQ(out, "hello");
    ASSERT_TRUE(slot.take(&out));
    EXPECT_EQ(out, std::string(1, static_cast<char>('a' + round)));
  }
  // All twelve messages are taken, so the slot is back to no messages, a free ring and no sender.
  const pipe_slot::Header h = pipe_slot::header(slot.data());
  EXPECT_EQ(h.messages, 0);
  EXPECT_EQ(h.freeBytes, kRing);
  EXPECT_EQ(h.sender, 0u);
}

// Each case breaks one field of a header that is otherwise consistent: one 3-byte message using 5
// bytes (write offset 5, 11 free, first length 3).
TEST(PipeSlotTest, LyingHeadersAreRefusedAndTheSlotReset) {
  struct Case {
    const char* what;
    int32_t messages, writeOffset, readOffset, freeBytes;
    uint16_t firstLength;
  } cases[] = {
      {"length past the bytes in use", 1, 5, 0, 11, 200},
      // Two messages of 3 bytes each (10 bytes with prefixes); the first
      // claims 7, which would swallow part of the second one's length.
      {"length into the next message", 2, 10, 0, 6, 7},
      {"read offset outside the ring", 1, 5, kRing, 11, 3},
      {"more free bytes than the ring", 1, 5, 0, kRing + 1, 3},
      {"negative message count", -1, 5, 0, 11, 3},
      {"no room for every message's length", 4, 5, 0, 11, 3},
  };
  // Every case starts from a fresh zeroed slot, so no earlier case's reset hides a failure.
  for (const Case& c : cases) {
    Slot slot;
    // Header words: messages at 8, write offset at 12, read offset at 16, free bytes at 20.
    slot.setWord(8, c.messages);
    slot.setWord(12, c.writeOffset);
    slot.setWord(16, c.readOffset);
    slot.setWord(20, c.freeBytes);
    // The first length prefix is stored lowest byte first.
    slot.ring()[0] = static_cast<unsigned char>(c.firstLength);
    slot.ring()[1] = static_cast<unsigned char>(c.firstLength >> 8);
    std::string out = "unchanged";
    // Four messages need at least 8 bytes of prefixes, yet only 5 are in use; that case is refused
    // like the others.
    EXPECT_FALSE(slot.take(&out)) << c.what;
    const pipe_slot::Header h = pipe_slot::header(slot.data());
    // A refused slot is reset, not left with the lying header.
    EXPECT_EQ(h.messages, 0) << c.what;
    EXPECT_EQ(h.freeBytes, kRing) << c.what;
  }
}

}  // namespace
