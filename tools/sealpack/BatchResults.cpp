// BatchResults: printing a batch's results (see the header).
#include "BatchResults.h"

#include <signal.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "tools/packreader/TextEscape.h"

namespace {

// How many failed line numbers the summary lists.
constexpr size_t kLinesInSummary = 10;

// One line: the engine's messages may hold line ends of their own.
std::string oneLine(const std::string& text) {
  std::string line = text;
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  // Line breaks are already blanks here; forDisplay then handles what else the terminal should not
  // get raw.
  return textesc::forDisplay(line);
}

// The separator goes only between items, never at the ends. Errors are joined with "\n" for JSON
// and "; " for text lines.
std::string joined(const std::vector<std::string>& items, const char* separator) {
  std::string text;
  for (const std::string& item : items) {
    if (!text.empty()) text += separator;
    text += item;
  }
  return text;
}

// Each item is JSON-escaped; an empty list gives "[]".
std::string jsonList(const std::vector<std::string>& items) {
  std::string text = "[";
  for (const std::string& item : items) {
    if (text.size() > 1) text += ", ";
    text += textesc::jsonString(item);
  }
  return text + "]";
}

}  // namespace

BatchResults::BatchResults(bool json, bool quiet, BatchProgress& progress)
    : json_(json), quiet_(quiet), progress_(progress) {}

void BatchResults::add(const BatchResult& result) {
  // Any nonzero status, usage errors included, counts as a failure.
  const bool ok = result.status == 0;
  if (ok) {
    ++written_;
  } else {
    ++failed_;
    // The lowest line numbers, in order, whatever order the jobs end in.
    failedLines_.insert(std::upper_bound(failedLines_.begin(), failedLines_.end(), result.line), result.line);
    if (failedLines_.size() > kLinesInSummary) failedLines_.pop_back();
  }
  // Erases the progress line before anything is printed, and show() at the end redraws it below
  // the new output.
  progress_.clear();
  if (json_) {
    char seconds[32];
    // Microseconds become seconds with six decimals: 1500000 gives "1.500000".
    std::snprintf(seconds, sizeof seconds, "%.6f", static_cast<double>(result.microseconds) / 1e6);
    std::string line = "{\"line\": " + std::to_string(result.line) + ", \"ok\": " + (ok ? "true" : "false") +
                       ", \"exitStatus\": " + std::to_string(result.status);
    if (ok) {
      line += ", \"package\": " + textesc::jsonString(result.package) +
              ", \"bytes\": " + std::to_string(result.contentBytes);
    } else {
      line += ", \"error\": " + textesc::jsonString(joined(result.errors, "\n"));
    }
    line += ", \"seconds\": " + std::string(seconds) + ", \"notes\": " + jsonList(result.notes) + "}";
    std::printf("%s\n", line.c_str());
  } else {
    for (const std::string& note : result.notes) {
      // With --quiet only notes that start with "warning:" are printed.
      if (quiet_ && note.rfind("warning:", 0) != 0) continue;
      // Flushes standard output first, so earlier result lines come before this note when both
      // streams go to one place.
      std::fflush(stdout);
      std::fprintf(stderr, "sealpack: line %llu: %s\n", static_cast<unsigned long long>(result.line),
                   oneLine(note).c_str());
    }
    if (ok) {
      if (!quiet_) {
        std::printf("line %llu: written %s\n", static_cast<unsigned long long>(result.line),
                    textesc::forDisplay(result.package).c_str());
      }
    } else {
      std::printf("line %llu: failed (status %d): %s\n", static_cast<unsigned long long>(result.line),
                  result.status, oneLine(joined(result.errors, "; ")).c_str());
    }
  }
  progress_.show(done(), failed_);
}

void BatchResults::summary(int interrupted, int64_t total, double seconds) const {
  progress_.clear();
  std::fflush(stdout);
  // A quiet batch that ran to its end without a failure prints no summary.
  if (quiet_ && failed_ == 0 && interrupted == 0) return;
  std::string text = std::to_string(written_) + (written_ == 1 ? " package" : " packages") + " written, " +
                     std::to_string(failed_) + (failed_ == 1 ? " job" : " jobs") + " failed";
  if (!failedLines_.empty()) {
    text += " (line";
    text += failed_ > 1 ? "s " : " ";
    for (size_t i = 0; i < failedLines_.size(); ++i) text += (i > 0 ? ", " : "") + std::to_string(failedLines_[i]);
    // The list holds at most ten lines, so ", ..." marks more failures; 13 failures show ten
    // numbers, then ", ...".
    if (failed_ > failedLines_.size()) text += ", ...";
    text += ")";
  }
  char time[32];
  std::snprintf(time, sizeof time, "%.2f s", seconds);
  if (interrupted != 0) {
    // sigabbrev_np gives the name without its "SIG" prefix, or null for an unknown number, shown
    // as "?".
    const char* name = sigabbrev_np(interrupted);
    // With a known total, the jobs not run are total minus those that ended.
    std::string rest = total >= 0 ? std::to_string(static_cast<uint64_t>(total) - done()) + " not run"
                                  : "the rest not run";
    std::fprintf(stderr, "sealpack: stopped by SIG%s: %s, %s, in %s; no partial package is left\n",
                 name != nullptr ? name : "?", text.c_str(), rest.c_str(), time);
  } else {
    std::fprintf(stderr, "sealpack: %s, in %s\n", text.c_str(), time);
  }
}
