// The colour, width and figure statements, each called with its keyword as the current token
// and leaving the current token on the first token after the statement.
#pragma once

#include "turtle/turtle_context.h"

namespace zamiro {

void SetPenColourStatement(TurtleContext& c);
void SetPenWidthStatement(TurtleContext& c);
void SetBrushColourStatement(TurtleContext& c);
void SetBrushStyleStatement(TurtleContext& c);
enum class Shape { kLine, kRectangle, kFillRect, kEllipse, kFillEllipse };
void ShapeStatement(TurtleContext& c, Shape shape);
void PutStatement(TurtleContext& c);
void PolyStatement(TurtleContext& c, bool polygon);

}  // namespace zamiro
