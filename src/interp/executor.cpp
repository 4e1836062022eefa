// The statement executor: dispatches on the current token and runs the general statements.
#include "interp/executor.h"

#include <cmath>
#include <cstring>
#include <ctime>
#include <string>

#include "interp/calls.h"
#include "interp/control.h"
#include "interp/procs.h"
#include "interp/watch.h"
#include "lexer/commands.h"
#include "lexer/errors.h"
#include "lexer/texts.h"
#include "platform/cp932.h"
#include "platform/system.h"
#include "turtle/turtle_commands.h"
#include "values/builtins.h"
#include "values/eval.h"
#include "values/format.h"
#include "values/variables.h"

namespace zamiro {
namespace {

// Reads `make "name {index} value`, where the braces are optional; anything other than a quoted
// name after make is passed over without an error.
[[gnu::noinline]] void MakeStatement(InterpreterContext& c) {
  NextToken(c);
  if (c.tok.tokKind != tkDoubleQuote) return;
  NextToken(c);
  CheckTokenVarName(c, kVarNameSize - 1);
  char copy[kTokTextSize];
  // The name is needed after three more tokens are read, so it is kept apart from the token, with
  // copy as its room.
  const char* name = KeepTokenText(c.tok, copy);
  TVarList* v = FindTokenVariable(c);
  NextToken(c);
  bool indexed = false;
  int32_t index = 0;
  if (c.tok.tokKind == tkLBrace) {
    NextToken(c);
    // The index is checked against the name for a store; the statement then marks itself indexed,
    // so `make "a{0}` stores element 0 rather than the whole value.
    index = CheckedStoreIndex(c, EvalExpression(c), name);
    NextToken(c);  // the closing brace, unchecked
    indexed = true;
  }
  Complex value = EvalExpression(c);
  // A variable not found becomes a global holding value at index: `make "a{3} 5` on a new a gives
  // CreateGlobal(a, 5, 3), and without braces the index is 0.
  if (v == nullptr) {
    CreateGlobal(c, name, value, index);
  } else if (indexed) {
    StoreElement(c, *v, index, value);
  } else {
    v->values[0] = value;
  }
}

[[gnu::noinline]] void PrintStatement(InterpreterContext& c) {
  NextToken(c);
  c.printValue = EvalExpression(c);
  c.host.AppendOutputLine(FormatPrintValue(c.printValue));
}

[[gnu::noinline]] void SleepStatement(InterpreterContext& c) {
  NextToken(c);
  double ms = std::trunc(EvalExpression(c).re);
  // Negative and undefined waits are none; a longer one than an unsigned 32-bit count of
  // milliseconds (49.7 days) waits that long. Any wait ends on shutdown, and on a stop request,
  // which then stops the program at once.
  constexpr double kMaxSleepMs = 4294967295.0;
  // The negated test also turns NaN into 0, which `ms < 0` would let through.
  if (!(ms > 0)) ms = 0;
  if (ms > kMaxSleepMs) ms = kMaxSleepMs;
  c.host.Sleep(static_cast<int64_t>(ms));
  // After the wait, a shutdown ends the program by an exception rather than a statement result.
  if (c.inputQueue.Terminated()) throw ShutdownRequested{};
  CheckStop(c);
}

}  // namespace

// Consumes a line end and returns kLineEnd, so the caller has nothing to dispatch. Otherwise it
// checks for a stop, the statement watch and nesting before reading the command. The command is
// the keyword cached on the token, or, when none was looked up, the one found from its text.
// RunBody calls it directly, and ExecuteStatement calls it for the executor.
int BeginStatement(InterpreterContext& c) {
  if (c.tok.tokKind == tkEol) {
    ReadChar(c);
    NextToken(c);
    return kLineEnd;
  }
  CheckStop(c);
  if (__builtin_expect(c.pacing.Watching(), false)) StatementPoint(c);
  CheckNesting(c);
  return c.tok.keyword != kNotLookedUp ? c.tok.keyword : LookupCommand(c.tok.tokText);
}

namespace {

// Inlined into ExecuteStatement: statements nest through it, one frame a level.
[[gnu::always_inline]] inline int Dispatch(InterpreterContext& c, int command) {
  // Most cases step past the keyword themselves; make, local, sleep, print, op, stop and to read
  // it in their own routines.
  switch (command) {
    case cmdNone:
      break;
    case cmdMake:
      MakeStatement(c);
      return srNormal;
    case cmdRepeat:
      NextToken(c);
      RepeatStatement(c);
      return srNormal;
    case cmdWhile:
      KeepLineTokens(c);  // the condition's first token is then cached, and so restored cheaply
      NextToken(c);
      WhileStatement(c);
      return srNormal;
    case cmdDo:
      NextToken(c);
      DoUntilStatement(c);
      return srNormal;
    case cmdFor:
      NextToken(c);
      ForStatement(c);
      return srNormal;
    case cmdIf:
      NextToken(c);
      return IfStatement(c);
    case cmdBreak:
      NextToken(c);
      return srBreak;
    case cmdContinue:
      NextToken(c);
      return srContinue;
    case cmdRandomize:
      NextToken(c);
      SeedRandom(c, static_cast<uint64_t>(std::time(nullptr)));
      return srNormal;
    case cmdTo:
      // The flag is true when the keyword is spelled other than "to", compared without case.
      ToStatement(c, CompareNoCase(c.tok.tokText, "to") != 0);
      return srNormal;
    case cmdLocal:
      LocalStatement(c);
      return srNormal;
    case cmdSleep:
      SleepStatement(c);
      return srNormal;
    case cmdStop:
      SkipToEnd(c);
      return srNormal;
    case cmdPrint:
      PrintStatement(c);
      return srNormal;
    case cmdListing:
      ListProcs(c, c.procRoot);
      NextToken(c);
      return srNormal;
    case cmdOp:
      return OpStatement(c);
    default:
      if (ExecuteTurtleCommand(c, command)) return srNormal;
      break;
  }
  // Reached for cmdNone and for commands no turtle routine took: a name calls its procedure, an
  // unknown name reports msgNewProcedure, and any other token msgNotProcedure.
  if (c.tok.tokKind == tkName) {
    if (TProcNode* node = FindTokenProc(c)) return CallProc(c, *node);
    ReportErrorAndAbort(c, T().msgNewProcedure, T().capIgnore);
  }
  ReportErrorAndAbort(c, T().msgNotProcedure, T().capIgnore);
}

}  // namespace

int ExecuteStatement(InterpreterContext& c) {
  NestingPad<> pad;
  const int command = BeginStatement(c);
  return command == kLineEnd ? srNormal : Dispatch(c, command);
}

// For a command that BeginStatement already read, as in a procedure body's loop.
int ExecuteCommand(InterpreterContext& c, int command) {
  NestingPad<> pad;
  return Dispatch(c, command);
}

}  // namespace zamiro
