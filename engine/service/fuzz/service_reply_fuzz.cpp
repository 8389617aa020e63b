// Fuzz target: what the engine reads from the packaging service.  Any local
// process can write to the reply channel, so a reply is untrusted bytes.
// Each input is decoded as a whole reply (status and text, then the
// supported-types list of a successful one) and, from its second byte on,
// read item by item with DataInputStream in an order the first byte picks.
//
// Checks: a reply cut short throws DataInputStreamException; a decoded list
// is sorted, holds no empty entry and writes back (DataOutputStream) to a
// text that decodes to the same list; a failed read leaves the position
// where the documentation says and a good one moves it by the item's size.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/foundation/DataInputStream.h"
#include "engine/foundation/DataOutputStream.h"
#include "engine/service/Vr32MemoryInterface.h"

namespace {

void require(bool condition, const char* what) {
  if (condition) return;
  std::fprintf(stderr, "service_reply: %s\n", what);
  std::abort();
}

bool ordered(const SString& a, const SString& b) {
  const int common = a.GetLength() < b.GetLength() ? a.GetLength() : b.GetLength();
  const int order = std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(common));
  return order != 0 ? order < 0 : a.GetLength() <= b.GetLength();
}

void decodeWholeReply(const SString& reply) {
  SString text;
  int32_t status = 0;
  try {
    status = Vr32MemoryInterface::decodeReply(reply, text);
  } catch (const DataInputStreamException&) {
    return;
  }
  require(text.GetLength() <= reply.GetLength() - 6, "the reply text is longer than the reply");
  if (status < 0) return;

  std::vector<SString> types;
  try {
    Vr32MemoryInterface::decodeSupportedTypes(text, types);
  } catch (const DataInputStreamException&) {
    return;
  }
  for (size_t i = 0; i < types.size(); ++i) {
    require(!types[i].IsEmpty(), "an empty entry in the list");
    if (i > 0) require(ordered(types[i - 1], types[i]), "the list is not sorted");
  }

  DataOutputStream out;
  for (const SString& type : types) out.writeUTF(type);
  out.writeUTF(SString());
  SString written;
  out.getBuffer(written);
  std::vector<SString> again;
  Vr32MemoryInterface::decodeSupportedTypes(written, again);
  require(again.size() == types.size(), "the written list decodes to another length");
  for (size_t i = 0; i < types.size(); ++i) require(again[i] == types[i], "the written list decodes to other entries");
}

void readItems(uint8_t order, const SString& bytes) {
  DataInputStream in(bytes);
  uint32_t pick = order * 2654435761u + 1;
  for (int step = 0; step < 4096 && in.available() > 0; ++step) {
    pick = pick * 1103515245u + 12345u;
    const int before = in.getPosition();
    const int kind = static_cast<int>((pick >> 16) & 3);
    try {
      switch (kind) {
        case 0:
          (void)in.readInt();
          require(in.getPosition() == before + 4, "readInt moved by other than 4");
          break;
        case 1:
          (void)in.readShort();
          require(in.getPosition() == before + 2, "readShort moved by other than 2");
          break;
        case 2:
          (void)in.readByte();
          require(in.getPosition() == before + 1, "readByte moved by other than 1");
          break;
        default: {
          SString text;
          in.readUTF(text);
          require(in.getPosition() == before + 2 + text.GetLength(), "readUTF moved by other than its string");
          break;
        }
      }
    } catch (const DataInputStreamException&) {
      const int expected = kind == 3 && before + 2 <= bytes.GetLength() ? before + 2 : before;
      require(in.getPosition() == expected, "a failed read moved the position elsewhere");
      return;
    }
    require(in.available() >= 0, "the position ran past the end");
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 65536) return -1;
  const int length = static_cast<int>(size);
  decodeWholeReply(SString(reinterpret_cast<const char*>(data), length, length));
  if (size > 0) readItems(data[0], SString(reinterpret_cast<const char*>(data + 1), length - 1, length - 1));
  return 0;
}
