/*
 * Speed changes, steps and wakes can come from any thread; each raises the counter wakes_ under
 * the mutex and then notifies. The interpreter thread's waits read the counter before they check
 * their conditions and sleep until it changes, so a wake that arrives between the check and the
 * wait is never lost. MotionMillis turns a motion into a time, using the ふつう rates and the factor
 * for the speed.
 */
#include "platform/pacing.h"

#include <algorithm>
#include <cmath>

namespace zamiro {
namespace {

// ふつう: pixels and degrees per second, and the longest a motion is shown.
constexpr double kNormalPixelsPerSecond = 100 / 0.375;
constexpr double kNormalDegreesPerSecond = 90 / 0.125;
constexpr double kNormalLongestMs = 2000;

double SlowDown(RunSpeed speed) {
  switch (speed) {
    case RunSpeed::kFast:
      return 0.25;
    case RunSpeed::kNormal:
    case RunSpeed::kStep:
      return 1;
    case RunSpeed::kSlow:
      return 4;
    case RunSpeed::kFastest:
      break;
  }
  return 0;
}

}  // namespace

double MotionMillis(RunSpeed speed, double distance, double degrees) {
  const double factor = SlowDown(speed);
  if (factor == 0) return 0;
  // At ふつう, fd 100 rt 90 gives 375 + 125 = 500 ms; ゆっくり multiplies that by 4 to 2000 ms, and はやい
  // by 0.25 to 125 ms.
  double ms = 1000 * (std::fabs(distance) / kNormalPixelsPerSecond +
                      std::fabs(degrees) / kNormalDegreesPerSecond);
  // fd 1000 at ふつう would take 3750 ms and is cut to 2000 ms, which はやい then shows in 500 ms.
  if (!(ms < kNormalLongestMs)) ms = kNormalLongestMs;  // NaN and infinite motions too
  return ms * factor;
}

void Pacing::SetSpeed(RunSpeed speed) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    speed_.store(static_cast<uint8_t>(speed), std::memory_order_relaxed);
    watching_.store(speed != RunSpeed::kFastest, std::memory_order_relaxed);
    ++wakes_;
  }
  woken_.notify_all();
}

void Pacing::StepOnce() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    if (!waiting_.load(std::memory_order_relaxed)) return;
    stepGranted_ = true;
    ++wakes_;
  }
  woken_.notify_all();
}

void Pacing::Continue() {
  SetSpeed(RunSpeed::kNormal);
}

void Pacing::Wake() {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    ++wakes_;
  }
  woken_.notify_all();
}

bool Pacing::WaitForStep(const Cancelled& cancelled) {
  std::unique_lock<std::mutex> lock(mutex_);
  // A step granted before this wait began is discarded, so each wait needs its own 次へ.
  stepGranted_ = false;
  waiting_.store(true, std::memory_order_relaxed);
  bool ok = true;
  for (;;) {
    const uint64_t seen = wakes_;
    if (cancelled()) {
      ok = false;
      break;
    }
    if (stepGranted_ || Speed() != RunSpeed::kStep) break;
    woken_.wait(lock, [&] { return wakes_ != seen; });
  }
  stepGranted_ = false;
  waiting_.store(false, std::memory_order_relaxed);
  return ok;
}

bool Pacing::WaitFrame(int ms, const Cancelled& cancelled) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    const uint64_t seen = wakes_;
    if (cancelled()) return false;
    if (!Watching()) return true;
    // A wake that leaves the speed watched does not shorten the frame: the loop waits again for
    // the same deadline.
    if (!woken_.wait_until(lock, until, [&] { return wakes_ != seen; })) return !cancelled();
  }
}

}  // namespace zamiro
