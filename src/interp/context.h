// The one record of an interpreter's state, built on the state of each layer below it: every
// routine of the core works on one of these, or on the part of it that its layer knows. There
// is no global interpreter state, so several interpreters can live in one process.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "interp/block_stack.h"
#include "lexer/reader_position.h"
#include "turtle/turtle_context.h"
#include "values/eval.h"

namespace zamiro {

constexpr int kProcNameSize = 50;  // 49 bytes of procedure name
constexpr int kForNameSize = 20;   // 19 bytes of `for` variable name
// The bound on nested calls until InitStackLimit sets it from the stack: a stack of the usual
// 8 MB holds this many.
constexpr int32_t kDefaultMaxCallDepth = 8192;

struct TParamNode {
  char name[kVarNameSize] = {};
  const char* key = "";  // the name as kept in the context's `names`
};

// A procedure: its source lines, kept as typed, in a tree ordered by name. The tree is kept
// balanced (an AVL tree), so that procedures defined in name order, as a saved file lists
// them, are still found and added in logarithmic time.
struct TProcNode {
  char name[kProcNameSize] = {};
  bool tailCall = false;
  uint8_t height = 1;  // of the subtree rooted here
  std::vector<std::string> body;
  std::vector<TParamNode> params;
  TProcNode* left = nullptr;
  TProcNode* right = nullptr;
  // Where a call stands once it has read the header (and the empty lines after it): the next
  // call starts there while the line store's epoch is bodyStartEpoch (0: nothing kept) and the
  // body is not defined anew.
  LexState bodyStart;
  const CachedToken* bodyStartToken = nullptr;
  uint64_t bodyStartEpoch = 0;
};

// A body whose op waits for the value of a function it calls: the function's body runs in the
// same loop of the interpreter instead of one call deeper (see RunBody).
struct WaitingCall {
  WaitingCall(TProcNode* body, uint64_t open, const SuspendedExpression& op,
              const LexerContext& reader)
      : caller(body), openIfs(open), value(op), position(reader) {}

  TProcNode* caller;                 // the body that goes on once the value is there
  uint64_t openIfs;                  // its open `if` blocks
  SuspendedExpression value;         // its op's value, stopped at the call
  std::unique_ptr<TVarList> locals;  // its variables while the function has its own
  CompactPosition position;          // where it goes on: after the call's arguments
};

enum StatementResult { srNormal = 0, srBreak = 1, srContinue = 2 };

// The interpreter's whole state: each layer's (reader, variables, turtle) and the procedures,
// the calls and the top-level loop's.
struct InterpreterContext : TurtleContext {
  // Gives the layers below what they ask of the procedures and the top-level loop.
  InterpreterContext(Host& h, InputQueue& q);

  bool loadingDefinitions = false;
  LexState topLevelSnapshot;

  // Values handed over by print and op.
  Complex printValue;
  Complex outputValue;

  // Procedures. Nodes live in procNodes and are never removed.
  TProcNode* procRoot = nullptr;
  std::deque<TProcNode> procNodes;
  std::mutex procTreeMutex;  // held while the tree changes or is saved from another thread
  // Grows whenever a procedure is defined anew or its text changes: the window compares it with
  // its value at the last save to know whether there is unsaved work.
  std::atomic<uint64_t> procChanges{0};

  BlockStack<WaitingCall> waitingCalls;         // innermost last
  int32_t callDepth = 0;                        // procedure and function calls in progress
  int32_t maxCallDepth = kDefaultMaxCallDepth;  // the bound on callDepth, from the stack's size
};

}  // namespace zamiro
