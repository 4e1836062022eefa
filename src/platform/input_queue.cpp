/*
 * Lines and tasks share one mutex and one condition variable: Add, Post, RequestStop and Terminate
 * change state under the lock and then notify, and the interpreter's waits in WaitForLine and
 * SleepFor wake and check again. Lines are read by index and are not removed, so a line can be
 * read more than once; tasks are taken one at a time in the order they were posted.
 */
#include "platform/input_queue.h"

#include <chrono>

namespace zamiro {

void InputQueue::Add(std::string line) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    lines_.push_back(std::move(line));
  }
  // Notifying after the lock is released lets the woken reader take the mutex at once.
  changed_.notify_all();
}

InputQueue::WaitResult InputQueue::WaitForLine(int32_t index, std::string* line) {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    // The order of these checks decides what wins: termination comes before a posted task, and a
    // task comes before an available line, so a task runs before the line is copied.
    if (terminated_) return WaitResult::kTerminated;
    if (!tasks_.empty()) return WaitResult::kTask;
    if (index >= 0 && static_cast<size_t>(index) < lines_.size()) break;
    if (supplier_) {
      if (exhausted_) return WaitResult::kTerminated;
      std::string next;
      // The supplier runs without the lock, so Post, Terminate and the other calls are not held up
      // while it produces a line; the loop then checks everything again.
      lock.unlock();
      bool got = supplier_(next);
      lock.lock();
      if (got) {
        lines_.push_back(std::move(next));
      } else {
        exhausted_ = true;
      }
      continue;
    }
    // Nothing is running now: a stop request made before this wait has nothing left to stop.
    stop_ = false;
    waiting_ = true;
    changed_.wait(lock);
    waiting_ = false;
  }
  *line = lines_[static_cast<size_t>(index)];
  return WaitResult::kLine;
}

void InputQueue::Post(Task task) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    tasks_.push_back(std::move(task));
  }
  changed_.notify_all();
}

bool InputQueue::TakeTask(Task& task) {
  std::lock_guard<std::mutex> lock(mutex_);
  if (tasks_.empty()) return false;
  task = std::move(tasks_.front());
  tasks_.pop_front();
  return true;
}

bool InputQueue::HasTask() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return !tasks_.empty();
}

void InputQueue::Terminate() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    terminated_ = true;
  }
  changed_.notify_all();
}

bool InputQueue::Terminated() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return terminated_;
}

bool InputQueue::SleepFor(int64_t ms) {
  std::unique_lock<std::mutex> lock(mutex_);
  if (ms <= 0) return !terminated_;
  // The deadline is kept in nanoseconds; a wait of many centuries would overflow it.
  constexpr int64_t kMaxMs = int64_t{1} << 40;
  // 2^40 ms is about 1.1e18 ns, which fits below the roughly 9.2e18 that an int64 nanosecond count
  // can hold.
  if (ms > kMaxMs) ms = kMaxMs;
  auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  // stop_ is not cleared here, so a stop that is still set when the sleep begins ends it at once.
  changed_.wait_until(lock, deadline, [this] { return terminated_ || stop_; });
  return !terminated_;
}

void InputQueue::RequestStop() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (waiting_) return;
    stop_ = true;
  }
  changed_.notify_all();
}

int32_t InputQueue::Count() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return static_cast<int32_t>(lines_.size());
}

bool InputQueue::WaitingForInput() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return waiting_;
}

std::vector<std::string> InputQueue::Snapshot() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return {lines_.begin(), lines_.end()};
}

}  // namespace zamiro
