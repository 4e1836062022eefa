// Procedure and function calls: arguments become fresh local variables, the reader switches to
// the procedure's stored lines and reads them again until "end", then everything is restored.
#include "interp/calls.h"

#include <cstdint>
#include <cstring>

#include "interp/control.h"
#include "interp/executor.h"
#include "interp/jumps.h"
#include "lexer/commands.h"
#include "lexer/errors.h"
#include "lexer/reader_position.h"
#include "lexer/texts.h"
#include "platform/system.h"
#include "values/eval.h"
#include "values/variables.h"

namespace zamiro {
namespace {

TVarList* FindArray(InterpreterContext& c) {
  NextToken(c);
  TVarList* array = FindVariable(c, c.tok.tokText);
  if (array == nullptr) ReportErrorAndAbort(c, T().msgNewArray, T().capError);
  NextToken(c);
  return array;
}

// Parameters are walked by index: an argument read from a later input line may wait while a
// program file is loaded, and a redefinition replaces the parameter list under the loop.
// Not inlined: its frame is gone before the body runs, and calls nest deeply.
[[gnu::noinline]] std::unique_ptr<TVarList> BindArguments(InterpreterContext& c,
                                                          const TProcNode& node) {
  std::unique_ptr<TVarList> head;
  TVarList* tail = nullptr;
  for (size_t i = 0; i < node.params.size(); ++i) {
    std::unique_ptr<TVarList> v = NewLocalRecord(c, node.params[i].key, Complex{});
    if (c.tok.tokKind == tkAmpersand) {
      CopyValues(c, *v, *FindArray(c));
    } else {
      v->values[0] = EvalExpression(c);
    }
    TVarList* added = v.get();
    if (tail == nullptr) {
      head = std::move(v);
    } else {
      tail->next = std::move(v);
    }
    tail = added;
  }
  return head;
}

// The caller's state, kept on the stack while a call runs. Saving and restoring are not inlined:
// their temporaries would take room in the frame of every call level.
struct SavedCaller {
  // Reads the arguments; the call's variables then take the place of the caller's.
  [[gnu::noinline]] SavedCaller(InterpreterContext& c, const TProcNode& node)
      : locals(BindArguments(c, node)), name(c.sourceName), reader(c) {
    locals = SwapLocalVars(c, std::move(locals));
    c.sourceName = node.name;
  }
  [[gnu::noinline]] void Restore(InterpreterContext& c) {
    c.sourceName = name;
    reader.RestoreTo(c);
    ReleaseVarList(c, SwapLocalVars(c, std::move(locals)));  // the call's own list
  }
  std::unique_ptr<TVarList> locals;  // the call's arguments, then the caller's variables
  const char* name;                  // a procedure's name lives as long as the procedure tree
  CompactPosition reader;
};

// A call reads the header and the lines after it that hold nothing, as the body's loop would
// pass over them, and starts there. The next call starts at the same place at once while the
// line store's epoch says that the lines are the same and that nothing was reported on the way.
void StartBody(InterpreterContext& c, TProcNode& node) {
  c.curSource = &node.body;
  const uint64_t epoch = c.lineStore.Epoch();
  if (node.bodyStartEpoch == epoch) {
    c.lex = node.bodyStart;
    SetTokenFrom(*node.bodyStartToken, c.tok);
    return;
  }
  c.lex.lineLoaded = false;
  c.lex.next = nullptr;
  c.lex.lineNo = 0;
  ReadChar(c);
  NextToken(c);
  NextToken(c);
  NextToken(c);
  while (c.tok.tokKind == tkColon) {
    NextToken(c);
    NextToken(c);
  }
  while (c.tok.tokKind == tkEol) {
    ReadChar(c);
    NextToken(c);
  }
  const CachedToken* start = c.tok.origin;
  if (c.lineStore.Epoch() == epoch && start != nullptr && c.lex.next == &start->next) {
    node.bodyStart = c.lex;
    node.bodyStartToken = start;
    node.bodyStartEpoch = epoch;
  }
}

// The self-call at the end of a marked body: the parameters take the new arguments at once and
// the body starts again, without nesting.
void TailJump(InterpreterContext& c, const TProcNode& node) {
  NextToken(c);
  for (size_t i = 0; i < node.params.size(); ++i) {
    TVarList* v = FindLocal(c, node.params[i].name);
    if (c.tok.tokKind == tkAmpersand) {
      TVarList* array = FindArray(c);
      if (v != nullptr) CopyValues(c, *v, *array);
    } else {
      Complex value = EvalExpression(c);
      if (v != nullptr) v->values[0] = value;
    }
  }
}

// Counts the calls in progress. Past maxCallDepth (set with the stack guard) the call is
// refused with a message: the bound lies well inside the interpreter thread's stack, and is
// reached, and left again, in seconds and without using gigabytes.
class CallDepth {
 public:
  explicit CallDepth(InterpreterContext& c) : c_(c) {
    if (c_.callDepth >= c_.maxCallDepth) ReportTooDeep(c_);
    c_.callDepth += 1;
  }
  ~CallDepth() { c_.callDepth -= 1; }
  CallDepth(const CallDepth&) = delete;
  CallDepth& operator=(const CallDepth&) = delete;

