// DataOutputStream: builds a service message byte by byte.
//
// The buffer grows in whole 64-byte blocks of 0xFF; only the bytes written
// so far (getBuffer) make up the message.  The big-endian helpers write the
// encodings that DataInputStream reads.
#pragma once

#include <cstdint>

#include "engine/foundation/SString.h"

class DataOutputStreamException {
 public:
  static constexpr int kSize = 2048;
  explicit DataOutputStreamException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class DataOutputStream {
 public:
  static constexpr int kGrowth = 64;

  // A capacity of 0 or less means 64.
  explicit DataOutputStream(int initialCapacity = kGrowth);

  // Makes room for |count| more bytes.
  void testBuffer(int count);
  void writeByte(uint8_t value);
  void writeShort(int16_t value);
  void writeInt(int32_t value);
  // A 16-bit length, then the bytes; longer than 32,767 bytes is refused
  // because the reader takes the length as signed.
  void writeUTF(const SString& text);

  void reset();
  void getBuffer(SString& out) const;

  int getPosition() const { return position_; }
  int getCapacity() const { return buffer_.GetLength(); }

 private:
  SString buffer_;
  int32_t position_ = 0;
};
