// The state of the reader and the tokenizer, and what they share with every layer above them:
// the host, the input queue, the stop request and the place that messages name.
// InterpreterContext gathers it with the other layers' state.
#pragma once

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lexer/lines.h"
#include "lexer/tokenizer.h"
#include "platform/host.h"
#include "platform/input_queue.h"
#include "platform/pacing.h"

namespace zamiro {

constexpr char kTopLevelName[] = "Top Level";

struct LexerContext {
  LexerContext(Host& h, InputQueue& q) : host(h), inputQueue(q), stopRequested(q.StopFlag()) {}
  LexerContext(const LexerContext&) = delete;
  LexerContext& operator=(const LexerContext&) = delete;

  Host& host;
  InputQueue& inputQueue;

  // Reader and tokenizer.
  LineStore lineStore;  // the lines that positions refer to
  LexState lex;
  const std::vector<std::string>* curSource = nullptr;  // nullptr: the InputQueue
  const char* sourceName = kTopLevelName;  // "Top Level" or the running procedure's name
  TokenState tok;
  // A block is being passed over, not run: lines read for that alone keep no tokens.
  bool skippingBlock = false;
  // What the tokenizer asks of the layers above as it cuts a token.
  TokenLookups lookups;
  // Runs the work posted to the input queue (program-file loads), which the reader finds when
  // it waits for a line; given by the layer that runs the top-level loop.
  void (*runPendingTasks)(LexerContext& c) = nullptr;

  // Flags and recovery.
  std::atomic<bool>& stopRequested;  // the input queue's stop request (InputQueue::RequestStop)
  Pacing pacing;                     // the speed a watched program runs at, and its steps
  bool errorShown = false;
  // The user asked to mend the last error: the editor opens there once the statement ended.
  std::optional<ErrorPlace> pendingFix;

#ifdef ZAMIRO_FUZZING
  // Only the fuzz build bounds the work of one input, so that endless loops end.
  int64_t statementBudget = 20000;
#endif
};

// NextToken with its commonest case inline, for where tokens are read most (the evaluator):
// the token after the current one is linked (lexer/lines.h).
[[gnu::always_inline]] inline void AdvanceToken(LexerContext& c) {
  if (const CachedToken** link = c.lex.next) {
    if (const CachedToken* k = *link) {
      CopyCachedToken(*k, c.tok);
      c.lex.next = &k->next;
      c.lex.column = k->end;
      c.lex.curChar = static_cast<int16_t>(k->endChar);
      return;
    }
  }
  NextToken(c);
}

}  // namespace zamiro
