// The procedure tree: definitions, lookups, listing and the lines a program file holds.
#pragma once

#include <string>
#include <vector>

#include "interp/context.h"

namespace zamiro {

TProcNode* FindProc(InterpreterContext& c, const char* name);
// FindProc for the current token, remembered by a cached token.
TProcNode* FindTokenProc(InterpreterContext& c);
// Defines or redefines `name` from defLines.
void DefineProc(InterpreterContext& c, const char* name, const std::vector<std::string>& defLines);
bool ScanTailCall(InterpreterContext& c, const std::vector<std::string>& defLines);
// Defines every block of `lines`. Returns false when a block had no END (reported).
bool ScanDefinitions(InterpreterContext& c, const std::vector<std::string>& lines);
// The name of a header line, upper-cased.
std::string HeaderName(const std::string& line);
// Whether a line ends a definition: it holds END or おわり anywhere, in any case, starting at a
// character.
bool IsEndLine(const std::string& line);

// Definitions by `to` and the editor, and listing.
void ToStatement(InterpreterContext& c, bool japanese);
// Opens the definition editor on the procedure named in `place`, the caret at its line and
// column, and defines what the user leaves in it, as `to` does. Nothing when it is unknown.
void EditProcedureAt(InterpreterContext& c, const ErrorPlace& place);
void ListProcs(InterpreterContext& c, const TProcNode* node);

// Every procedure's lines in tree order: the content of a saved program file.
std::vector<std::string> ProgramLines(InterpreterContext& c);
// The same with the blocks of `pending` (text not yet defined, such as the definition editor's)
// in place of the procedures they name; a block without END is kept at the end as it stands,
// so that nothing of the text is left out.
std::vector<std::string> ProgramLinesWith(InterpreterContext& c,
                                          const std::vector<std::string>& pending);

}  // namespace zamiro
