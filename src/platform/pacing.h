// How fast a program runs where someone watches it: at full speed, with the turtle's motions
// shown frame by frame at three speeds, or one statement at a time. The desktop window (or any
// other front end) sets the speed and answers the steps from its own thread; the interpreter
// asks at the start of every statement and for every turtle motion. The command-line runner
// never sets a speed, so it always runs at full speed.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>

namespace zamiro {

enum class RunSpeed : uint8_t { kFastest = 0, kFast = 1, kNormal = 2, kSlow = 3, kStep = 4 };

// The time a motion takes at a speed: at ふつう (kNormal) fd 100 takes 375 ms and a turn of 90
// degrees 125 ms, so repeat 4 [fd 100 rt 90] takes two seconds; はやい takes a quarter of
// that, ゆっくり four times as long, and stepping shows the motion as ふつう does. A single
// motion is shown for at most two seconds at ふつう (likewise scaled). 0 at full speed.
double MotionMillis(RunSpeed speed, double distance, double degrees);
// The pause between two frames of a motion: about the display's rate.
constexpr int kFrameMillis = 16;

class Pacing {
 public:
  using Cancelled = std::function<bool()>;

  // Any thread. A change reaches the interpreter at its next statement (a motion under way
  // ends at once when the speed becomes full speed); a step that waits is let go unless the
  // new speed is stepping again.
  void SetSpeed(RunSpeed speed);
  RunSpeed Speed() const { return static_cast<RunSpeed>(speed_.load(std::memory_order_relaxed)); }
  // The one test the interpreter makes per statement and per motion: anything but full speed.
  bool Watching() const { return watching_.load(std::memory_order_relaxed); }

  // 次へ: the statement that waits runs; the next one waits again. Nothing when none waits.
  void StepOnce();
  // 続ける: the program runs on at ふつう.
  void Continue();
  // Ends every wait at once (a stop request, the interpreter shutting down); the waiting
  // side then asks its `cancelled` test.
  void Wake();
  // Whether a statement waits for 次へ now.
  bool StepWaiting() const { return waiting_.load(std::memory_order_relaxed); }

  // Interpreter thread. Waits until 次へ, a speed other than stepping, or `cancelled` (asked
  // whenever the wait is woken). Returns false when cancelled.
  bool WaitForStep(const Cancelled& cancelled);
  // Waits `ms` milliseconds, less when woken: returns false when cancelled, and early (true)
  // when the speed changed to full speed.
  bool WaitFrame(int ms, const Cancelled& cancelled);

 private:
  std::atomic<uint8_t> speed_{static_cast<uint8_t>(RunSpeed::kFastest)};
  std::atomic<bool> watching_{false};
  std::atomic<bool> waiting_{false};
  std::mutex mutex_;
  std::condition_variable woken_;
  uint64_t wakes_ = 0;  // grows with every StepOnce, SetSpeed and Wake
  bool stepGranted_ = false;
};

}  // namespace zamiro
