// The character reader: hands out the bytes of the current line one at a time, then 13.
#pragma once

#include <cstdint>

namespace zamiro {

struct LexerContext;
struct SourceLine;

constexpr int kLineBufSize = 255;  // 254 bytes of text and the terminating NUL
constexpr int kMaxLineLen = kLineBufSize - 1;

// The reader's whole state: copied to save and restore a position. The line being read is
// referred to, not copied: it does not change while a position refers to it (lexer/lines.h).
// (Ordered to pack tightly: calls keep a copy of it at every level of nesting.)
struct LexState {
  int32_t curChar = 0;  // byte just handed out, or 13 after the last byte of a line
  int32_t lineNo = 0;   // lines fetched since the source was rewound
  int32_t column = 0;   // index of the next byte; the 1-based column of curChar
  int32_t lineLen = 0;
  int32_t tokenHint = 0;  // where NextToken looks first in the line's cached tokens
  bool lineLoaded = false;
  const SourceLine* line = nullptr;  // its text: at most kMaxLineLen bytes
};

void ReadChar(LexerContext& c);

}  // namespace zamiro
