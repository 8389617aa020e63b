// DataInputStream: reads the big-endian integers and length-prefixed strings
// of a service message out of a received buffer.
//
// Every read checks that the buffer still holds the whole item and throws
// DataInputStreamException otherwise, so a short or lying message can never
// make a read run past its end.  A failed read leaves the position where the
// item began (for readUTF: just after its length prefix).
#pragma once

#include <cstdint>

#include "engine/foundation/SString.h"

class DataInputStreamException {
 public:
  static constexpr int kSize = 1024;
  explicit DataInputStreamException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class DataInputStream {
 public:
  DataInputStream() = default;
  explicit DataInputStream(const SString& buffer);

  int32_t readInt();
  int16_t readShort();
  uint8_t readByte();
  // A 16-bit length n (read as signed), then n raw bytes.
  void readUTF(SString& out);

  int getPosition() const { return position_; }
  int available() const { return buffer_.GetLength() - position_; }

 private:
  // Reads |size| bytes at the position as one big-endian value.
  uint32_t readGenericValueWSwap(int size);

  SString buffer_;
  int32_t position_ = 0;
};
