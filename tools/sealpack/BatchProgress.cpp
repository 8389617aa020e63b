// BatchProgress: the progress line of a batch (see the header).
#include "BatchProgress.h"

#include <unistd.h>

#include <cstdio>

namespace {
constexpr int kWidth = 40;
constexpr auto kRedrawEvery = std::chrono::milliseconds(100);
}  // namespace

// Drawing needs a terminal on standard error, because the line is rewritten in place with a
// carriage return and an erase sequence.
BatchProgress::BatchProgress(int64_t total, bool enabled)
    : total_(total), enabled_(enabled && isatty(STDERR_FILENO) == 1) {}

// finish() also disables drawing, so a later show() does nothing.
BatchProgress::~BatchProgress() { finish(); }

// Moves to the start of the line and erases it, so the next result line starts clean. |shown_|
// keeps this from erasing a line this object never drew.
void BatchProgress::clear() {
  if (!shown_) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  shown_ = false;
}

void BatchProgress::show(uint64_t done, uint64_t failed, bool now) {
  if (!enabled_) return;
  done_ = done;
  failed_ = failed;
  const auto time = std::chrono::steady_clock::now();
  if (!now && time - lastDrawn_ < kRedrawEvery) return;
  lastDrawn_ = time;
  std::fflush(stdout);  // result lines first, when both go to the terminal
  if (total_ > 0) {
    // With 7 of 20 done: percent is 35, and 35*40/100 fills 14 of the 40 cells with '#'.
    const int percent = static_cast<int>(done * 100 / static_cast<uint64_t>(total_));
    const int filled = percent * kWidth / 100;
    char bar[kWidth + 1];
    for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
    bar[kWidth] = '\0';
    std::fprintf(stderr, "\r\033[KJobs [%s] %3d%%  %llu of %lld", bar, percent,
                 static_cast<unsigned long long>(done), static_cast<long long>(total_));
  } else {
    // An unknown total (-1) has no bar, only the count.
    std::fprintf(stderr, "\r\033[KJobs done: %llu", static_cast<unsigned long long>(done));
  }
  if (failed > 0) std::fprintf(stderr, ", %llu failed", static_cast<unsigned long long>(failed));
  std::fflush(stderr);
  shown_ = true;
}

void BatchProgress::finish() {
  clear();
  enabled_ = false;
}
