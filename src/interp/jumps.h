// Passing over tokens (a block skipped, the rest of a body after op or stop) jumps to where it
// ended the last time it started from the same token, while the line store's epoch says that
// the lines passed over are the same and that nothing was shown on the way (lexer/lines.h).
#pragma once

#include "interp/context.h"
#include "lexer/lines.h"
#include "lexer/tokenizer.h"

namespace zamiro {

// The current token, when the reader stands right after it in a procedure's lines.
inline const CachedToken* JumpStart(const InterpreterContext& c) {
  const CachedToken* k = c.tok.origin;
  if (k == nullptr || c.curSource == nullptr || c.lex.next != &k->next) return nullptr;
  return k;
}

// The jump of `kind` kept for the current token, or nullptr.
inline const TokenJump* KeptJump(const InterpreterContext& c, TokenJumpKind kind) {
  const CachedToken* k = JumpStart(c);
  if (k == nullptr || k->jumps == nullptr) return nullptr;
  const TokenJump& j = k->jumps[kind];
  return j.epoch == c.lineStore.Epoch() ? &j : nullptr;
}

inline void TakeJump(InterpreterContext& c, const TokenJump& j) {
  c.lex = j.lex;
  SetTokenFrom(*j.token, c.tok);
}

// Notes where passing over tokens from the current token ends, for the next time.
class JumpRecorder {
 public:
  JumpRecorder(const InterpreterContext& c, TokenJumpKind kind)
      : from_(JumpStart(c)), line_(c.lex.line), epoch_(c.lineStore.Epoch()), kind_(kind) {}
  void Done(const InterpreterContext& c) const {
    const CachedToken* end = c.tok.origin;
    if (from_ == nullptr || c.lineStore.Epoch() != epoch_ || end == nullptr ||
        c.lex.next != &end->next) {
      return;
    }
    TokenJump& j = JumpsOf(*line_, *from_)[kind_];
    j.epoch = epoch_;
    j.lex = c.lex;
    j.token = end;
  }

 private:
  const CachedToken* from_;
  const SourceLine* line_;
  uint64_t epoch_;
  TokenJumpKind kind_;
};

}  // namespace zamiro
