// Progress line: the bar's text and its redrawing.
#include "batch/ProgressBar.h"

#include <cmath>
#include <cstdio>

namespace {

// Turns a count of steps into one line of text and redraws it over itself on standard error.
// ProgressLine builds the text and ends it with TimeLeft's estimate. Show compares that text with
// the line last drawn, which Finish also consults to decide whether a newline is due.
constexpr int kBarWidth = 40;  // characters
constexpr int64_t kMinute = 60;
constexpr int64_t kHour = 3600;

std::string TimeLeft(int64_t done, int64_t total, double elapsedSeconds) {
  if (done <= 0) return "time left unknown";
  const double left =
      elapsedSeconds * static_cast<double>(total - done) / static_cast<double>(done);
  // Rounded up before the units are split, so 59.2 s becomes 60 and reads "1 min 00 s".
  const auto s = static_cast<int64_t>(std::ceil(left));
  char buf[64];
  if (s < kMinute) {
    std::snprintf(buf, sizeof buf, "about %lld s left", static_cast<long long>(s));
  } else if (s < kHour) {
    std::snprintf(buf, sizeof buf, "about %lld min %02lld s left",
                  static_cast<long long>(s / kMinute), static_cast<long long>(s % kMinute));
  } else {
    std::snprintf(buf, sizeof buf, "about %lld h %02lld min left",
                  static_cast<long long>(s / kHour), static_cast<long long>(s % kHour / kMinute));
  }
  return buf;
}

}  // namespace

std::string ProgressLine(int64_t done, int64_t total, double elapsedSeconds) {
  // Avoids dividing by zero below; Show draws nothing for an empty line.
  if (total <= 0) return std::string();
  // Truncated, so 1999 of 2000 gives 999 and shows 99.9%, not a premature 100.0%.
  const int64_t permille = done * 1000 / total;
  const auto filled = static_cast<std::size_t>(done * kBarWidth / total);
  std::string bar(filled, '#');
  bar.resize(kBarWidth, '.');
  char head[160];
  std::snprintf(head, sizeof head, "[%s] %5.1f%%  step %lld of %lld, ", bar.c_str(),
                static_cast<double>(permille) / 10, static_cast<long long>(done),
                static_cast<long long>(total));
  return head + TimeLeft(done, total, elapsedSeconds);
}

ProgressBar::ProgressBar() : start_(std::chrono::steady_clock::now()) {}

void ProgressBar::Show(int64_t done, int64_t total) {
  const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start_;
  std::string line = ProgressLine(done, total, elapsed.count());
  if (line.empty() || line == last_) return;
  // Padded over a longer line drawn before, whose tail would otherwise stay on screen.
  const std::size_t width = line.size();
  if (last_.size() > width) line.resize(last_.size(), ' ');
  std::fprintf(stderr, "\r%s", line.c_str());
  std::fflush(stderr);
  // Without its padding, or the same text would differ from last_ next time and be redrawn.
  line.resize(width);
  last_ = std::move(line);
}

void ProgressBar::Finish() {
  if (!last_.empty()) std::fputc('\n', stderr);
}
