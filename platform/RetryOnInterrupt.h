// Retrying a system call that a signal interrupted before it did anything.
#pragma once

#include <cerrno>

namespace plat {

// Calls |call| again for as long as it fails with EINTR and returns its last
// result.  A failure is a negative result with errno set, as read, write,
// open, poll, waitpid, nanosleep and getrandom report one.
template <typename Call>
auto retryOnInterrupt(Call call) -> decltype(call()) {
  for (;;) {
    auto result = call();
    if (!(result < 0 && errno == EINTR)) return result;
  }
}

}  // namespace plat
