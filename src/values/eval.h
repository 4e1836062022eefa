// The expression evaluator.
#pragma once

#include <cstdint>

#include "values/complex.h"
#include "values/values_context.h"

namespace zamiro {

Complex EvalExpression(ValuesContext& c);
Complex EvalPrimary(ValuesContext& c);

// An expression stopped at a call of a procedure: the operator waiting on top (kind 0: none),
// and those under it on ValuesContext::pending from `base` to `top`, where nothing else may change
// them meanwhile.
struct SuspendedExpression {
  uint32_t base = 0;
  uint32_t top = 0;
  PendingOperator waiting;
};

// As EvalExpression, except that a procedure called as an operand is not called: the evaluation
// stops at the procedure's name, with `call` naming it (nullptr when the value is complete), and
// ResumeExpression goes on with the call's value. The caller runs the call meanwhile, so that a
// function whose value calls itself needs no deeper stack at each level.
Complex BeginExpression(ValuesContext& c, SuspendedExpression& s, TProcNode*& call);
Complex ResumeExpression(ValuesContext& c, SuspendedExpression& s, Complex value, TProcNode*& call);

}  // namespace zamiro
