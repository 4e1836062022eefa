// The statement executor and the statements of the language.
#pragma once

#include "interp/context.h"

namespace zamiro {

// Executes exactly one statement and leaves the current token on the first token after it.
int ExecuteStatement(InterpreterContext& c);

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

// Control structures.
void SkipBlock(InterpreterContext& c);
void RepeatStatement(InterpreterContext& c);
void WhileStatement(InterpreterContext& c);
void DoUntilStatement(InterpreterContext& c);
void ForStatement(InterpreterContext& c);
int IfStatement(InterpreterContext& c);

// Procedure definitions and listing.
void ToStatement(InterpreterContext& c, bool japanese);
// Opens the definition editor on the procedure named in `place`, the caret at its line and
// column, and defines what the user leaves in it, as `to` does. Nothing when it is unknown.
void EditProcedureAt(InterpreterContext& c, const ErrorPlace& place);
void ListProcs(InterpreterContext& c, const TProcNode* node);

}  // namespace zamiro
