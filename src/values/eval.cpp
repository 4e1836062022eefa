// The expression evaluator over the current token, evaluating as it reads. Sums, terms,
// parentheses and the commonest primaries are all read by one loop, whose waiting operators are
// kept in the context: a nested call or subscript then costs the interpreter thread's stack one
// small frame, and parentheses none. The loop can also stop at a call of a procedure and go on
// with its value later, so that the interpreter runs such calls without nesting at all.
#include "values/eval.h"

#include <climits>

#include "lexer/errors.h"
#include "lexer/texts.h"
#include "platform/system.h"
#include "values/builtins.h"
#include "values/variables.h"

namespace zamiro {
namespace {

bool IsComparison(int32_t k) {
  return k == tkEqual || k == tkNotEqual || k == tkLess || k == tkGreater || k == tkLessEqual ||
         k == tkGreaterEqual;
}

int32_t RemainderOperand(ValuesContext& c, double v) {
  int32_t out = 0;
  if (!ToInt32(v, &out)) ReportErrorAndAbort(c, T().msgIntRange, T().capIgnore);
  return out;
}

Complex Remainder(ValuesContext& c, Complex a, Complex b) {
  int32_t m = RemainderOperand(c, a.re);
  int32_t n = RemainderOperand(c, b.re);
  if (n == 0) ReportErrorAndAbort(c, T().msgDivZero, T().capDivZero);
  if (n == -1) return {0.0, 0.0};  // also the smallest integer, whose quotient overflows
  return {static_cast<double>(m % n), 0.0};
}

// A name in an expression: a built-in function, else a procedure called as a function. Where
// `call` is given, a procedure is not called: it is named there, for the caller to call.
[[gnu::always_inline]] inline Complex NameValue(ValuesContext& c, TProcNode** call = nullptr) {
  CheckNesting(c);
  int function = TokenFunction(c);
  if (function >= 0) return CallBuiltinFunction(c, function);
  if (TProcNode* node = c.findTokenProc(c)) {
    if (call != nullptr) {
      *call = node;
      return Complex{};
    }
    return c.callFunction(c, *node);
  }
  ReportErrorAndAbort(c, T().msgNewFunction, T().capZero);
}

// A primary, the commonest kinds without going through EvalPrimary: a call of a function then
// costs the stack no frame of EvalPrimary's. Parentheses are the evaluator's own.
[[gnu::always_inline]] inline Complex Operand(ValuesContext& c, TProcNode** call) {
  int32_t kind = c.tok.tokKind;
  if (kind == tkInteger || kind == tkReal) {
    Complex v{c.tok.tokValue, 0.0};
    NextToken(c);
    return v;
  }
  if (kind == tkColon) return ReadVariable(c);
  if (kind == tkName) return NameValue(c, call);
  return EvalPrimary(c);
}

bool IsTermOperator(int32_t op) {
  return op == tkStar || op == tkSlash || op == tkPercent || op == tkAnd;
}

bool IsSumOperator(int32_t op) {
  return op == tkPlus || op == tkMinus || op == tkOr;
}

Complex ApplyTerm(ValuesContext& c, int32_t op, Complex left, Complex right) {
  switch (op) {
    case tkStar:
      return left * right;
    case tkSlash:
      if (IsZero(right)) ReportErrorAndAbort(c, T().msgDivZero, T().capDivZero);
      return Divide(left, right);
    case tkPercent:
      return Remainder(c, left, right);
    default:
      return Truth(!IsZero(left) && !IsZero(right));
  }
}

[[gnu::always_inline]] inline Complex ApplySum(int32_t op, Complex left, Complex right) {
  if (op == tkPlus) return left + right;
  if (op == tkMinus) return left - right;
  return Truth(!IsZero(left) || !IsZero(right));
}

Complex Compare(int32_t op, Complex left, Complex right) {
  switch (op) {
    case tkEqual:
      return Truth(left == right);
    case tkNotEqual:
      return Truth(left != right);
    case tkLess:
      return Truth(left.re < right.re);
    case tkGreater:
      return Truth(left.re > right.re);
    case tkLessEqual:
      return Truth(left.re <= right.re);
    default:
      return Truth(left.re >= right.re);
  }
}

// The operators waiting for their right operands, innermost last: within a parenthesis (or the
// whole expression) at most a comparison, a sum and a term, in that order, as sum (= sum) with
// sum = term {+ term} and term = operand {* operand}; an open parenthesis is kept as tkLParen.
// The one on top is kept in the evaluator's frame, those under it on c.pending: a deep recursion
// pays only for what is waiting, and parentheses nest no frames.
enum OperatorKind : int32_t { kNoOperator, kOpenParen, kComparison, kSum, kTerm };

class WaitingOperators {
 public:
  // Most expressions have at most one operator waiting at a time, which stays here.
  WaitingOperators(ValuesContext& c, const SuspendedExpression& s)
      : c_(c),
        base_(s.base),
        below_(s.top),
        op_(s.waiting.op),
        kind_(s.waiting.kind),
        left_(s.waiting.left) {
    c_.pendingTop = below_;
  }
  // The operator on top and its kind (kNoOperator when none waits, and Waiting() means nothing).
  int32_t Waiting() const { return op_; }
  int32_t Kind() const { return kind_; }
  Complex Left() const { return left_; }
  bool Empty() const { return kind_ == kNoOperator; }
  void Push(Complex left, int32_t op, int32_t kind) {
    if (kind_ != kNoOperator) Spill();
    op_ = op;
    kind_ = kind;
    left_ = left;
  }
  void Pop() {
    if (below_ == base_) {
      kind_ = kNoOperator;
      return;
    }
    Load();
    c_.pendingTop = below_;
  }
  // Where the expression's operators wait while it is stopped.
  void Keep(SuspendedExpression& s) const {
    s.top = below_;
    s.waiting = PendingOperator{left_, op_, kind_};
  }

