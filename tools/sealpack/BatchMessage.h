// BatchMessage: what the batch and its worker processes tell each other
// over their socket: a job (its line of the job file) one way, the job's
// result the other.  Each message is one frame: a 32-bit length, then
// fields that are each a 32-bit length and their bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct BatchJob {
  uint64_t line = 0;  // its line number in the job file
  std::string text;
};

struct BatchResult {
  uint64_t line = 0;
  int status = 0;           // as `sealpack pack` would exit
  std::string package;      // the path written, when it succeeded
  uint64_t contentBytes = 0;
  uint64_t microseconds = 0;
  std::vector<std::string> errors;  // why it failed
  std::vector<std::string> notes;   // warnings and what it did on its own
};

namespace batch_message {

// False when the other side has gone.
bool send(int fd, const BatchJob& job);
bool send(int fd, const BatchResult& result);
// False at the end of the stream or for a frame that is not one.
bool receive(int fd, BatchJob* job);
bool receive(int fd, BatchResult* result);

}  // namespace batch_message
