#include "interp/context.h"

#include "interp/calls.h"
#include "interp/procs.h"
#include "interp/toplevel.h"

namespace zamiro {
namespace {

// Each passes straight on (a jump, no frame of its own): calls nest through them.
TProcNode* FindTokenProcOf(ValuesContext& c) {
  return FindTokenProc(static_cast<InterpreterContext&>(c));
}
Complex CallFunctionOf(ValuesContext& c, TProcNode& node) {
  return CallFunction(static_cast<InterpreterContext&>(c), node);
}
void RunPendingTasksOf(LexerContext& c) {
  RunPendingTasks(static_cast<InterpreterContext&>(c));
}

}  // namespace

InterpreterContext::InterpreterContext(Host& h, InputQueue& q) : TurtleContext(h, q) {
  findTokenProc = &FindTokenProcOf;
  callFunction = &CallFunctionOf;
  runPendingTasks = &RunPendingTasksOf;
}

}  // namespace zamiro
