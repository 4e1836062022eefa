#include "turtle/animation.h"

#include <QImage>
#include <QRect>
#include <algorithm>
#include <cmath>

#include "interp/context.h"
#include "interp/executor.h"
#include "turtle/picture.h"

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
// the pen, within the bitmap.
QRect MotionArea(const TurtlePose& from, const TurtlePose& to, int penWidth, int width,
                 int height) {
  const int reach = std::max(kCursorReach, std::min(penWidth, kMaxDrawnPenWidth) / 2 + 2);
  const int left = std::max(0, std::min(ClampToInt(from.x), ClampToInt(to.x)) - reach);
  const int top = std::max(0, std::min(ClampToInt(from.y), ClampToInt(to.y)) - reach);
  const int right = std::min(width - 1, std::max(ClampToInt(from.x), ClampToInt(to.x)) + reach);
  const int bottom = std::min(height - 1, std::max(ClampToInt(from.y), ClampToInt(to.y)) + reach);
  if (left > right || top > bottom) return QRect();
  return QRect(QPoint(left, top), QPoint(right, bottom));
}

TurtlePose Between(const TurtlePose& from, const TurtlePose& to, double turn, double f) {
  return {from.x + (to.x - from.x) * f, from.y + (to.y - from.y) * f, from.heading + turn * f};
}

bool Cancelled(InterpreterContext& c) {
  return c.stopRequested.load(std::memory_order_relaxed) || c.inputQueue.Terminated();
}

}  // namespace

void AnimateMotion(InterpreterContext& c, TurtlePose from, TurtlePose to, double turn,
                   MotionTrace trace) {
  const bool line = trace == MotionTrace::kLine;
  const bool shown = !c.turtle.turtleHidden;  // only this thread changes it
  const double distance = std::hypot(to.x - from.x, to.y - from.y);
  // Only what can be seen takes time: a hidden turtle's turns and pen-up moves take none.
  const bool visible = shown || (line && distance > 0);
  const double ms = visible ? MotionMillis(c.pacing.Speed(), distance, shown ? turn : 0) : 0;
  const int frames = std::max(1, static_cast<int>(std::ceil(ms / kFrameMillis)));

  QImage before;  // the motion's area before its first frame, without the cursor
  QRect area;
  {
    PictureStep s(c);
    EraseTurtleCursor(s.picture, s.canvas);
    if (frames > 1) {
      area = MotionArea(from, to, s.turtle.penWidth, s.canvas.Width(), s.canvas.Height());
      if (!area.isEmpty()) before = s.canvas.Image().copy(area);
    }
  }
  const auto cancelled = [&c] { return Cancelled(c); };
  for (int k = 1; k <= frames; ++k) {
    {
      PictureStep s(c);
      if (!before.isNull() && k > 1) {
        // The previous frame's line and cursor go; this frame draws them afresh.
        s.canvas.StretchDraw(area.left(), area.top(), area.left() + area.width(),
                             area.top() + area.height(), before);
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
