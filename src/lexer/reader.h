// The character reader: hands out the bytes of the current line one at a time, then 13.
#pragma once

#include <cstdint>

namespace zamiro {

struct LexerContext;
struct SourceLine;
struct CachedToken;

constexpr int kLineBufSize = 255;  // 254 bytes of text and the terminating NUL
constexpr int kMaxLineLen = kLineBufSize - 1;

// The reader's whole state: copied to save and restore a position. The line being read is
// referred to, not copied: it does not change while a position refers to it (lexer/lines.h).
// (Ordered to pack tightly: calls keep a copy of it at every level of nesting.)
struct LexState {
  int32_t lineNo = 0;   // lines fetched since the source was rewound
  int32_t column = 0;   // index of the next byte; the 1-based column of curChar
  int16_t curChar = 0;  // byte just handed out, or 13 after the last byte of a line
  int16_t lineLen = 0;  // at most kMaxLineLen
  bool lineLoaded = false;
  const SourceLine* line = nullptr;  // its text: at most kMaxLineLen bytes
  // Where the line's cached token that starts at this position is linked, when the position
  // was reached by reading a cached token or by fetching the line (nullptr otherwise): the
  // next token is then found without a search (lexer/lines.h).
  const CachedToken** next = nullptr;
};

void ReadChar(LexerContext& c);

}  // namespace zamiro
