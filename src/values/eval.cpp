// The expression evaluator: recursive descent over the current token, evaluating as it reads.
// EvalSum and EvalTerm, and the commonest primaries, are inlined into EvalExpression: a nested
// call or subscript then costs the interpreter thread's stack one frame of EvalExpression.
#include "values/eval.h"

#include <climits>

#include "lexer/errors.h"
#include "lexer/texts.h"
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

[[gnu::noinline]] Complex Remainder(ValuesContext& c, Complex a, Complex b) {
  int32_t m = RemainderOperand(c, a.re);
  int32_t n = RemainderOperand(c, b.re);
  if (n == 0) ReportErrorAndAbort(c, T().msgDivZero, T().capDivZero);
  if (n == -1) return {0.0, 0.0};  // also the smallest integer, whose quotient overflows
  return {static_cast<double>(m % n), 0.0};
}

// A name in an expression: a built-in function, else a procedure called as a function.
Complex NameValue(ValuesContext& c) {
  CheckNesting(c);
  int function = TokenFunction(c);
  if (function >= 0) return CallBuiltinFunction(c, function);
  if (TProcNode* node = c.findTokenProc(c)) return c.callFunction(c, *node);
  ReportErrorAndAbort(c, T().msgNewFunction, T().capZero);
}

// A primary, the commonest kinds without going through EvalPrimary: a call of a function then
// costs the stack no frame of EvalPrimary's.
[[gnu::always_inline]] inline Complex Operand(ValuesContext& c) {
  int32_t kind = c.tok.tokKind;
  if (kind == tkInteger || kind == tkReal) {
    Complex v{c.tok.tokValue, 0.0};
    AdvanceToken(c);
    return v;
  }
  if (kind == tkColon) return ReadVariable(c);
  if (kind == tkName) return NameValue(c);
  return EvalPrimary(c);
}

[[gnu::always_inline]] inline Complex EvalTerm(ValuesContext& c) {
  Complex left = Operand(c);
  for (;;) {
    int32_t op = c.tok.tokKind;
    if (op != tkStar && op != tkSlash && op != tkPercent && op != tkAnd) return left;
    AdvanceToken(c);
    Complex right = Operand(c);
    switch (op) {
      case tkStar:
        left = left * right;
        break;
      case tkSlash:
        if (IsZero(right)) ReportErrorAndAbort(c, T().msgDivZero, T().capDivZero);
        left = Divide(left, right);
        break;
      case tkPercent:
        left = Remainder(c, left, right);
        break;
      default:
        left = Truth(!IsZero(left) && !IsZero(right));
        break;
    }
  }
}

[[gnu::always_inline]] inline Complex EvalSum(ValuesContext& c) {
  Complex left = EvalTerm(c);
  for (;;) {
    int32_t op = c.tok.tokKind;
    if (op != tkPlus && op != tkMinus && op != tkOr) return left;
    AdvanceToken(c);
    Complex right = EvalTerm(c);
    if (op == tkPlus) {
      left = left + right;
    } else if (op == tkMinus) {
      left = left - right;
    } else {
      left = Truth(!IsZero(left) || !IsZero(right));
    }
  }
}

}  // namespace

namespace {

// The comparison after its left operand. Not inlined: the frame that every nested call or
// subscript passes through stays small.
[[gnu::noinline]] Complex CompareWith(ValuesContext& c, Complex left) {
  const int32_t op = c.tok.tokKind;
  AdvanceToken(c);
  Complex right = EvalSum(c);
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

}  // namespace

Complex EvalExpression(ValuesContext& c) {
  Complex left = EvalSum(c);
  if (!IsComparison(c.tok.tokKind)) return left;
  return CompareWith(c, left);
}

Complex EvalPrimary(ValuesContext& c) {
  CheckNesting(c);
  if (c.tok.tokKind == tkEol) {
    ReadChar(c);
    AdvanceToken(c);
  }
  switch (c.tok.tokKind) {
    case tkInteger:
    case tkReal: {
      Complex v{c.tok.tokValue, 0.0};
      AdvanceToken(c);
      return v;
    }
    case tkLParen: {
      AdvanceToken(c);
      Complex v = EvalExpression(c);
      if (c.tok.tokKind != tkRParen) ReportErrorAndAbort(c, T().msgNoRParen, T().capIgnore);
      AdvanceToken(c);
      return v;
    }
    case tkPlus:
      AdvanceToken(c);
      return EvalPrimary(c);
    case tkMinus: {
      AdvanceToken(c);
      // 0 - a keeps a zero imaginary part +0, as the branch cuts of arg and sqrt expect.
      return Complex{} - EvalPrimary(c);
    }
    case tkNot: {
      AdvanceToken(c);
      return Truth(IsZero(EvalPrimary(c)));
    }
    case tkColon:
      return ReadVariable(c);
    case tkDoubleQuote:
      AdvanceToken(c);
      ReportErrorAndAbort(c, T().msgQuoteNotColon, T().capZero);
    case tkName:
      return NameValue(c);
    default:
      return Complex{};
  }
}

}  // namespace zamiro
