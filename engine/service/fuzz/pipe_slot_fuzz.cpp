// Fuzz target: a slot of the shared-memory channel as another local
// process may have left it, on a private buffer (no shared-memory object).
//
// Input: a 16-bit ring size (3 .. 4096), the 24-byte slot header and the
// ring as found, then a script of operations, one byte each: a byte below
// 0x80 puts a message of that many bytes (taken from the script) the way
// MultiPipe::write does, any other byte takes one the way MultiPipe::read
// does.  Whatever the header holds, no operation may touch memory outside
// the slot; a put on a sane slot keeps it sane; and once the slot has been
// reset, the messages come back exactly as they were put, oldest first.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/service/PipeSlot.h"

namespace {

constexpr int kMaxRing = 4096;
constexpr uint32_t kWriter = 4242;
constexpr uint32_t kReader = 77;

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "pipe_slot: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return -1;
  const int ringSize = 3 + (data[0] | data[1] << 8) % (kMaxRing - 2);
  size_t at = 2;

  // Exactly the slot's bytes, so that the address sanitizer sees any
  // access outside it.
  const size_t slotBytes = pipe_slot::kHeaderSize + static_cast<size_t>(ringSize);
  std::vector<unsigned char> slot(slotBytes, 0);
  const size_t found = std::min(slotBytes, size - at);
  std::memcpy(slot.data(), data + at, found);
  at += found;
  unsigned char* s = slot.data();

  // The messages in the slot while they are known (after a reset).
  bool known = false;
  std::deque<std::string> model;
  auto resetKnown = [&] {
    known = true;
    model.clear();
  };

  while (at < size) {
    const uint8_t op = data[at++];
    if (op < 0x80) {
      const int length = op < size - at ? op : static_cast<int>(size - at);
      const unsigned char* message = data + at;
      at += static_cast<size_t>(length);
      // MultiPipe::write: an idle slot starts afresh, a corrupt one is reset
      // and the message refused, a full one makes the writer wait.
      if (pipe_slot::header(s).messages == 0) {
        pipe_slot::reset(s, ringSize);
        resetKnown();
      }
      if (!pipe_slot::isSane(s, ringSize)) {
        pipe_slot::reset(s, ringSize);
        resetKnown();
        continue;
      }
      if (length > ringSize - 2 || pipe_slot::header(s).freeBytes < length + 2) continue;
      pipe_slot::put(s, ringSize, message, length, kWriter, kReader);
      require(pipe_slot::isSane(s, ringSize), "a put left the slot not sane");
      if (known) model.emplace_back(reinterpret_cast<const char*>(message), static_cast<size_t>(length));
    } else {
      // MultiPipe::read takes only from a slot that says it holds messages.
      if (pipe_slot::header(s).messages <= 0) continue;
      std::string out;
      uint32_t sender = 0;
      if (!pipe_slot::take(s, ringSize, &out, &sender)) {
        require(!known, "a slot written only through put was refused");
        const pipe_slot::Header h = pipe_slot::header(s);
        require(h.messages == 0 && h.freeBytes == ringSize, "a refused slot was not reset");
        resetKnown();
        continue;
      }
      require(out.size() <= static_cast<size_t>(ringSize - 2), "a message longer than the ring");
      if (known) {
        require(!model.empty(), "a message that was never put");
        require(out == model.front(), "a message came back changed");
        require(sender == kWriter, "a message came back from another sender");
        model.pop_front();
      }
      if (pipe_slot::header(s).messages > 0) {
        require(pipe_slot::isSane(s, ringSize), "a take left the slot not sane");
      } else {
        const pipe_slot::Header h = pipe_slot::header(s);
        require(h.freeBytes == ringSize && h.sender == 0, "the last take did not reset the slot");
        if (known) require(model.empty(), "messages were lost");
      }
    }
  }
  return 0;
}
