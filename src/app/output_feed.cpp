#include "app/output_feed.h"

#include <QElapsedTimer>
#include <QPlainTextEdit>
#include <algorithm>

#include "platform/cp932.h"

namespace zamiro {
namespace {

// Lines per append: large enough that the pane's own cost per append is small, small enough
// that one append stays well inside a frame.
constexpr size_t kBatchLines = 200;

}  // namespace

OutputFeed::OutputFeed(size_t keep) : keep_(std::max<size_t>(keep, 1)) {}

void OutputFeed::Append(const std::string& line) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (lines_.size() >= keep_) {
    // The oldest waiting line would be trimmed from the pane before anyone saw it.
    lines_.pop_front();
    ++dropped_;
  }
  lines_.push_back(line);
}

std::vector<std::string> OutputFeed::Take(size_t max) {
  std::lock_guard<std::mutex> lock(mutex_);
  const size_t n = std::min(max, lines_.size());
  std::vector<std::string> taken(std::make_move_iterator(lines_.begin()),
                                 std::make_move_iterator(lines_.begin() + n));
  lines_.erase(lines_.begin(), lines_.begin() + n);
  // A flood that has ended leaves the ring's blocks behind; give them back.
  if (lines_.empty()) lines_.shrink_to_fit();
  return taken;
}

size_t OutputFeed::Waiting() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return lines_.size();
}

uint64_t OutputFeed::Dropped() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return dropped_;
}

void FeedPane(OutputFeed& feed, QPlainTextEdit& pane, int budgetMs) {
  QElapsedTimer spent;
  spent.start();
  do {
    std::vector<std::string> lines = feed.Take(kBatchLines);
    if (lines.empty()) return;
    QString text;
    for (size_t i = 0; i < lines.size(); ++i) {
      if (i > 0) text += '\n';
      text += QString::fromStdString(Cp932ToUtf8(lines[i]));
    }
    pane.appendPlainText(text);
  } while (spent.elapsed() < budgetMs);
}

}  // namespace zamiro