 private:
  void Spill() {
    if (below_ == c_.pending.size()) {
      c_.pending.push_back({left_, op_, kind_});
    } else {
      c_.pending[below_] = {left_, op_, kind_};
    }
    c_.pendingTop = ++below_;
  }
  void Load() {
    below_ -= 1;
    const PendingOperator& p = c_.pending[below_];
    op_ = p.op;
    kind_ = p.kind;
    left_ = p.left;
  }

  ValuesContext& c_;
  const uint32_t base_;
  uint32_t below_;  // c.pending holds the operators under the top one from base_ up to here
  int32_t op_;
  int32_t kind_;
  Complex left_;
};

// Operands are read in one place, in the order of the grammar, and each operator is applied as
// soon as its right side is complete, as recursive descent would. With kStopsAtCalls, a call of a
// procedure as an operand stops the evaluation (see BeginExpression); `v` is then the call's
// value when `resumed`.
template <bool kStopsAtCalls>
[[gnu::always_inline]] inline Complex Evaluate(ValuesContext& c, SuspendedExpression& s, Complex v,
                                               bool resumed, TProcNode** call) {
  WaitingOperators w(c, s);
  for (;;) {
    if (resumed) {
      resumed = false;
    } else if (c.tok.tokKind == tkLParen) {
      NextToken(c);
      w.Push(Complex{}, tkLParen, kOpenParen);
      continue;
    } else {
      v = Operand(c, kStopsAtCalls ? call : nullptr);
      if (kStopsAtCalls && *call != nullptr) {
        w.Keep(s);
        return Complex{};
      }
    }
    for (;;) {  // v is a whole operand of the innermost open parenthesis
      if (w.Kind() == kTerm) {
        v = ApplyTerm(c, w.Waiting(), w.Left(), v);
        w.Pop();
      }
      const int32_t op = c.tok.tokKind;
      if (IsTermOperator(op)) {
        w.Push(v, op, kTerm);
        NextToken(c);
        break;
      }
      if (w.Kind() == kSum) {
        v = ApplySum(w.Waiting(), w.Left(), v);
        w.Pop();
      }
      if (IsSumOperator(op)) {
        w.Push(v, op, kSum);
        NextToken(c);
        break;
      }
      if (w.Kind() == kComparison) {
        v = Compare(w.Waiting(), w.Left(), v);
        w.Pop();
      } else if (IsComparison(op)) {
        w.Push(v, op, kComparison);
        NextToken(c);
        break;
      }
      // A whole expression: the result, or the operand a closing parenthesis completes.
      if (w.Empty()) return v;
      if (op != tkRParen) ReportErrorAndAbort(c, T().msgNoRParen, T().capIgnore);
      NextToken(c);
      w.Pop();
    }
  }
}

SuspendedExpression Fresh(const ValuesContext& c) {
  return {c.pendingTop, c.pendingTop, PendingOperator{}};
}

}  // namespace

Complex EvalExpression(ValuesContext& c) {
  // In a browser the guard on nesting watches the stack that the program sees, which must grow
  // with each level at least as fast as the engine's own.
  NestingPad<160> pad;
  SuspendedExpression s = Fresh(c);
  return Evaluate<false>(c, s, Complex{}, false, nullptr);
}

Complex BeginExpression(ValuesContext& c, SuspendedExpression& s, TProcNode*& call) {
  call = nullptr;
  s = Fresh(c);
  return Evaluate<true>(c, s, Complex{}, false, &call);
}

Complex ResumeExpression(ValuesContext& c, SuspendedExpression& s, Complex value,
                         TProcNode*& call) {
  call = nullptr;
  return Evaluate<true>(c, s, value, true, &call);
}

Complex EvalPrimary(ValuesContext& c) {
  NestingPad<> pad;
  CheckNesting(c);
  if (c.tok.tokKind == tkEol) {
    ReadChar(c);
    NextToken(c);
  }
  switch (c.tok.tokKind) {
    case tkInteger:
    case tkReal: {
      Complex v{c.tok.tokValue, 0.0};
      NextToken(c);
      return v;
    }
    case tkLParen: {
      NextToken(c);
      Complex v = EvalExpression(c);
      if (c.tok.tokKind != tkRParen) ReportErrorAndAbort(c, T().msgNoRParen, T().capIgnore);
      NextToken(c);
      return v;
    }
    case tkPlus:
      NextToken(c);
      return EvalPrimary(c);
    case tkMinus: {
      NextToken(c);
      // 0 - a keeps a zero imaginary part +0, as the branch cuts of arg and sqrt expect.
      return Complex{} - EvalPrimary(c);
    }
    case tkNot: {
      NextToken(c);
      return Truth(IsZero(EvalPrimary(c)));
    }
    case tkColon:
      return ReadVariable(c);
    case tkDoubleQuote:
      NextToken(c);
      ReportErrorAndAbort(c, T().msgQuoteNotColon, T().capZero);
    case tkName:
      return NameValue(c);
    default:
      return Complex{};
  }
}

}  // namespace zamiro
