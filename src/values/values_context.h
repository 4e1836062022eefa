// The state of the variables and the evaluator, over the reader's. InterpreterContext gathers it
// with the other layers' state; the layers above supply what the evaluator asks of them.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

#include "lexer/lexer_context.h"
#include "values/complex.h"
#include "values/value_array.h"

namespace zamiro {

struct TProcNode;

constexpr int kVarNameSize = 36;  // 35 bytes of variable name
// Arrays grow up to this many elements; a larger index is refused with a message.
constexpr int32_t kMaxArrayElements = 1 << 24;

// A variable: a named, growable array of complex numbers in a singly linked list.
struct TVarList {
  const char* name = "";  // its key: folded, kept in the context's `names` (InternName)
  ValueArray values;
  std::unique_ptr<TVarList> next;
  ~TVarList();  // releases the rest of the list without recursion
};
using TGlobalVarList = TVarList;

// Where the turtle stands as the queries of the built-in functions see it: canvas pixels, y
// downward, and the picture's centre (the turtle layer's TurtleState).
struct TurtleReading {
  double centreX = 0;
  double centreY = 0;
  double turtleX = 0;
  double turtleY = 0;
  double turtleHeading = 0;
  int penColourNumber = 0;  // the colour number of the pen's colour (0 when it is none)
  int32_t penWidth = 1;
};

// An operator of an expression waiting for its right operand, with its left one; an open
// parenthesis is kept as tkLParen.
struct PendingOperator {
  Complex left;
  int32_t op = 0;
  int32_t kind = 0;  // the evaluator's kind of operator (its precedence); 0: none
};

struct ValuesContext : LexerContext {
  ValuesContext(Host& h, InputQueue& q);

  // Variables. Their names are kept once each, for as long as the interpreter lives (only
  // names written in the program's text are kept, so the set stays small).
  std::unordered_set<std::string> names;
  std::unique_ptr<TVarList> localVars;
  // Changes whenever a name may come to mean another record: a variable is created, or
  // localVars is replaced. Never 0, which marks a lookup never made.
  uint64_t variablesVersion = 1;
  std::vector<std::unique_ptr<TVarList>> spareRecords;  // released, for NewLocalRecord

  // The evaluator's operators waiting for their right operands, of every expression in
  // progress, innermost last; the first pendingTop are in use. Expressions abandoned by an
  // error leave theirs behind, to be reused by the next statement.
  std::vector<PendingOperator> pending;
  uint32_t pendingTop = 0;
  std::unique_ptr<TGlobalVarList> globalVars;

  // The generator of rand and random.
  uint64_t randomState = 0;
  double log10e = 0;  // computed on first use of log10

  // Nesting guard: the lowest stack address the interpreter may reach before it reports
  // that calls are nested too deeply.
  uintptr_t stackLimit = 0;

  // What the evaluator asks of the layers above, each set once by the layer that provides it;
  // without them there are no procedures and the turtle stands at home.
  // The procedure that the current token names, or nullptr; and its call as a function.
  TProcNode* (*findTokenProc)(ValuesContext& c) = [](ValuesContext&) -> TProcNode* {
    return nullptr;
  };
  Complex (*callFunction)(ValuesContext& c, TProcNode& node) = nullptr;
  // The turtle, read consistently while the window's thread may move it.
  TurtleReading (*readTurtle)(ValuesContext& c) = [](ValuesContext&) { return TurtleReading{}; };
};

[[noreturn]] void ReportTooDeep(ValuesContext& c);
// Reports that calls or expressions are nested too deeply when the stack is nearly used up.
inline void CheckNesting(ValuesContext& c) {
  if (__builtin_expect(reinterpret_cast<uintptr_t>(__builtin_frame_address(0)) < c.stackLimit,
                       false)) {
    ReportTooDeep(c);
  }
}

}  // namespace zamiro
