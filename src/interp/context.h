// The one record of an interpreter's state, built on the state of each layer below it: every
// routine of the core works on one of these, or on the part of it that its layer knows. There
// is no global interpreter state, so several interpreters can live in one process.
#pragma once

#include <atomic>
#include <cstdint>
#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "turtle/turtle_context.h"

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

  int32_t callDepth = 0;                        // procedure and function calls in progress
  int32_t maxCallDepth = kDefaultMaxCallDepth;  // the bound on callDepth, from the stack's size
};

}  // namespace zamiro
