// The statement executor: runs one statement, whichever it is.
#pragma once

#include "interp/context.h"

namespace zamiro {

// Executes exactly one statement and leaves the current token on the first token after it.
int ExecuteStatement(InterpreterContext& c);

// ExecuteStatement in two halves, for a procedure body's loop that runs some statements itself.
// BeginStatement passes a line end (returning kLineEnd), honours a stop request and a step
// point, and returns the statement's command; ExecuteCommand runs the statement.
constexpr int kLineEnd = -1;
int BeginStatement(InterpreterContext& c);
int ExecuteCommand(InterpreterContext& c, int command);

// Whether the current token is `word` (CompareNoCase); most tokens differ in their first byte.
inline bool TokenIsWord(const InterpreterContext& c, const char* word) {
  return FoldByte(c.tok.tokText[0]) == FoldByte(word[0]) && CompareNoCase(c.tok.tokText, word) == 0;
}

// TokenIsWord(c, "end"), asked after every statement of a body or block, without the call:
// the three letters in either case and nothing after them.
inline bool TokenIsEnd(const InterpreterContext& c) {
  const char* t = c.tok.tokText;
  return (t[0] | 0x20) == 'e' && (t[1] | 0x20) == 'n' && (t[2] | 0x20) == 'd' && t[3] == '\0';
}

}  // namespace zamiro
