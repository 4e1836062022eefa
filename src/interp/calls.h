// Calls of procedures, as statements and as functions, and their locals and results.
#pragma once

#include "interp/context.h"

namespace zamiro {

// CallProc and OpStatement return the statement's result (srNormal), so that the executor can
// leave its frame before they run: they nest calls.
int CallProc(InterpreterContext& c, TProcNode& node);
Complex CallFunction(InterpreterContext& c, TProcNode& node);
void LocalStatement(InterpreterContext& c);
int OpStatement(InterpreterContext& c);
// Passes over tokens up to the word end, as stop and op do.
void SkipToEnd(InterpreterContext& c);

}  // namespace zamiro
