#include "values/values_context.h"

#include <utility>

#include "lexer/errors.h"
#include "lexer/texts.h"
#include "values/builtins.h"

namespace zamiro {

TVarList::~TVarList() {
  // Unlink the rest iteratively: a recursive release of a long list would use the stack.
  std::unique_ptr<TVarList> rest = std::move(next);
  while (rest) rest = std::move(rest->next);
}

ValuesContext::ValuesContext(Host& h, InputQueue& q) : LexerContext(h, q) {
  lookups.function = &LookupFunction;
}

void ReportTooDeep(ValuesContext& c) {
  ReportErrorAndAbort(c, T().msgTooDeep, T().capError);
}

}  // namespace zamiro
