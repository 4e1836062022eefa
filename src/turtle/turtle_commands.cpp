// Dispatch of the graphics statements.
#include "turtle/turtle_commands.h"

#include "lexer/commands.h"
#include "turtle/motion.h"
#include "turtle/shapes.h"

namespace zamiro {
namespace {

using Handler = void (*)(TurtleContext&);

// One row of the dispatch table: a dispatch code from lexer/commands.h and the function that runs
// its statement. Statements that share a handler and differ only by a flag, such as fd and bk or
// the five figures, use captureless lambdas, which convert to the plain function pointer Handler.
struct TurtleRow {
  int command;
  Handler handler;
};

// clang-format off
constexpr TurtleRow kTurtleRows[] = {
    {cmdFd, [](TurtleContext& c) { ForwardStatement(c, false); }},
    {cmdBk, [](TurtleContext& c) { ForwardStatement(c, true); }},
    {cmdRt, [](TurtleContext& c) { TurnStatement(c, false); }},
    {cmdLt, [](TurtleContext& c) { TurnStatement(c, true); }},
    {cmdSeth, SetHeadingStatement},
    {cmdSetx, SetXStatement},
    {cmdSety, SetYStatement},
    {cmdSetxy, SetXYStatement},
    {cmdHome, HomeStatement},
    {cmdCs, ClearScreenStatement},
    {cmdHt, HideTurtleStatement},
    {cmdSt, ShowTurtleStatement},
    {cmdPu, [](TurtleContext& c) { PenStatement(c, true); }},
    {cmdPd, [](TurtleContext& c) { PenStatement(c, false); }},
    {cmdSetpc, SetPenColourStatement},
    {cmdSetpw, SetPenWidthStatement},
    {cmdSetbc, SetBrushColourStatement},
    {cmdSetbs, SetBrushStyleStatement},
    {cmdLine, [](TurtleContext& c) { ShapeStatement(c, Shape::kLine); }},
    {cmdRectangle, [](TurtleContext& c) { ShapeStatement(c, Shape::kRectangle); }},
    {cmdFillrect, [](TurtleContext& c) { ShapeStatement(c, Shape::kFillRect); }},
    {cmdEllipse, [](TurtleContext& c) { ShapeStatement(c, Shape::kEllipse); }},
    {cmdFillellipse, [](TurtleContext& c) { ShapeStatement(c, Shape::kFillEllipse); }},
    {cmdPut, PutStatement},
    {cmdPolyline, [](TurtleContext& c) { PolyStatement(c, false); }},
    {cmdPolygon, [](TurtleContext& c) { PolyStatement(c, true); }},
};
// clang-format on

}  // namespace

// Scans the rows in order and runs the first whose code matches, without moving the current token,
// so the handler starts on its keyword. For example cmdBk runs ForwardStatement(c, true); a code
// found in no row runs nothing and returns false.
bool ExecuteTurtleCommand(TurtleContext& c, int command) {
  for (const TurtleRow& row : kTurtleRows) {
    if (row.command == command) {
      row.handler(c);
      return true;
    }
  }
  return false;
}

}  // namespace zamiro
