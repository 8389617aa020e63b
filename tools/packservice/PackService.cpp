// PackService: serving the supported-types request (see the header).
#include "tools/packservice/PackService.h"

#include <unistd.h>

#include <cerrno>
#include <ctime>

#include "engine/foundation/DataInputStream.h"
#include "engine/foundation/DataOutputStream.h"
#include "engine/service/Vr32MemoryInterface.h"
#include "tools/packservice/ServiceLog.h"

namespace {

constexpr int kMaxMessage = Vr32MemoryInterface::kSlotSize - 2;

SString reply(int32_t status, const SString& text) {
  DataOutputStream out(6 + text.GetLength());
  out.writeInt(status);
  out.writeUTF(text);
  SString bytes;
  out.getBuffer(bytes);
  return bytes;
}

void sleepMillis(int ms) {
  timespec ts{0, ms * 1000000L};
  ::nanosleep(&ts, nullptr);  // a signal ends the nap early, which is wanted
}

}  // namespace

PackService::PackService(std::vector<std::string> types) : types_(std::move(types)) {}

PackService::~PackService() { shutdown(); }

bool PackService::encodeSupportedTypes(const std::vector<std::string>& types, SString& result, std::string& error) {
  // The list text is itself a run of UTF strings ended by an empty one.
  size_t textLength = 2;
  for (const std::string& type : types) textLength += 2 + type.size();
  if (4 + 2 + textLength > static_cast<size_t>(kMaxMessage)) {
    error = "the list of " + std::to_string(types.size()) + " extensions takes " + std::to_string(6 + textLength) +
            " bytes; one reply holds at most " + std::to_string(kMaxMessage);
    return false;
  }
  DataOutputStream text(static_cast<int>(textLength));
  for (const std::string& type : types) text.writeUTF(SString(type.data(), static_cast<int>(type.size()), -1));
  text.writeUTF(SString());
  SString list;
  text.getBuffer(list);
  result = reply(0, list);
  return true;
}

SString PackService::answer(const SString& request) const {
  if (request.GetLength() == 1 &&
      static_cast<unsigned char>(request.GetAt(0)) == Vr32MemoryInterface::kSupportedTypesRequest) {
    return typesReply_;
  }
  SString text;
  if (request.IsEmpty()) {
    text = "empty request";
  } else {
    text.Format("unknown request %d", static_cast<unsigned char>(request.GetAt(0)));
  }
  return reply(-1, text);
}

PackService::Start PackService::start(std::string& error) {
  if (!encodeSupportedTypes(types_, typesReply_, error)) return Start::kFailed;
  try {
    requests_ = std::make_unique<MultiPipe>(Vr32MemoryInterface::kSlotSize, Vr32MemoryInterface::kSlotCount,
                                            Vr32MemoryInterface::kWriteChannel, Vr32MemoryInterface::kRoomWaitMs);
    replies_ = std::make_unique<MultiPipe>(Vr32MemoryInterface::kSlotSize, Vr32MemoryInterface::kSlotCount,
                                           Vr32MemoryInterface::kReadChannel, Vr32MemoryInterface::kRoomWaitMs);
    // Replies first: a client that finds "wPipe" served must get its answer.
    if (!replies_->registerServer()) {
      error = "another service (process " + std::to_string(replies_->getServerId()) + ") is registered";
      return Start::kAnotherServiceRuns;
    }
    if (!requests_->registerServer()) {
      error = "another service (process " + std::to_string(requests_->getServerId()) + ") is registered";
      replies_->unregisterServer();
      return Start::kAnotherServiceRuns;
    }
    int stale = requests_->reclaimDeadSlots() + replies_->reclaimDeadSlots();
    if (stale > 0) service_log::info("freed %d slot(s) left for ended processes", stale);
  } catch (const MultiPipeException& e) {
    error = e.getMessage();
    return Start::kFailed;
  }
  service_log::info("serving %zu file types as process %d", types_.size(), static_cast<int>(::getpid()));
  return Start::kServing;
}

bool PackService::stillRegistered() const {
  uint32_t self = static_cast<uint32_t>(::getpid());
  return requests_->getServerId() == self && replies_->getServerId() == self;
}

void PackService::serveOne(const SString& request, uint32_t requester) {
  SString response = answer(request);
  uint32_t addressee = requester;
  try {
    replies_->write(response.GetData(), response.GetLength(), addressee, 0);
  } catch (const MultiPipeException& e) {
    service_log::warning("reply to process %u not sent: %s", requester, e.getMessage());
  } catch (const MultiPipeTimeoutException&) {
    service_log::warning("reply to process %u not sent: no room on the reply channel", requester);
  } catch (const MultiPipePeerException&) {
    service_log::warning("reply to process %u not sent: registration lost", requester);
  }
}

bool PackService::run(const volatile sig_atomic_t& stop) {
  while (!stop) {
    bool served = false;
    uint32_t seen = 0;
    try {
      if (!stillRegistered()) {
        // Our pid was cleared (a client judged us gone): claim the channels
        // back unless another live service has taken them meanwhile.
        if (!replies_->registerServer() || !requests_->registerServer()) {
          service_log::error("another service has taken over the channels");
          return false;
        }
        service_log::warning("registration was lost and has been renewed");
      }
      // Taken before looking, so that a request signalled after the look
      // ends the wait below at once.
      seen = requests_->signalSnapshot();
      SString request;
      uint32_t requester = 0;
      while (!stop && requests_->tryRead(request, 0, requester)) {
        serveOne(request, requester);
        served = true;
      }
    } catch (const MultiPipeException& e) {
      // A channel error, or a client that holds the channel lock and does
      // not let go (stopped): serve on, the next round may succeed.
      service_log::warning("request dropped: %s", e.getMessage());
      sleepMillis(Vr32MemoryInterface::kRoomWaitMs);
      continue;
    }
    // Clients signal their requests; one that does not is served at the
    // next look, a room-wait interval later.  A stop signal ends the wait.
    if (!served && !stop) requests_->waitForSignal(seen, 0, Vr32MemoryInterface::kRoomWaitMs);
  }
  return true;
}

void PackService::shutdown() {
  // Requests first, so that no client sends what would not be answered.
  try {
    if (requests_) requests_->unregisterServer();
    if (replies_) replies_->unregisterServer();
  } catch (const MultiPipeException& e) {
    service_log::error("registration not cleared: %s", e.getMessage());
  }
  requests_.reset();
  replies_.reset();
}
