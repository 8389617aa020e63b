// ProgressBar: the progress line of a build on a terminal.
#include "ProgressBar.h"

#include <unistd.h>

#include <cstdio>

namespace {
// A build that ends sooner than this shows no bar at all.
constexpr auto kQuietPeriod = std::chrono::milliseconds(400);
constexpr int kWidth = 40;
}  // namespace

// The bar is drawn only when the caller asks for it and standard error is a terminal; start_
// begins the quiet period.
ProgressBar::ProgressBar(uint64_t totalBytes, bool enabled)
    : total_(totalBytes), enabled_(enabled && isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {}

ProgressBar::~ProgressBar() { finish(); }

void ProgressBar::update(uint64_t done) {
  // A total of 0 (sizes unknown or empty inputs) never draws, which also keeps the division below
  // from dividing by zero.
  if (!enabled_ || total_ == 0) return;
  if (!shown_ && std::chrono::steady_clock::now() - start_ < kQuietPeriod) return;
  if (done > total_) done = total_;
  // Example: 30 MiB done of 120 MiB gives 25 %, and 25 * 40 / 100 = 10 '#' marks.
  int percent = static_cast<int>(done * 100 / total_);
  // After the first draw, the line is redrawn only when the percentage changes.
  if (shown_ && percent == lastPercent_) return;
  shown_ = true;
  lastPercent_ = percent;
  int filled = percent * kWidth / 100;
  char bar[kWidth + 1];
  for (int i = 0; i < kWidth; ++i) bar[i] = i < filled ? '#' : '.';
  bar[kWidth] = '\0';
  std::fprintf(stderr, "\rSecuring [%s] %3d%%  %.1f of %.1f MiB", bar, percent,
               static_cast<double>(done) / 1048576.0, static_cast<double>(total_) / 1048576.0);
  std::fflush(stderr);
}

// Ends a drawn line with a line feed once and disables later updates; the destructor calls it too,
// so a second call does nothing.
void ProgressBar::finish() {
  if (shown_) {
    std::fputs("\n", stderr);
    shown_ = false;
  }
  enabled_ = false;
}

void ProgressBar::callback(unsigned long long bytesDone, void* context) {
  // |context| must be the ProgressBar registered with setProgressCallback.
  static_cast<ProgressBar*>(context)->update(bytesDone);
}
