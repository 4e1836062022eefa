// Motion and pen statements: each erases the cursor, moves the canvas pen, changes the turtle,
// draws its line and redraws the cursor, in that order, each step under the picture's lock.
// Arguments are evaluated outside the lock, since they may call procedures that draw.
#include "turtle/motion.h"

#include <cmath>

#include "lexer/tokenizer.h"
#include "turtle/animation.h"
#include "turtle/picture.h"
#include "values/eval.h"

namespace zamiro {
namespace {

double Radians(double degrees) {
  return degrees * kAnglePi * (1.0 / 180);
}

// The sine and cosine of an angle in radians. musl's sincos reduces the angle once for both
// and gives sin's and cos's own results; GCC already makes one call of the two.
void SinCos(double radians, double* sine, double* cosine) {
#ifdef __EMSCRIPTEN__
  sincos(radians, sine, cosine);
#else
  *sine = std::sin(radians);
  *cosine = std::cos(radians);
#endif
}

double Argument(TurtleContext& c) {
  return EvalExpression(c).re;
}

// Whether a step changes no pixel: the turtle hidden with its cursor off the picture and,
// for a move, its pen up. Such a step does not count as a change of the picture.
bool Unseen(const PictureStep& s) {
  return !s.picture.cursorDrawn && s.turtle.turtleHidden;
}

// The cursor off the picture before a change, and back where the turtle is after it; a hidden
// turtle's cursor is off the picture and stays so, with no call for it.
void EraseCursor(PictureStep& s) {
  if (s.picture.cursorDrawn) EraseTurtleCursor(s.picture, s.canvas);
}
void PlaceCursor(PictureStep& s) {
  if (s.picture.cursorDrawn || !s.turtle.turtleHidden) {
    PlaceTurtleCursor(s.picture, s.turtle, s.canvas);
  }
}

void MovePenToTurtle(PictureStep& s) {
  s.canvas.MoveTo(s.turtle.turtleX, s.turtle.turtleY);
}

// The end of every move: a line in the turtle's pen, or just the pen moved when it is up.
void LineOrMoveToTurtle(PictureStep& s) {
  if (s.turtle.penUp) {
    MovePenToTurtle(s);
    return;
  }
  s.canvas.SetPenColour(s.turtle.penColour);
  s.canvas.SetPenWidth(s.turtle.penWidth);
  s.canvas.LineTo(s.turtle.turtleX, s.turtle.turtleY);
}

TurtlePose PoseOf(const TurtleState& t) {
  return {t.turtleX, t.turtleY, t.turtleHeading};
}

// A motion of a watched program: shown frame by frame from the turtle's pose to the one that
// `change` makes of it.
template <class Change>
void AnimateChange(TurtleContext& c, Change change, double turn, bool move) {
  TurtlePose from;
  TurtlePose to;
  {
    std::lock_guard<std::mutex> lock(c.picture.mutex);
    from = PoseOf(c.turtle);
    TurtleState t = c.turtle;
    change(t);
    to = PoseOf(t);
  }
  const MotionTrace trace = !move            ? MotionTrace::kNone
                            : c.turtle.penUp ? MotionTrace::kPenMoved
                                             : MotionTrace::kLine;
  AnimateMotion(c, from, to, turn, trace);
}

// The turn a change of heading is shown as: the shorter way round.
double ShorterTurn(double from, double to) {
  return std::remainder(to - from, 360.0);
}

// A whole move: erase, pen to the turtle, place the turtle, line or move, redraw.
template <class Place>
void Move(TurtleContext& c, Place place) {
  if (__builtin_expect(c.pacing.Watching(), false)) {
    AnimateChange(c, place, 0, true);
    return;
  }
  PictureStep s(c);
  if (Unseen(s) && s.turtle.penUp) s.NothingDrawn();
  EraseCursor(s);
  MovePenToTurtle(s);
  place(s.turtle);
  LineOrMoveToTurtle(s);
  PlaceCursor(s);
}

template <class Change>
void Turn(TurtleContext& c, Change change) {
  if (__builtin_expect(c.pacing.Watching(), false)) {
    TurtleState t = TurtleSnapshot(c);
    const double from = t.turtleHeading;
    change(t);
    AnimateChange(c, change, ShorterTurn(from, t.turtleHeading), false);
    return;
  }
  PictureStep s(c);
  if (Unseen(s)) s.NothingDrawn();
  EraseCursor(s);
  change(s.turtle);
  PlaceCursor(s);
}

void GoHome(TurtleState& t) {
  t.turtleX = t.centreX;
  t.turtleY = t.centreY;
  t.turtleHeading = 0;
}

}  // namespace

void ForwardStatement(TurtleContext& c, bool back) {
  NextToken(c);
  const double d = back ? -Argument(c) : Argument(c);
  Move(c, [d](TurtleState& t) {
    double sine = 0;
    double cosine = 0;
    SinCos(Radians(t.turtleHeading), &sine, &cosine);
    t.turtleX = t.turtleX + d * sine;
    t.turtleY = t.turtleY - d * cosine;
  });
}

// The cursor is erased before the angle is read; when reading it fails, the recovery puts the
// cursor back (RestoreTurtleCursor).
void TurnStatement(TurtleContext& c, bool left) {
  if (!c.turtle.turtleHidden) {  // only this thread changes it
    PictureStep s(c);
    EraseCursor(s);
  }
  NextToken(c);
  const double a = Argument(c);
  if (__builtin_expect(c.pacing.Watching(), false)) {
    const TurtleState t = TurtleSnapshot(c);
    TurtlePose to = PoseOf(t);
    to.heading = left ? t.turtleHeading - a : t.turtleHeading + a;
    AnimateMotion(c, PoseOf(t), to, left ? -a : a, MotionTrace::kNone);
    return;
  }
  PictureStep s(c);
  if (Unseen(s)) s.NothingDrawn();
  s.turtle.turtleHeading = left ? s.turtle.turtleHeading - a : s.turtle.turtleHeading + a;
  PlaceCursor(s);
}

void SetHeadingStatement(TurtleContext& c) {
  NextToken(c);
  const double a = Argument(c);
  Turn(c, [a](TurtleState& t) { t.turtleHeading = a; });
}

void SetXStatement(TurtleContext& c) {
  NextToken(c);
  const double x = Argument(c);
  Move(c, [x](TurtleState& t) { t.turtleX = t.centreX + x; });
}

void SetYStatement(TurtleContext& c) {
  NextToken(c);
  const double y = Argument(c);
  Move(c, [y](TurtleState& t) { t.turtleY = t.centreY - y; });
}

// x is placed before y is read: an error in y leaves x moved (and the recovery puts the cursor
// back there).
void SetXYStatement(TurtleContext& c) {
  NextToken(c);
  const double x = Argument(c);
  TurtlePose start;
  {
    PictureStep s(c);
    if (Unseen(s)) s.NothingDrawn();  // no line yet
    EraseCursor(s);
    MovePenToTurtle(s);
    start = PoseOf(s.turtle);
    s.turtle.turtleX = s.turtle.centreX + x;
  }
  const double y = Argument(c);
  if (__builtin_expect(c.pacing.Watching(), false)) {
    // The walk goes from where the turtle stood.
    const TurtleState t = TurtleSnapshot(c);
    const TurtlePose to{t.turtleX, t.centreY - y, t.turtleHeading};
    AnimateMotion(c, start, to, 0, t.penUp ? MotionTrace::kPenMoved : MotionTrace::kLine);
    return;
  }
  PictureStep s(c);
  if (Unseen(s) && s.turtle.penUp) s.NothingDrawn();
  s.turtle.turtleY = s.turtle.centreY - y;
  LineOrMoveToTurtle(s);
  PlaceCursor(s);
}

void HomeStatement(TurtleContext& c) {
  Turn(c, GoHome);
  NextToken(c);
}

// The picture is wiped with a white, solid brush outlined by the pen as it stands, and the
// brush stays white and solid for later fills until setbc or setbs.
void ClearScreenStatement(TurtleContext& c) {
  {
    PictureStep s(c);
    s.canvas.SetBrushColour(kWhite);
    s.canvas.SetBrushStyle(bsSolid);
    s.canvas.Rectangle(0, 0, s.picture.imageWidth, s.picture.imageHeight);
    s.picture.cursorDrawn = false;  // wiped with the rest
    GoHome(s.turtle);
    PlaceCursor(s);
  }
  NextToken(c);
}

void HideTurtleStatement(TurtleContext& c) {
  if (!c.turtle.turtleHidden) {
    PictureStep s(c);
    EraseCursor(s);
    s.turtle.turtleHidden = true;
  }
  NextToken(c);
}

void ShowTurtleStatement(TurtleContext& c) {
  if (c.turtle.turtleHidden) {
    PictureStep s(c);
    s.turtle.turtleHidden = false;
    PlaceCursor(s);
  }
  NextToken(c);
}

void PenStatement(TurtleContext& c, bool up) {
  NextToken(c);
  std::lock_guard<std::mutex> lock(c.picture.mutex);
  c.turtle.penUp = up;
}

}  // namespace zamiro
