// Vr32MemoryInterface: the engine's client of the local packaging service.
//
// Requests go out on the channel "wPipe", replies come back on "rPipe" (both
// 20 slots of 1,024 bytes, so one message is at most 1,022 bytes).  A request
// is built with DataOutputStream; a reply is a big-endian status (negative
// for failure) followed by a UTF text.  The supported-types request is the
// single byte 21; its successful reply text is a run of UTF strings, one file
// extension each (without the dot), ended by an empty one.
//
// Transport failures reach the caller as Vr32MemoryInterfaceException:
// a channel error keeps its text (cut to 127 characters), a wait that ran
// out is "timeout", a service that is missing or has gone away is
// "Could not communicate to Corvane Service.", and one that does not answer
// within kReplyWaitMs says so.
//
// The engine's call is querySupportedTypes(): one request, the sorted list
// of extensions, or a Vr32MemoryInterfaceException with the text to report.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "engine/foundation/SString.h"
#include "engine/foundation/DataInputStream.h"
#include "engine/foundation/DataOutputStream.h"
#include "engine/service/MultiPipe.h"

class Vr32MemoryInterfaceException {
 public:
  static constexpr int kSize = 128;
  explicit Vr32MemoryInterfaceException(const char* format, ...) __attribute__((format(printf, 2, 3)));
  const char* getMessage() const { return message_; }

 private:
  char message_[kSize];
};

class Vr32MemoryInterface {
 public:
  static constexpr int kSlotSize = 1024;
  static constexpr int kSlotCount = 20;
  static constexpr int kRoomWaitMs = 30;
  // The longest wait for a reply.  The service answers within milliseconds;
  // one that has not answered by then is stopped or hung, and the build
  // fails with a message saying so instead of waiting for ever.
  static constexpr int kReplyWaitMs = 5000;
  static constexpr uint8_t kSupportedTypesRequest = 21;
  static constexpr const char* kReadChannel = "rPipe";
  static constexpr const char* kWriteChannel = "wPipe";

  // Opens "rPipe" then "wPipe"; their failures leave as MultiPipeException.
  Vr32MemoryInterface();
  ~Vr32MemoryInterface() = default;
  Vr32MemoryInterface(const Vr32MemoryInterface&) = delete;
  Vr32MemoryInterface& operator=(const Vr32MemoryInterface&) = delete;

  void send(const SString& text);
  void receive(SString& text);
  // Sends the request stream's bytes and decodes the reply; answers its
  // status.  A reply too short for its status and text throws
  // DataInputStreamException.
  int32_t transact();
  // Asks for the supported file types and answers them sorted by byte value.
  // A failure status raises "failure <service text>"; a malformed list
  // throws DataInputStreamException.
  void supportedTypes(std::vector<SString>& out);

  // Reply decoding, apart from the channels: |reply| as received gives its
  // status and |text|; a successful supported-types text gives the sorted
  // list.  Both throw DataInputStreamException for a reply cut short.
  static int32_t decodeReply(const SString& reply, SString& text);
  static void decodeSupportedTypes(const SString& text, std::vector<SString>& out);

  // The whole query of one build: opens the channels, asks, closes them.
  // Every failure, including opening the channels and a malformed reply,
  // arrives as Vr32MemoryInterfaceException.
  static std::vector<SString> querySupportedTypes();

  // Runs |operation| and turns the channel's exceptions into this class's.
  static void translateChannelErrors(const std::function<void()>& operation);

  const SString& getErrorText() const { return errorText_; }
  const SString& getReplyText() const { return replyText_; }
  uint32_t getServerId() const { return serverId_; }
  uint32_t getReplySenderId() const { return replySenderId_; }

 private:
  MultiPipe readPipe_;
  MultiPipe writePipe_;
  SString errorText_;
  SString replyText_;
  DataOutputStream requestStream_;
  uint32_t ownProcessId_;
  uint32_t serverId_;
  uint32_t replySenderId_ = 0;
};
