// Vr32MemoryInterface: the supported-types request (see the header).
#include "engine/service/Vr32MemoryInterface.h"

#include <unistd.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/foundation/FormatMessage.h"

Vr32MemoryInterfaceException::Vr32MemoryInterfaceException(const char* format, ...) {
  va_list args;
  va_start(args, format);
  formatMessage(message_, sizeof message_, format, args);
  va_end(args);
}

// Members start in declaration order, so readPipe_ opens before writePipe_, and serverId_ is read
// from writePipe_ only after that channel has opened.
Vr32MemoryInterface::Vr32MemoryInterface()
    : readPipe_(kSlotSize, kSlotCount, kReadChannel, kRoomWaitMs, 0, true),
      writePipe_(kSlotSize, kSlotCount, kWriteChannel, kRoomWaitMs, 0, true),
      requestStream_(64),
      ownProcessId_(static_cast<uint32_t>(::getpid())),
      serverId_(writePipe_.getServerId()) {}

// The order of the catches matters. A channel error's text goes through "%s", so a percent sign in
// it is not read as a format. This class's own exception passes through unchanged, and anything
// else becomes the generic message.
void Vr32MemoryInterface::translateChannelErrors(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const MultiPipeException& e) {
    throw Vr32MemoryInterfaceException("%s", e.getMessage());
  } catch (const MultiPipeTimeoutException&) {
    throw Vr32MemoryInterfaceException("timeout");
  } catch (const Vr32MemoryInterfaceException&) {
    throw;
  } catch (...) {
    throw Vr32MemoryInterfaceException("Could not communicate to Corvane Service.");
  }
}

void Vr32MemoryInterface::send(const SString& text) {
  // Addressed to the server id read when the channels opened, with this process's id as sender.
  translateChannelErrors([&] { writePipe_.write(text.GetData(), text.GetLength(), serverId_, ownProcessId_); });
}

void Vr32MemoryInterface::receive(SString& text) {
  translateChannelErrors([&] {
    try {
      // Waits up to kReplyWaitMs for a message addressed to this process and stores its sender in
      // replySenderId_. The inner catch runs first, so a timeout here gets the specific message
      // instead of the plain "timeout".
      readPipe_.read(text, ownProcessId_, replySenderId_, true, kReplyWaitMs);
    } catch (const MultiPipeTimeoutException&) {
      // Alive and registered, but not answering: stopped, hung, or not
      // reading this channel any more.
      throw Vr32MemoryInterfaceException("Corvane Service (process %u) did not answer within %d seconds",
                                         readPipe_.getServerId(), kReplyWaitMs / 1000);
    }
  });
}

int32_t Vr32MemoryInterface::decodeReply(const SString& reply, SString& text) {
  DataInputStream stream(reply);
  // Four status bytes, then the UTF text behind its two-byte length, so any reply shorter than six
  // bytes throws.
  const int32_t status = stream.readInt();
  stream.readUTF(text);
  return status;
}

void Vr32MemoryInterface::decodeSupportedTypes(const SString& text, std::vector<SString>& out) {
  out.clear();
  // An empty text is an empty list; a text that is cut short is an error.
  if (text.IsEmpty()) return;
  DataInputStream stream(text);
  for (;;) {
    SString type;
    stream.readUTF(type);
    // The loop ends at the first empty string; a text that has none runs out and readUTF throws.
    // Bytes after the marker are ignored.
    if (type.IsEmpty()) break;
    out.push_back(type);
  }
  // By byte value; a text that is a prefix of another sorts first.
  std::sort(out.begin(), out.end(), [](const SString& a, const SString& b) {
    // For "pd" against "pdf", common is 2 and memcmp gives 0, so the shorter "pd" sorts first.
    int common = std::min(a.GetLength(), b.GetLength());
    int order = std::memcmp(a.GetData(), b.GetData(), static_cast<size_t>(common));
    return order != 0 ? order < 0 : a.GetLength() < b.GetLength();
  });
}

int32_t Vr32MemoryInterface::transact() {
  // replyText_ first carries the outgoing request bytes, then the raw reply, and after decoding
  // only the reply's text.
  requestStream_.getBuffer(replyText_);
  send(replyText_);
  receive(replyText_);
  SString text;
  int32_t status = decodeReply(replyText_, text);
  replyText_ = text;
  // A failure text is kept in errorText_ as well, for the exception in supportedTypes.
  if (status < 0) errorText_ = replyText_;
  return status;
}

void Vr32MemoryInterface::supportedTypes(std::vector<SString>& out) {
  out.clear();
  // Clearing earlier state means a second call on the same object sends just the single request
  // byte.
  replyText_ = SString();
  requestStream_.reset();
  requestStream_.writeByte(kSupportedTypesRequest);

  if (transact() < 0) throw Vr32MemoryInterfaceException("failure %s", errorText_.GetData());
  decodeSupportedTypes(replyText_, out);
}

std::vector<SString> Vr32MemoryInterface::querySupportedTypes() {
  std::vector<SString> types;
  try {
    // Built inside the try, so failures while opening the channels reach the caller through the
    // same translation as failures of the request.
    Vr32MemoryInterface service;
    service.supportedTypes(types);
  } catch (const MultiPipeException& e) {
    throw Vr32MemoryInterfaceException("%s", e.getMessage());
  } catch (const DataInputStreamException& e) {
    // A cut-short reply gets a prefix naming a malformed reply; the other exceptions keep their
    // text as it is.
    throw Vr32MemoryInterfaceException("malformed reply from Corvane Service: %s", e.getMessage());
  } catch (const DataOutputStreamException& e) {
    throw Vr32MemoryInterfaceException("%s", e.getMessage());
  } catch (const SStringException& e) {
    throw Vr32MemoryInterfaceException("%s", e.getMessage());
  }
  return types;
}
