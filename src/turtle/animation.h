// The turtle's motions shown frame by frame, for a program that is watched.
#pragma once

namespace zamiro {

struct TurtleContext;

struct TurtlePose {
  double x = 0;  // canvas pixels
  double y = 0;
  double heading = 0;
};

// What a motion leaves behind: nothing and the canvas pen where it was (a turn, home), the
// pen moved along (a move with the pen up), or a line.
enum class MotionTrace { kNone, kPenMoved, kLine };

// Moves the turtle from `from` (where it stands; the canvas pen is there) to `to` in frames
// paced by the interpreter's speed: the cursor walks and turns by `turn` degrees on the way,
// and with MotionTrace::kLine a line in the turtle's pen grows from `from` to `to`. The last frame
// leaves the picture and the turtle exactly as the motion at full speed does (the line drawn
// whole, the cursor at `to`).
// A stop request ends the motion where it stands; the statement is then abandoned.
void AnimateMotion(TurtleContext& c, TurtlePose from, TurtlePose to, double turn,
                   MotionTrace trace);

}  // namespace zamiro
