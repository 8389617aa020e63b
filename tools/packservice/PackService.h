// PackService: the local packaging service's work on the two channels.
//
// It opens "wPipe" (requests in) and "rPipe" (replies out), registers its
// process id and the available flag on both, takes back slots left for
// processes that have ended, and answers every supported-types request with
// the configured extensions, addressed to the requester's process id.  Any
// other request is answered with a negative status and a short text.  It
// wakes when a client signals its request, and looks every 30 ms for the
// requests of clients that do not signal.
#pragma once

#include <signal.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/foundation/SString.h"
#include "engine/service/MultiPipe.h"

class PackService {
 public:
  enum class Start { kServing, kAnotherServiceRuns, kFailed };

  explicit PackService(std::vector<std::string> types);
  ~PackService();

  // The reply to a supported-types request; false with |error| when the list
  // does not fit one message.
  static bool encodeSupportedTypes(const std::vector<std::string>& types, SString& reply, std::string& error);
  // The reply to |request|.
  SString answer(const SString& request) const;

  Start start(std::string& error);
  // Serves until |stop| is set (by a signal); answers false when the
  // service lost its registration to another process.
  bool run(const volatile sig_atomic_t& stop);
  // Clears the registration; also done on destruction.
  void shutdown();

 private:
  bool stillRegistered() const;
  void serveOne(const SString& request, uint32_t requester);

  std::vector<std::string> types_;
  SString typesReply_;
  std::unique_ptr<MultiPipe> requests_;  // "wPipe"
  std::unique_ptr<MultiPipe> replies_;   // "rPipe"
};
