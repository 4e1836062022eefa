// The control structures: repeat, while, do ... until, for and if, and passing over a block.
#pragma once

#include "interp/context.h"

namespace zamiro {

void SkipBlock(InterpreterContext& c);
void RepeatStatement(InterpreterContext& c);
void WhileStatement(InterpreterContext& c);
void DoUntilStatement(InterpreterContext& c);
void ForStatement(InterpreterContext& c);
int IfStatement(InterpreterContext& c);
// IfStatement in halves, for a procedure body's loop that runs the chosen block itself: EnterIf
// reads the condition after `if` and leaves the reader inside the block to run (false: none);
// LeaveIfBlock, at that block's closing bracket, passes it and a second block not chosen.
bool EnterIf(InterpreterContext& c, bool& second);
void LeaveIfBlock(InterpreterContext& c, bool second);

}  // namespace zamiro
