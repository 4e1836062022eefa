// The state of turtle graphics, over the variables' and the reader's: the turtle, the picture it
// draws on (whose mutex also guards the turtle against the window's thread) and the arguments of
// the last figure. InterpreterContext gathers it with the other layers' state.
#pragma once

#include "turtle/picture.h"
#include "turtle/turtle_state.h"
#include "values/values_context.h"

namespace zamiro {

struct TurtleContext : ValuesContext {
  // Gives the evaluator the turtle for its queries.
  TurtleContext(Host& h, InputQueue& q);

  TurtleState turtle;
  Picture picture;
  DrawArgs drawArgs;
};

}  // namespace zamiro
