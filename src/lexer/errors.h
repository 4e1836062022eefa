// Reporting errors in the user's program.
#pragma once

#include <string>

#include "lexer/lexer_context.h"

namespace zamiro {

// AddressSanitizer clears the guards of the frames an exception leaves only while the stack in
// use is small; from deep recursion the sanitizer build clears them itself, as each of the two
// exceptions below is made and before an error is shown, or it would later report their stale
// guards as overflows.
#ifdef __SANITIZE_ADDRESS__
void ClearStackGuardsAbove();
#else
inline void ClearStackGuardsAbove() {}
#endif

// Thrown by ReportErrorAndAbort and the stop check; only the top-level loop catches it.
struct AbortStatement {
  AbortStatement() { ClearStackGuardsAbove(); }
};
// Thrown when the interpreter is shut down; ends the interpreter thread.
struct ShutdownRequested {
  ShutdownRequested() { ClearStackGuardsAbove(); }
};

// printf into a std::string.
std::string Format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Shows a positioned message (format filled with the source name, line, column and the current
// token's text) once, then returns control to the top-level loop.
[[noreturn]] void ReportErrorAndAbort(LexerContext& c, const std::string& format,
                                      const std::string& caption);
// The same with a text already built.
[[noreturn]] void AbortWithText(LexerContext& c, const std::string& text,
                                const std::string& caption);
// A message that does not end the statement: shown every time, then execution goes on.
void ShowReport(LexerContext& c, const std::string& text, const std::string& caption);

[[noreturn]] void StopStatement(LexerContext& c);
// The stop request, checked where statements start and on every pass of a loop.
inline void CheckStop(LexerContext& c) {
  if (__builtin_expect(c.stopRequested.load(std::memory_order_relaxed), false)) StopStatement(c);
#ifdef ZAMIRO_FUZZING
  if (--c.statementBudget < 0) throw ShutdownRequested{};
#endif
}

}  // namespace zamiro
