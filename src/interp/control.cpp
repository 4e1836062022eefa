// Control structures. Nothing is compiled: a loop saves the reader and token position where its
// block starts and goes back there for every pass.
#include "interp/control.h"

#include <cmath>
#include <cstring>

#include "interp/executor.h"
#include "interp/jumps.h"
#include "lexer/errors.h"
#include "lexer/reader_position.h"
#include "platform/system.h"
#include "values/eval.h"
#include "values/variables.h"

namespace zamiro {
namespace {

void SkipLineEnd(InterpreterContext& c) {
  if (c.tok.tokKind == tkEol) {
    ReadChar(c);
    NextToken(c);
  }
}

// A condition holds when its real part is neither zero nor undefined.
bool Holds(Complex v) {
  return v.re < 0 || v.re > 0;
}

enum class BlockEnd { kBracket, kBreak, kContinue, kEnd };

BlockEnd RunBlock(InterpreterContext& c) {
  NestingPad<> pad;
  while (c.tok.tokKind != tkRBracket) {
    int r = ExecuteStatement(c);
    if (r == srBreak) return BlockEnd::kBreak;
    if (r == srContinue) return BlockEnd::kContinue;
    if (TokenIsEnd(c)) return BlockEnd::kEnd;
  }
  return BlockEnd::kBracket;
}

}  // namespace

// Not inlined: the frames of the statements that skip blocks stay small, and calls nest
// through them.
[[gnu::noinline]] void SkipBlock(InterpreterContext& c) {
  if (const TokenJump* j = KeptJump(c, kJumpOverBlock)) {
    TakeJump(c, *j);
    return;
  }
  const JumpRecorder jump(c, kJumpOverBlock);
  struct Skipping {
    explicit Skipping(InterpreterContext& ctx) : c(ctx), was(ctx.skippingBlock) {
      c.skippingBlock = true;
    }
    ~Skipping() { c.skippingBlock = was; }
    InterpreterContext& c;
    bool was;
  } skipping(c);
  int depth = 1;
  for (;;) {
    int32_t k = c.tok.tokKind;
    if (k == tkRBracket) {
      if (depth == 1) break;
      depth -= 1;
    } else if (k == tkLBracket) {
      depth += 1;
    } else if (k == tkEol) {
      ReadChar(c);
    }
    NextToken(c);
  }
  NextToken(c);
  jump.Done(c);
}

// One pass of a loop's block: true to go on, false when the block ended the loop (at the end
// of a procedure's body, or by break, the rest of the block then skipped).
bool LoopPass(InterpreterContext& c) {
  const BlockEnd e = RunBlock(c);
  if (e == BlockEnd::kEnd) return false;
  if (e == BlockEnd::kBreak) {
    SkipBlock(c);
    return false;
  }
  return true;
}

void RepeatStatement(InterpreterContext& c) {
  double count = EvalExpression(c).re;
  SkipLineEnd(c);
  KeepLineTokens(c);  // its first token is then cached, and so restored cheaply
  NextToken(c);
  const ReaderPosition start(c);
  for (int64_t pass = 0; static_cast<double>(pass) < count; ++pass) {
    CheckStop(c);
    if (!LoopPass(c)) return;
    start.RestoreTo(c);
  }
  SkipBlock(c);
}

void WhileStatement(InterpreterContext& c) {
  const ReaderPosition start(c);
  for (;;) {
    Complex condition = EvalExpression(c);
    SkipLineEnd(c);
    NextToken(c);
    if (!Holds(condition)) {
      SkipBlock(c);
      return;
    }
    if (!LoopPass(c)) return;
    start.RestoreTo(c);
    CheckStop(c);
  }
}

void DoUntilStatement(InterpreterContext& c) {
  SkipLineEnd(c);
  KeepLineTokens(c);  // its first token is then cached, and so restored cheaply
  NextToken(c);
  const ReaderPosition start(c);
  for (;;) {
    BlockEnd e = RunBlock(c);
    if (e == BlockEnd::kEnd) return;
    if (e == BlockEnd::kBreak) {
      SkipBlock(c);
      SkipLineEnd(c);
      NextToken(c);
      EvalExpression(c);
      return;
    }
    if (e == BlockEnd::kContinue) {
      SkipBlock(c);
    } else {
      NextToken(c);
    }
    SkipLineEnd(c);
    if (!TokenIsWord(c, "until")) return;
    NextToken(c);
    if (Holds(EvalExpression(c))) return;
    start.RestoreTo(c);
    CheckStop(c);
  }
}

void ForStatement(InterpreterContext& c) {
  SkipLineEnd(c);
  NextToken(c);  // the token after `for`, whatever it is
  char name[kTokTextSize];
  std::strcpy(name, c.tok.tokText);
  CheckVarName(c, name, kForNameSize - 1);
  TVarList* v = FindVariable(c, name);
  NextToken(c);
  SkipLineEnd(c);
  NextToken(c);  // the token after the name, whatever it is
  Complex start = EvalExpression(c);
  double current = start.re;
  if (v != nullptr) {
    v->values[0] = start;
  } else {
    CreateGlobal(c, name, start, 0);
  }
  SkipLineEnd(c);
  bool down = TokenIsWord(c, "downto");
  NextToken(c);
  double limit = EvalExpression(c).re;
  SkipLineEnd(c);
  double step = 1;
  if (c.tok.tokKind == tkName && TokenIsWord(c, "step")) {
    NextToken(c);
    step = EvalExpression(c).re;
  }
  SkipLineEnd(c);
  KeepLineTokens(c);  // its first token is then cached, and so restored cheaply
  NextToken(c);
  const ReaderPosition body(c);
  for (;;) {
    CheckStop(c);
    bool go = down ? current - limit > -1e-32 : limit - current > -1e-32;
    if (!go) {
      SkipBlock(c);
      return;
    }
    BlockEnd e = RunBlock(c);
    if (e == BlockEnd::kEnd) return;
    if (e == BlockEnd::kBreak) {
      SkipBlock(c);
      return;
    }
    if (e == BlockEnd::kContinue) SkipBlock(c);
    current = down ? current - step : current + step;
    if (TVarList* var = FindVariable(c, name)) var->values[0] = Complex{current, 0.0};
    body.RestoreTo(c);
  }
}

bool EnterIf(InterpreterContext& c, bool& second) {
  Complex condition = EvalExpression(c);
  NextToken(c);  // the first block's bracket, on the condition's line
  second = false;
  if (!Holds(condition)) {
    SkipBlock(c);
    SkipLineEnd(c);
    if (c.tok.tokKind != tkLBracket) return false;
    NextToken(c);
    second = true;
  }
  return true;
}

void LeaveIfBlock(InterpreterContext& c, bool second) {
  NextToken(c);
  if (second) return;
  SkipLineEnd(c);
  if (c.tok.tokKind == tkLBracket) {
    NextToken(c);
    SkipBlock(c);
  }
}

int IfStatement(InterpreterContext& c) {
  bool second = false;
  if (!EnterIf(c, second)) return srNormal;
  BlockEnd e = RunBlock(c);
  if (e == BlockEnd::kEnd) return srNormal;
  if (e == BlockEnd::kBreak) {
    SkipBlock(c);
    return srBreak;
  }
  if (e == BlockEnd::kContinue) {
    SkipBlock(c);
    return srContinue;
  }
  LeaveIfBlock(c, second);
  return srNormal;
}

}  // namespace zamiro
