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

// op: the value, then on to the end of the body. Inlined into a body's loop, so that a call in
// the value nests one frame less deep.
[[gnu::always_inline]] inline void Output(InterpreterContext& c) {
  NextToken(c);
  c.outputValue = EvalExpression(c);
  PassToEnd(c);
}

// The `if` blocks open in a body's loop, innermost in the lowest bit: for each, whether it is the
// second block of its `if`. Deeper than 64, an `if` runs as other statements do.
class OpenIfBlocks {
 public:
  bool Empty() const { return depth_ == 0; }
  bool Full() const { return depth_ == 64; }
  void Push(bool second) {
    bits_ = (bits_ << 1) | (second ? 1u : 0u);
    depth_ += 1;
  }
  bool Pop() {
    const bool second = (bits_ & 1u) != 0;
    bits_ >>= 1;
    depth_ -= 1;
    return second;
  }

 private:
  uint64_t bits_ = 0;
  int depth_ = 0;
};

// A body's statements. `op`, `if` and the block `if` chooses run in this loop rather than one
// call deeper, exactly as the executor would run them: a recursion through a function called in
// an `if` then costs two frames a level (the call's and the expression's), which lets a browser,
// whose stack is small, hold well over a thousand nested calls. Inlined into both calls.
[[gnu::always_inline]] inline void RunBody(InterpreterContext& c, TProcNode& node,
                                           bool allowTailJump) {
  StartBody(c, node);
  OpenIfBlocks open;
  for (;;) {
    if (open.Empty()) {
      if (TokenIsEnd(c)) return;
      if (allowTailJump && node.tailCall && CompareNoCase(c.tok.tokText, c.sourceName) == 0) {
        TailJump(c, node);
        CheckStop(c);
        StartBody(c, node);
        continue;
      }
    } else if (c.tok.tokKind == tkRBracket) {
      LeaveIfBlock(c, open.Pop());
      if (TokenIsEnd(c)) return;
      continue;
    }
    const int command = BeginStatement(c);
    int result = srNormal;
    if (command == cmdIf && !open.Full()) {
      NextToken(c);
      bool second = false;
      if (EnterIf(c, second)) open.Push(second);
    } else if (command == cmdOp) {
      Output(c);
    } else if (command != kLineEnd) {
      result = ExecuteCommand(c, command);
    }
    if (open.Empty()) continue;
    if (result != srNormal) {
      // break or continue outside a loop: each open block passes over its rest, and the body
      // goes on after the outermost.
      while (!open.Empty()) {
        open.Pop();
        SkipBlock(c);
      }
      continue;
    }
    if (TokenIsEnd(c)) return;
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

int OpStatement(InterpreterContext& c) {
  Output(c);
  return srNormal;
}

}  // namespace zamiro