 private:
  InterpreterContext& c_;
};

void PassToEnd(InterpreterContext& c);

// The `if` blocks open in a body's loop, innermost in the lowest bit: for each, whether it is the
// second block of its `if`; a 1 above them marks how many there are. Deeper than 63, an `if`
// runs as other statements do.
class OpenIfBlocks {
 public:
  OpenIfBlocks() = default;
  explicit OpenIfBlocks(uint64_t bits) : bits_(bits) {}
  uint64_t Bits() const { return bits_; }
  bool Empty() const { return bits_ == 1; }
  bool Full() const { return (bits_ >> 63) != 0; }
  void Push(bool second) { bits_ = (bits_ << 1) | (second ? 1u : 0u); }
  bool Pop() {
    const bool second = (bits_ & 1u) != 0;
    bits_ >>= 1;
    return second;
  }

 private:
  uint64_t bits_ = 1;
};

// The calls that bodies wait on in one RunBody's loop: those above where the loop began. Should
// an error end the loop, they are given up with it.
class WaitingCalls {
 public:
  explicit WaitingCalls(InterpreterContext& c) : c_(c), base_(c.waitingCalls.size()) {}
  ~WaitingCalls() {
    while (c_.waitingCalls.size() > base_) {
      c_.waitingCalls.pop_back();
      c_.callDepth -= 1;
    }
  }
  WaitingCalls(const WaitingCalls&) = delete;
  WaitingCalls& operator=(const WaitingCalls&) = delete;
  bool Any() const { return c_.waitingCalls.size() > base_; }

