// Watching a program run: where each statement starts, for a status line, and the stops
// before each statement when the program is stepped (Pacing).
#pragma once

#include <vector>

#include "interp/context.h"
#include "platform/host.h"

namespace zamiro {

// Asks the running program to stop (InputQueue::RequestStop: nothing when none runs), ending
// every wait of the watched speeds at once (any thread).
void RequestStop(InterpreterContext& c);

// Where the current statement is: source, line, column, the line and the statement in it.
// The current token is the statement's first.
StatementPlace PlaceOfStatement(InterpreterContext& c);

// The variables of a list as the 変数 view shows them, at most `limit` of them (then one more
// entry saying how many were left out).
std::vector<VariableEntry> ListVariables(const TVarList* list, size_t limit);

// Called before each statement while the program is watched: tells the host where the program
// is and, while stepping, waits for the next step. A stop request ends the wait and the
// statement; a shutdown ends the interpreter.
[[gnu::noinline]] void StatementPoint(InterpreterContext& c);

}  // namespace zamiro
