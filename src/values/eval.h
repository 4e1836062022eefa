// The expression evaluator.
#pragma once

#include "values/complex.h"
#include "values/values_context.h"

namespace zamiro {

Complex EvalExpression(ValuesContext& c);
Complex EvalPrimary(ValuesContext& c);

}  // namespace zamiro
