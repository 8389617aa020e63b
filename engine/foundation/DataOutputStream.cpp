// DataOutputStream: the growing message buffer (see the header).
#include "engine/foundation/DataOutputStream.h"

#include <cstdarg>
#include <cstdio>
#include <new>
#include <string>

#include "engine/foundation/FormatMessage.h"

namespace {

// |count| bytes of 0xFF, the filler of unwritten room.
SString filler(int count) {
  // The bytes are built in a std::string first, so the SString is made from |count| ready bytes of
  // 0xFF.
  std::string bytes(static_cast<size_t>(count), '\xFF');
  return SString(bytes.data(), count, count);
}

}  // namespace

DataOutputStreamException::DataOutputStreamException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

DataOutputStream::DataOutputStream(int initialCapacity) {
  // Zero or a negative request falls back to one 64-byte block.
  int capacity = initialCapacity > 0 ? initialCapacity : kGrowth;
  try {
    buffer_ = filler(capacity);
  } catch (const SStringException&) {
    throw DataOutputStreamException("DataOutputStream(): Failed to allocate memory");
  } catch (const std::bad_alloc&) {
    throw DataOutputStreamException("DataOutputStream(): Failed to allocate memory");
  }
}

void DataOutputStream::testBuffer(int count) {
  // A negative count asks for nothing, and the sum is taken in 64 bits so a position plus a large
  // count cannot wrap.
  if (count < 0) count = 0;
  int64_t missing = static_cast<int64_t>(position_) + count - buffer_.GetLength();
  if (missing <= 0) return;
  // Growth is whole blocks, one more than the whole blocks missing. With 64 bytes held, position
  // 60 and 10 wanted, 6 are missing and 64 are added; exactly 64 missing adds 128.
  int64_t grow = (missing / kGrowth + 1) * kGrowth;
  // The cap at half of INT32_MAX keeps lengths and positions well inside int.
  if (buffer_.GetLength() + grow > INT32_MAX / 2) throw DataOutputStreamException("testBuffer(): Failed to allocate memory");
  try {
    SString extra = filler(static_cast<int>(grow));
    // The old bytes come first and the filler after them, so everything written so far keeps its
    // position.
    buffer_ = SString(buffer_.GetData(), buffer_.GetLength(), extra.GetData(), extra.GetLength());
  } catch (const SStringException&) {
    throw DataOutputStreamException("testBuffer(): Failed to allocate memory");
  } catch (const std::bad_alloc&) {
    throw DataOutputStreamException("testBuffer(): Failed to allocate memory");
  }
}

void DataOutputStream::writeByte(uint8_t value) {
  testBuffer(1);
  buffer_[position_] = static_cast<char>(value);
  ++position_;
}

void DataOutputStream::writeShort(int16_t value) {
  // The bits are taken unsigned so the shift is logical: -2 (0xFFFE) writes FF, then FE.
  uint16_t bits = static_cast<uint16_t>(value);
  writeByte(static_cast<uint8_t>(bits >> 8));
  writeByte(static_cast<uint8_t>(bits));
}

void DataOutputStream::writeInt(int32_t value) {
  uint32_t bits = static_cast<uint32_t>(value);
  // Most significant byte first: 0x01020304 writes 01 02 03 04.
  for (int shift = 24; shift >= 0; shift -= 8) writeByte(static_cast<uint8_t>(bits >> shift));
}

void DataOutputStream::writeUTF(const SString& text) {
  int length = text.GetLength();
  if (length > INT16_MAX) throw DataOutputStreamException("writeUTF(): string of %d bytes is too long", length);
  // Room for the prefix and every byte is made once, so the per-byte writes below never grow the
  // buffer.
  testBuffer(2 + length);
  writeShort(static_cast<int16_t>(length));
  for (int i = 0; i < length; ++i) writeByte(static_cast<uint8_t>(text.GetAt(i)));
}

void DataOutputStream::reset() {
  // The buffer becomes empty, with capacity 0; the next write grows it by whole blocks again.
  buffer_ = SString();
  position_ = 0;
}

void DataOutputStream::getBuffer(SString& out) const {
  // Only the first position_ bytes are copied; the 0xFF room beyond them never becomes part of the
  // message.
  out = position_ > 0 ? SString(buffer_.GetData(), position_, position_) : SString();
}
