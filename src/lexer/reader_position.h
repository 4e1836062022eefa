// Where the reader stands, to come back to: the lines it reads, its place in them and its
// token (a loop's start, a caller while its procedure runs, a scan that reads other lines).
// Inline, as every loop pass restores one.
#pragma once

#include <string>
#include <vector>

#include "lexer/lexer_context.h"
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

}  // namespace zamiro
