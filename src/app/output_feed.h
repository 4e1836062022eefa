// The output pane's feed: the lines the interpreter writes, handed to the pane in order and a
// frame's worth at a time, so that a program printing without end never stalls the window or
// makes it hold more than the pane keeps.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

class QPlainTextEdit;

namespace zamiro {

class OutputFeed {
 public:
  // `keep`: how many of the newest lines the pane keeps; older lines still waiting are dropped,
  // as the pane would trim them anyway.
  explicit OutputFeed(size_t keep);

  // Interpreter thread.
  void Append(const std::string& line);

  // Main thread: up to `max` of the oldest waiting lines, in order.
  std::vector<std::string> Take(size_t max);
  size_t Waiting() const;
  // How many lines were dropped unseen since the start.
  uint64_t Dropped() const;

 private:
  const size_t keep_;
  mutable std::mutex mutex_;
  std::deque<std::string> lines_;
  uint64_t dropped_ = 0;
};

// Appends waiting lines (code page 932) to the pane in batches until the feed is empty or
// `budgetMs` have passed; the rest waits for the next frame.
void FeedPane(OutputFeed& feed, QPlainTextEdit& pane, int budgetMs);

}  // namespace zamiro
