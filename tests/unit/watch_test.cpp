// Watching a program: the places told before each statement, the motions shown frame by
// frame, and the pacing's waits.
#include "interp/watch.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include "platform/pacing.h"
#include "interp_fixture.h"
#include "turtle/picture.h"

namespace zamiro::testing {
namespace {

// Records the places told, as "SOURCE LINE COLUMN [MARKED]" in UTF-8, and "-" for a wait for
// input.
class PlaceHost : public RecordingHost {
 public:
  // An empty source name stands for a wait for input, so it is recorded as "-" before any mark is
  // cut from the line text.
  void ShowPlace(const StatementPlace& p) override {
    if (p.sourceName.empty()) {  // waiting for input
      places.push_back("-");
      return;
    }
    // markBegin and markEnd are byte offsets into lineText, so the marked statement is cut out in
    // the source encoding and only then converted to UTF-8.
    const std::string marked = p.lineText.substr(static_cast<size_t>(p.markBegin),
                                                 static_cast<size_t>(p.markEnd - p.markBegin));
    places.push_back(Cp932ToUtf8(p.sourceName) + " " + std::to_string(p.lineNo) + " " +
                     std::to_string(p.column) + " [" + Cp932ToUtf8(marked) + "]");
  }
  // Holds every place told, in order, so a test can compare the whole sequence at once.
  std::vector<std::string> places;
};

TEST(StatementPlaces, EveryStatementAtTopLevelInProceduresAndLoopsIsNamedAndMarked) {
  InputQueue queue;
  PlaceHost host;
  InterpreterContext c(host, queue);
  // In the second line かけ, the full-width space and １．５ take twelve bytes, and three spaces
  // follow, so print starts at column 16 and for at 25.
  std::vector<std::string> lines = {
      Sjis("make \"x 5 twice :x"),
      Sjis("かけ　１．５   print -2 for \"i = 1 to 2 [print sin 30 twice 3]"),
      Sjis("  make \"y {2} 7 if :y = 0 [print 1] print sin 30")};
  // Each call hands out the next line, and the supplier returns false once all three are given;
  // the final "-" expected below is that last wait.
  size_t next = 0;
  queue.SetSupplier([&](std::string& line) {
    if (next >= lines.size()) return false;
    line = lines[next++];
    return true;
  });
  PostLoad(queue, {Sjis("TO twice :n"), Sjis("repeat 2 [print :n make \"n :n + 1]"), Sjis("END")});
  // Places are told only while the run is watched; the next test leaves the speed unset and gets
  // none.
  c.pacing.SetSpeed(RunSpeed::kFast);
  // The loop ends by throwing ShutdownRequested once input runs out, and catching it lets the
  // expectations below still run.
  try {
    StartInterpreter(c);
    TopLevelLoop(c);
  } catch (const ShutdownRequested&) {
  }
  // One call of TWICE: the repeat is told once, then each pass of its two-statement body.
  const std::vector<std::string> twice = {"TWICE 2 1 [repeat 2]", "TWICE 2 11 [print :n]",
                                          "TWICE 2 20 [make \"n :n + 1]", "TWICE 2 11 [print :n]",
                                          "TWICE 2 20 [make \"n :n + 1]"};
  // The input is given line by line as the reader asks for it: a wait before each.
  std::vector<std::string> expected = {"-", "Top Level 1 1 [make \"x 5]",
                                       "Top Level 1 11 [twice :x]"};
  expected.insert(expected.end(), twice.begin(), twice.end());
  // Columns count bytes, as the messages do: a full-width character is two.
  expected.insert(expected.end(), {"-", "Top Level 2 1 [かけ　１．５]", "Top Level 2 16 [print -2]",
                                   "Top Level 2 25 [for \"i = 1 to 2]"});
  // The for loop runs its body for i = 1 and 2, and each pass calls TWICE 3, which adds the five
  // places above.
  for (int pass = 0; pass < 2; ++pass) {
    expected.insert(expected.end(), {"Top Level 2 42 [print sin 30]", "Top Level 2 55 [twice 3]"});
    expected.insert(expected.end(), twice.begin(), twice.end());
  }
  expected.insert(expected.end(),
                  {"-", "Top Level 3 3 [make \"y {2} 7]", "Top Level 3 17 [if :y = 0]",
                   "Top Level 3 28 [print 1]", "Top Level 3 37 [print sin 30]", "-"});
  EXPECT_EQ(host.places, expected);
}

TEST(StatementPlaces, NoneAreToldAtFullSpeed) {
  InputQueue queue;
  PlaceHost host;
  InterpreterContext c(host, queue);
  bool given = false;
  queue.SetSupplier([&](std::string& line) {
    if (given) return false;
    line = "repeat 3 [fd 10 rt 90] print 1";
    given = true;
    return true;
  });
  try {
    StartInterpreter(c);
    TopLevelLoop(c);
  } catch (const ShutdownRequested&) {
  }
  EXPECT_TRUE(host.places.empty());
  // The program still ran: it printed 1.
  EXPECT_EQ(host.output, std::vector<std::string>{"1"});
}

TEST(VariablesList, SingleValuesArraysWithTheirLengthAndABound) {
  Session s;
  // {7} makes B an array of length 8, and C is an array of length 2 whose element 1 is the complex
  // 1 + 2 i.
  s.Run({"make \"a 3 make \"b {7} 2 make \"c {1} complex 1 2"});
  std::vector<VariableEntry> all = ListVariables(s.c.globalVars.get(), 10);
  std::map<std::string, std::string> values;
  for (const VariableEntry& e : all) values[Cp932ToUtf8(e.name)] = Cp932ToUtf8(e.value);
  EXPECT_EQ(values["A"], "3");
  EXPECT_EQ(values["B"], "0, 0, 0, 0, 0, …（長さ 8）");
  EXPECT_EQ(values["C"], "0, 1 + 2 i（長さ 2）");
  // With a bound of 2, two variables are listed and a third entry counts the one left out.
  std::vector<VariableEntry> two = ListVariables(s.c.globalVars.get(), 2);
  ASSERT_EQ(two.size(), 3u);
  EXPECT_EQ(Cp932ToUtf8(two[2].value), "ほか 1");
}

TEST(MotionPacing, NormalDrawsASquareInTwoSecondsAndTheOthersScale) {
  struct Case {
    RunSpeed speed;
    double squareMs;
  };
  for (const Case& k :
       {Case{RunSpeed::kFastest, 0}, Case{RunSpeed::kFast, 500}, Case{RunSpeed::kNormal, 2000},
        Case{RunSpeed::kStep, 2000}, Case{RunSpeed::kSlow, 8000}}) {
    // One side of a square is a 100-step move and a 90-degree turn, so four sides times the
    // per-motion time must give the expected total, for example 2000 ms at kNormal.
    const double square = 4 * (MotionMillis(k.speed, 100, 0) + MotionMillis(k.speed, 0, 90));
    EXPECT_DOUBLE_EQ(square, k.squareMs) << static_cast<int>(k.speed);
  }
  // A motion is shown for two seconds at most at ふつう, whatever its size.
  EXPECT_EQ(MotionMillis(RunSpeed::kNormal, 1e300, 0), 2000);
  // A NaN length still gets the two-second cap rather than a NaN time.
  EXPECT_EQ(MotionMillis(RunSpeed::kNormal, std::nan(""), 0), 2000);
  // A huge negative turn is capped at eight seconds at kSlow.
  EXPECT_EQ(MotionMillis(RunSpeed::kSlow, 0, -1e9), 8000);
}

TEST(MotionPacing, WaitsEndOnTheirSignal) {
  Pacing p;
  std::atomic<bool> cancel{false};
  auto cancelled = [&] { return cancel.load(); };
  p.SetSpeed(RunSpeed::kStep);
  EXPECT_TRUE(p.Watching());
  p.StepOnce();  // nothing waits: nothing is kept for later
  struct Release {
    const char* what;
    std::function<void()> act;
    bool result;
  };
  // A step or a change of speed ends the wait with true, and a cancel followed by Wake ends it
  // with false.
  for (const Release& r : {Release{"step", [&] { p.StepOnce(); }, true},
                           Release{"speed", [&] { p.SetSpeed(RunSpeed::kSlow); }, true},
                           Release{"stop", [&] { cancel = true, p.Wake(); }, false}}) {
    p.SetSpeed(RunSpeed::kStep);
    cancel = false;
    // The releasing thread polls until the main thread is really blocked in WaitForStep, so each
    // release reaches a waiter.
    std::thread other([&] {
      while (!p.StepWaiting()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      r.act();
    });
    EXPECT_EQ(p.WaitForStep(cancelled), r.result) << r.what;
    other.join();
    // After each release, the waiting flag is cleared.
    EXPECT_FALSE(p.StepWaiting());
  }
  // A frame's wait ends when the speed becomes full speed, and on a stop.
  cancel = false;
  p.SetSpeed(RunSpeed::kSlow);
  std::thread fast([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    p.SetSpeed(RunSpeed::kFastest);
  });
  // A ten-minute frame wait returns true after about 20 ms, because the speed becomes kFastest.
  EXPECT_TRUE(p.WaitFrame(600000, cancelled));
  fast.join();
  p.SetSpeed(RunSpeed::kSlow);
  std::thread stop([&] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    cancel = true;
    p.Wake();
  });
  // The same wait returns false when cancel is set and Wake is called.
  EXPECT_FALSE(p.WaitFrame(600000, cancelled));
  stop.join();
}

// The picture after a program at full speed, and at はやい with the number of frames it
// showed.
Bitmap Drawn(RunSpeed speed, const std::string& program, uint64_t* frames) {
  Session s;
  FormResize(s.c, 201, 161, 199, 159);
  s.c.pacing.SetSpeed(speed);
  // Changes from setup are subtracted, so frames counts only those made by the program.
  const uint64_t before = s.c.picture.changes.load();
  s.Run({program});
  *frames = s.c.picture.changes.load() - before;
  return s.c.picture.canvas.Image();
}

TEST(AnimatedMotion, EndsWithTheSamePictureAsFullSpeedAfterManyFrames) {
  // The program covers pen width and colour, pen up, home, setxy, setx and sety, hiding and
  // showing the turtle, and a turn past a full circle.
  const std::string program =
      "setpw 3 rt 30 fd 60 lt 100 setpc 9 bk 40 setxy 20 (-40) pu home seth 200 pd fd 30 "
      "setx -50 sety 70 setpw 1 ht fd 20 rt 45 st lt 400";
  uint64_t fastFrames = 0;
  uint64_t shownFrames = 0;
  const Bitmap fast = Drawn(RunSpeed::kFastest, program, &fastFrames);
  const Bitmap shown = Drawn(RunSpeed::kFast, program, &shownFrames);
  EXPECT_TRUE(fast == shown);
  // Showing each motion at kFast must add more than 40 frames beyond the full-speed run, and still
  // leave the same final picture.
  EXPECT_GT(shownFrames, fastFrames + 40);
}

}  // namespace
}  // namespace zamiro::testing