 private:
  InterpreterContext& c_;
  const size_t base_;
};

// The body that RunBody's loop runs now.
struct RunningBody {
  TProcNode* node;
  OpenIfBlocks open;
};

// A call of `callee`, named by the current token, from the op of `body`: the body waits, and the
// callee's body runs next in the same loop. Everything else is as in CallFunction.
[[gnu::noinline]] void EnterCall(InterpreterContext& c, TProcNode& callee, RunningBody& body,
                                 const SuspendedExpression& value) {
  // Its frame is on the stack while the arguments are read, and they may call functions too.
  NestingPad<> pad;
  {
    const CallDepth arguments(c);  // counts the call while its arguments are read
    NextToken(c);
    std::unique_ptr<TVarList> locals = BindArguments(c, callee);
    WaitingCall& w = c.waitingCalls.emplace_back(body.node, body.open.Bits(), value, c);
    w.locals = SwapLocalVars(c, std::move(locals));
  }
  c.callDepth += 1;  // now counted by the waiting call
  c.sourceName = callee.name;
  body = RunningBody{&callee, OpenIfBlocks()};
  StartBody(c, callee);
}

// The end of a body that a waiting call ran: its caller's state comes back, and the caller's op
// goes on with the value. Inlined into ReturnToWaiting, whose frame is gone before a body runs.
[[gnu::always_inline]] inline SuspendedExpression LeaveCall(InterpreterContext& c,
                                                            RunningBody& body) {
  WaitingCall& w = c.waitingCalls.back();
  body = RunningBody{w.caller, OpenIfBlocks(w.openIfs)};
  const SuspendedExpression value = w.value;
  c.sourceName = w.caller->name;
  w.position.RestoreTo(c);
  std::unique_ptr<TVarList> own = SwapLocalVars(c, std::move(w.locals));
  c.waitingCalls.pop_back();
  c.callDepth -= 1;
  ReleaseVarList(c, std::move(own));
  return value;
}

// An op's value, complete (v), or stopped at a call of `callee`: then the callee's body starts
// in the loop (true); else the value is the output, and the body ends.
bool CallOrOutput(InterpreterContext& c, RunningBody& body, const SuspendedExpression& value,
                  TProcNode* callee, Complex v) {
  if (callee != nullptr) {
    EnterCall(c, *callee, body, value);
    return true;
  }
  c.outputValue = v;
  PassToEnd(c);
  return false;
}

// op in a body's loop: the value, then on to the end of the body. A function called in the value
// runs in the loop: true when its body starts.
[[gnu::noinline]] bool OutputInLoop(InterpreterContext& c, RunningBody& body) {
  NextToken(c);
  SuspendedExpression value;
  TProcNode* callee = nullptr;
  const Complex v = BeginExpression(c, value, callee);
  return CallOrOutput(c, body, value, callee, v);
}

// At the end of a body: the op waiting for its value goes on, which ends its body too, and so on
// down the waiting calls. True when such an op calls a function again, whose body then runs in
// the loop; false when no call of the loop waits any more.
[[gnu::noinline]] bool ReturnToWaiting(InterpreterContext& c, const WaitingCalls& waiting,
                                       RunningBody& body) {
  while (waiting.Any()) {
    SuspendedExpression value = LeaveCall(c, body);
    TProcNode* callee = nullptr;
    const Complex v = ResumeExpression(c, value, c.outputValue, callee);
    if (CallOrOutput(c, body, value, callee, v)) return true;
  }
  return false;
}

// A body's statements. `op`, `if` and the block `if` chooses run in this loop rather than one
// call deeper, exactly as the executor would run them, and so do the functions that an op's value
// calls: a recursion through a function's value then nests no frames at all, and one through a
// function called elsewhere (say in an `if`) two a level. A browser, whose stack is small, can
// so hold thousands of nested calls. Inlined into both calls.
[[gnu::always_inline]] inline void RunBody(InterpreterContext& c, TProcNode& node,
                                           bool allowTailJump) {
  StartBody(c, node);
  WaitingCalls waiting(c);
  RunningBody body{&node, OpenIfBlocks()};
  for (;;) {
    if (body.open.Empty()) {
      if (TokenIsEnd(c)) {
        if (ReturnToWaiting(c, waiting, body)) continue;
        return;
      }
      if (allowTailJump && node.tailCall && !waiting.Any() &&
          CompareNoCase(c.tok.tokText, c.sourceName) == 0) {
        TailJump(c, node);
        CheckStop(c);
        StartBody(c, node);
        continue;
      }
    } else if (c.tok.tokKind == tkRBracket) {
      LeaveIfBlock(c, body.open.Pop());
      if (TokenIsEnd(c)) {
        if (ReturnToWaiting(c, waiting, body)) continue;
        return;
      }
      continue;
    }
    const int command = BeginStatement(c);
    int result = srNormal;
    if (command == cmdIf && !body.open.Full()) {
      NextToken(c);
      bool second = false;
      if (EnterIf(c, second)) body.open.Push(second);
    } else if (command == cmdOp) {
      if (OutputInLoop(c, body)) continue;
    } else if (command != kLineEnd) {
      result = ExecuteCommand(c, command);
    }
    if (body.open.Empty()) continue;
    if (result != srNormal) {
      // break or continue outside a loop: each open block passes over its rest, and the body
      // goes on after the outermost.
      while (!body.open.Empty()) {
        body.open.Pop();
        SkipBlock(c);
      }
      continue;
    }
    if (TokenIsEnd(c)) {
      if (ReturnToWaiting(c, waiting, body)) continue;
      return;
    }
  }
}

}  // namespace

int CallProc(InterpreterContext& c, TProcNode& node) {
  CallNestingPad pad;
  CheckNesting(c);
  CallDepth depth(c);
  NextToken(c);
  SavedCaller caller(c, node);
  RunBody(c, node, true);
  caller.Restore(c);
  return srNormal;
}

Complex CallFunction(InterpreterContext& c, TProcNode& node) {
  CallNestingPad pad;
  CheckNesting(c);
  CallDepth depth(c);
  NextToken(c);
  SavedCaller caller(c, node);
  RunBody(c, node, false);
  caller.Restore(c);
  return c.outputValue;
}

void LocalStatement(InterpreterContext& c) {
  NextToken(c);
  while (c.tok.tokKind == tkDoubleQuote) {
    NextToken(c);
    CheckTokenVarName(c, kVarNameSize - 1);
    CreateLocal(c, c.tok.tokText, Complex{});
    NextToken(c);
  }
}

namespace {

// Not inlined: op's frame stays small, and calls nest through it.
[[gnu::noinline]] void PassToEnd(InterpreterContext& c) {
  if (TokenIsEnd(c)) return;
  if (const TokenJump* j = KeptJump(c, kJumpToEnd)) {
    if (j->lex.lineNo != c.lex.lineNo) CheckStop(c);
    TakeJump(c, *j);
    return;
  }
  const JumpRecorder jump(c, kJumpToEnd);
  while (!TokenIsEnd(c)) {
    if (c.tok.tokKind == tkEol) {
      // Only at a line end: Esc gets the user out of a stop or op typed at top level.
      CheckStop(c);
      ReadChar(c);
    }
    NextToken(c);
  }
  jump.Done(c);
}

}  // namespace

void SkipToEnd(InterpreterContext& c) {
  NextToken(c);
  PassToEnd(c);
}

// op run by the executor (inside a loop's block, say): the value, then on to the end of the body.
int OpStatement(InterpreterContext& c) {
  NextToken(c);
  c.outputValue = EvalExpression(c);
  PassToEnd(c);
  return srNormal;
}

}  // namespace zamiro
