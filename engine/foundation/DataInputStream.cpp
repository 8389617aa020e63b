// DataInputStream: big-endian reads over a received message (see the header).
#include "engine/foundation/DataInputStream.h"

#include <cstdarg>
#include <cstdio>

#include "engine/foundation/FormatMessage.h"

DataInputStreamException::DataInputStreamException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  // Formats into the message_ array, bounded by its size.
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

DataInputStream::DataInputStream(const SString& buffer) : buffer_(buffer), position_(0) {}

uint32_t DataInputStream::readGenericValueWSwap(int size) {
  // The check comes before anything is read, so a short read throws with position_ unchanged.
  if (available() < size) throw DataInputStreamException("DataInputStream::readGenericValueWSwap : not enough data");
  const unsigned char* bytes = reinterpret_cast<const unsigned char*>(buffer_.GetData()) + position_;
  uint32_t value = 0;
  // Bytes are taken most significant first: 0x01 0x02 with size 2 give 0x0102.
  for (int i = 0; i < size; ++i) value = (value << 8) | bytes[i];
  position_ += size;
  return value;
}

// The cast keeps the bit pattern, so 0xFF 0xFF 0xFF 0xFF reads as -1.
int32_t DataInputStream::readInt() { return static_cast<int32_t>(readGenericValueWSwap(4)); }

int16_t DataInputStream::readShort() { return static_cast<int16_t>(readGenericValueWSwap(2)); }

uint8_t DataInputStream::readByte() { return static_cast<uint8_t>(readGenericValueWSwap(1)); }

void DataInputStream::readUTF(SString& out) {
  int16_t length;
  try {
    // A successful read moves the position two bytes, and it stays moved even if the length check
    // below throws.
    length = readShort();
  } catch (const DataInputStreamException&) {
    // Only the message changes here. The position is unchanged, since readShort threw before
    // advancing.
    throw DataInputStreamException("DataInputStream::readUTF() : Read string length error");
  }
  // A negative prefix cannot describe a string; treating it as a count would
  // move the position backwards.
  if (length < 0 || available() < length) throw DataInputStreamException("DataInputStream::readUTF(): not enough data");
  out = SString(buffer_.GetData() + position_, length, length);
  position_ += length;
}
