// The expression evaluator over the current token, evaluating as it reads. Sums, terms and the
// commonest primaries are all read by EvalExpression itself: a nested call, parenthesis or
// subscript then costs the interpreter thread's stack one small frame of EvalExpression.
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

// A name in an expression: a built-in function, else a procedure called as a function.
[[gnu::always_inline]] inline Complex NameValue(ValuesContext& c) {
  CheckNesting(c);
  int function = TokenFunction(c);
  if (function >= 0) return CallBuiltinFunction(c, function);
  if (TProcNode* node = c.findTokenProc(c)) return c.callFunction(c, *node);
  ReportErrorAndAbort(c, T().msgNewFunction, T().capZero);
}

// A parenthesised expression; Operand takes it without a frame of EvalPrimary's, so that a
// call nested in parentheses costs the stack less.
[[gnu::always_inline]] inline Complex Parenthesized(ValuesContext& c) {
  CheckNesting(c);
  NextToken(c);
  Complex v = EvalExpression(c);
  if (c.tok.tokKind != tkRParen) ReportErrorAndAbort(c, T().msgNoRParen, T().capIgnore);
  NextToken(c);
  return v;
}

// A primary, the commonest kinds without going through EvalPrimary: a call of a function then
// costs the stack no frame of EvalPrimary's.
[[gnu::always_inline]] inline Complex Operand(ValuesContext& c) {
  int32_t kind = c.tok.tokKind;
  if (kind == tkInteger || kind == tkReal) {
    Complex v{c.tok.tokValue, 0.0};
    NextToken(c);
    return v;
  }
  if (kind == tkColon) return ReadVariable(c);
  if (kind == tkName) return NameValue(c);
  if (kind == tkLParen) return Parenthesized(c);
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

Complex ApplySum(int32_t op, Complex left, Complex right) {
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

// The operators waiting for their right operand: at most one of each level, as
// sum (= sum) with sum = term {+ term} and term = operand {* operand}.
struct Pending {
  Complex term, sum, compared;
  int8_t termOp = 0, sumOp = 0, compareOp = 0;  // token kinds; 0: none waiting
};

}  // namespace

// Parentheses opened in one expression that EvalExpression keeps itself; deeper ones nest a call.
// Only a browser, whose call stack holds few frames, needs them: elsewhere the room they take in
// every frame of the evaluator costs more memory in a deep recursion than the frames they save.
#ifdef __EMSCRIPTEN__
constexpr int kInlineParens = 2;
#else
constexpr int kInlineParens = 0;
#endif

// Operands are read in one place, in the order of the grammar, and each operator is applied as
// soon as its right side is complete, as recursive descent would; the first parentheses are
// kept here too. The function stays small and calls nested in parentheses cost the stack no
// frames of their own, so that deep recursion fits even a browser's stack.
Complex EvalExpression(ValuesContext& c) {
  // The pending operators of each open level, kept in memory rather than in the frame.
  Pending levels[kInlineParens + 1];
  Pending* p = levels;
  for (;;) {
    if (c.tok.tokKind == tkLParen && p < levels + kInlineParens) {
      CheckNesting(c);
      NextToken(c);
      ++p;
      p->termOp = p->sumOp = p->compareOp = 0;
      continue;
    }
    Complex v = Operand(c);
    for (;;) {  // v is a whole operand of the level p holds
      if (p->termOp != 0) {
        v = ApplyTerm(c, p->termOp, p->term, v);
        p->termOp = 0;
      }
      const int32_t op = c.tok.tokKind;
      if (IsTermOperator(op)) {
        p->term = v;
        p->termOp = static_cast<int8_t>(op);
        NextToken(c);
        break;
      }
      if (p->sumOp != 0) {
        v = ApplySum(p->sumOp, p->sum, v);
        p->sumOp = 0;
      }
      if (IsSumOperator(op)) {
        p->sum = v;
        p->sumOp = static_cast<int8_t>(op);
        NextToken(c);
        break;
      }
      if (p->compareOp != 0) {
        v = Compare(p->compareOp, p->compared, v);
        p->compareOp = 0;
      } else if (IsComparison(op)) {
        p->compared = v;
        p->compareOp = static_cast<int8_t>(op);
        NextToken(c);
        break;
      }
      // A whole expression: the result, or the operand a closing parenthesis completes.
      if (p == levels) return v;
      if (c.tok.tokKind != tkRParen) ReportErrorAndAbort(c, T().msgNoRParen, T().capIgnore);
      NextToken(c);
      --p;
    }
  }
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
    case tkLParen:
      return Parenthesized(c);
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
