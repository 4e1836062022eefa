// The motion and pen statements, each called with its keyword as the current token and
// leaving the current token on the first token after the statement.
#pragma once

#include "turtle/turtle_context.h"

namespace zamiro {

void ForwardStatement(TurtleContext& c, bool back);
void TurnStatement(TurtleContext& c, bool left);
void SetHeadingStatement(TurtleContext& c);
void SetXStatement(TurtleContext& c);
void SetYStatement(TurtleContext& c);
void SetXYStatement(TurtleContext& c);
void HomeStatement(TurtleContext& c);
void ClearScreenStatement(TurtleContext& c);
void HideTurtleStatement(TurtleContext& c);
void ShowTurtleStatement(TurtleContext& c);
void PenStatement(TurtleContext& c, bool up);

}  // namespace zamiro
