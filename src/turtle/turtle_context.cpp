/*
 * Installs the evaluator's hook for turtle queries. ReadTurtle copies one snapshot of the turtle
 * into a reading after casting back from ValuesContext, so the context must really be a
 * TurtleContext.
 */
#include "turtle/turtle_context.h"

namespace zamiro {
namespace {

TurtleReading ReadTurtle(ValuesContext& c) {
  const TurtleState t = TurtleSnapshot(static_cast<TurtleContext&>(c));
  TurtleReading r;
  r.centreX = t.centreX;
  r.centreY = t.centreY;
  r.turtleX = t.turtleX;
  r.turtleY = t.turtleY;
  r.turtleHeading = t.turtleHeading;
  r.penColourNumber = StandardColourIndex(t.penColour);
  r.penWidth = t.penWidth;
  return r;
}

}  // namespace

TurtleContext::TurtleContext(Host& h, InputQueue& q) : ValuesContext(h, q) {
  readTurtle = &ReadTurtle;
}

}  // namespace zamiro
