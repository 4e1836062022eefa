#include "turtle/animation.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "lexer/errors.h"
#include "turtle/picture.h"
#include "turtle/turtle_context.h"

namespace zamiro {
namespace {

// The cursor's figures reach 12 pixels from the turtle.
constexpr int kCursorReach = 14;

int ClampToInt(double v) {
  if (!(v > -1e9)) return -1000000000;
  if (!(v < 1e9)) return 1000000000;
  return static_cast<int>(std::trunc(v));
}

// What any frame of the motion may draw on: the box of its ends, widened by the cursor and
// the pen, within the bitmap, with its pixels before the first frame.
struct MotionArea {
  int left = 0, top = 0, right = -1, bottom = -1;  // inclusive; empty when right < left
  std::vector<uint32_t> before;

  bool Empty() const { return right < left || bottom < top; }
  void Save(const Canvas& canvas) {
    before.clear();
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) before.push_back(canvas.Pixel(x, y));
    }
  }
  void Restore(Canvas& canvas) const {
    size_t i = 0;
    for (int y = top; y <= bottom; ++y) {
      for (int x = left; x <= right; ++x) canvas.SetPixel(x, y, before[i++]);
    }
  }
};

MotionArea AreaOf(const TurtlePose& from, const TurtlePose& to, int penWidth, int width,
                  int height) {
  const int reach = std::max(kCursorReach, std::min(penWidth, kMaxDrawnPenWidth) / 2 + 2);
  MotionArea a;
  a.left = std::max(0, std::min(ClampToInt(from.x), ClampToInt(to.x)) - reach);
  a.top = std::max(0, std::min(ClampToInt(from.y), ClampToInt(to.y)) - reach);
  a.right = std::min(width - 1, std::max(ClampToInt(from.x), ClampToInt(to.x)) + reach);
  a.bottom = std::min(height - 1, std::max(ClampToInt(from.y), ClampToInt(to.y)) + reach);
  return a;
}

TurtlePose Between(const TurtlePose& from, const TurtlePose& to, double turn, double f) {
  return {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.heading + turn * f};
}

bool Cancelled(TurtleContext& c) {
  return c.stopRequested.load(std::memory_order_relaxed) || c.inputQueue.Terminated();
}

}  // namespace

void AnimateMotion(TurtleContext& c, TurtlePose from, TurtlePose to, double turn,
                   MotionTrace trace) {
  const bool line = trace == MotionTrace::kLine;
  const bool shown = !c.turtle.turtleHidden;  // only this thread changes it
  const double distance = std::hypot(to.x - from.x, to.y - from.y);
  // Only what can be seen takes time: a hidden turtle's turns and pen-up moves take none.
  const bool visible = shown || (line && distance > 0);
  const double ms = visible ? MotionMillis(c.pacing.Speed(), distance, shown ? turn : 0) : 0;
  const int frames = std::max(1, static_cast<int>(std::ceil(ms / kFrameMillis)));

  MotionArea area;  // the motion's area before its first frame, without the cursor
  bool saved = false;
  {
    PictureStep s(c);
    EraseTurtleCursor(s.picture, s.canvas);
    if (frames > 1) {
      area = AreaOf(from, to, s.turtle.penWidth, s.canvas.Width(), s.canvas.Height());
      if (!area.Empty()) {
        area.Save(s.canvas);
        saved = true;
      }
    }
  }
  const auto cancelled = [&c] { return Cancelled(c); };
  for (int k = 1; k <= frames; ++k) {
    {
      PictureStep s(c);
      if (saved && k > 1) {
        // The previous frame's line and cursor go; this frame draws them afresh.
        area.Restore(s.canvas);
        s.picture.cursorDrawn = false;
      }
      const TurtlePose p =
          k == frames ? to : Between(from, to, turn, static_cast<double>(k) / frames);
      s.turtle.turtleX = p.x;
      s.turtle.turtleY = p.y;
      s.turtle.turtleHeading = p.heading;
      if (line) {
        s.canvas.MoveTo(from.x, from.y);
        s.canvas.SetPenColour(s.turtle.penColour);
        s.canvas.SetPenWidth(s.turtle.penWidth);
        s.canvas.LineTo(p.x, p.y);
      } else if (trace == MotionTrace::kPenMoved) {
        s.canvas.MoveTo(p.x, p.y);
      }
      PlaceTurtleCursor(s.picture, s.turtle, s.canvas);
    }
    if (k == frames) break;
    if (!c.pacing.WaitFrame(kFrameMillis, cancelled)) {
      if (c.inputQueue.Terminated()) throw ShutdownRequested{};
      CheckStop(c);
    }
    if (!c.pacing.Watching()) k = frames - 1;  // full speed now: straight to the end
  }
}

}  // namespace zamiro
