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

}  // namespace zamiro
