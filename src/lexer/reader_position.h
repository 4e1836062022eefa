// Where the reader stands, to come back to: the lines it reads, its place in them and its
// token (a loop's start, a caller while its procedure runs, a scan that reads other lines).
// Inline, as every loop pass restores one.
#pragma once

#include <string>
#include <vector>

#include "lexer/lexer_context.h"
#include "lexer/lines.h"
#include "lexer/tokenizer.h"

namespace zamiro {

struct ReaderPosition {
  explicit ReaderPosition(const LexerContext& c) : source(c.curSource), lex(c.lex), tok(c.tok) {}
  void RestoreTo(LexerContext& c) const {
    c.curSource = source;
    c.lex = lex;
    tok.RestoreTo(c.tok);
  }

  const std::vector<std::string>* source;
  LexState lex;
  SavedToken tok;
};

// A position kept in two words, as calls keep their caller's at every level of nesting. Where
// the reader stands right after a cached token, the token tells the rest (its line, its end);
// any other position is copied whole.
class CompactPosition {
 public:
  explicit CompactPosition(const LexerContext& c) : source_(c.curSource) {
    const CachedToken* k = c.tok.origin;
    const LexState& s = c.lex;
    if (k != nullptr && s.next == &k->next && s.lineLoaded && s.line == k->line &&
        s.lineNo == k->line->index + 1 && s.lineLen == static_cast<int32_t>(k->line->text.size())) {
      kept_ = reinterpret_cast<uintptr_t>(k);
    } else {
      kept_ = reinterpret_cast<uintptr_t>(new ReaderPosition(c)) | 1;
    }
  }
  CompactPosition(const CompactPosition&) = delete;
  CompactPosition& operator=(const CompactPosition&) = delete;
  ~CompactPosition() {
    if (kept_ & 1) delete reinterpret_cast<ReaderPosition*>(kept_ & ~uintptr_t{1});
  }
  void RestoreTo(LexerContext& c) const {
    if (kept_ & 1) {
      reinterpret_cast<const ReaderPosition*>(kept_ & ~uintptr_t{1})->RestoreTo(c);
      return;
    }
    const CachedToken& k = *reinterpret_cast<const CachedToken*>(kept_);
    c.curSource = source_;
    LexState& s = c.lex;
    s.lineNo = k.line->index + 1;
    s.column = k.end;
    s.curChar = static_cast<int16_t>(k.endChar);
    s.lineLen = static_cast<int16_t>(k.line->text.size());
    s.lineLoaded = true;
    s.line = k.line;
    s.next = &k.next;
    SetTokenFrom(k, c.tok);
  }

 private:
  const std::vector<std::string>* source_;
  uintptr_t kept_;  // the cached token, or with the lowest bit set a whole copy owned here
};

}  // namespace zamiro
