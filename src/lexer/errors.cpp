#include "lexer/errors.h"

#ifdef __SANITIZE_ADDRESS__
#include <sanitizer/asan_interface.h>
#endif

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/system.h"

namespace zamiro {

std::string Format(const char* fmt, ...) {
  va_list args;
  va_start(args, fmt);
  va_list again;
  va_copy(again, args);
  int n = std::vsnprintf(nullptr, 0, fmt, args);
  va_end(args);
  std::string out;
  if (n > 0) {
    out.resize(static_cast<size_t>(n) + 1);
    std::vsnprintf(out.data(), out.size(), fmt, again);
    out.resize(static_cast<size_t>(n));
  }
  va_end(again);
  return out;
}

void AbortWithText(LexerContext& c, const std::string& text, const std::string& caption) {
  ClearStackGuardsAbove();
  if (!c.errorShown) {
    if (c.curSource != nullptr && std::strcmp(c.sourceName, kTopLevelName) != 0) {
      // Inside a procedure: the message names its line and column, and the user may go there.
      ErrorPlace place{c.sourceName, c.lex.lineNo, c.lex.column};
      if (c.host.ShowErrorInProcedure(caption, text, place)) c.pendingFix = std::move(place);
    } else {
      c.host.ShowMessage(caption, text);
    }
    c.errorShown = true;
  }
  throw AbortStatement{};
}

void ReportErrorAndAbort(LexerContext& c, const std::string& format, const std::string& caption) {
  AbortWithText(c, Format(format.c_str(), c.sourceName, c.lex.lineNo, c.lex.column, c.tok.tokText),
                caption);
}

void ShowReport(LexerContext& c, const std::string& text, const std::string& caption) {
  c.host.ShowMessage(caption, text);
}

void StopStatement(LexerContext&) {
  throw AbortStatement{};
}

#ifdef __SANITIZE_ADDRESS__
void ClearStackGuardsAbove() {
  thread_local uintptr_t low = 0;
  thread_local uintptr_t top = 0;
  if (top == 0) {
    const StackRange stack = CurrentThreadStack();
    if (stack.size == 0) return;
    low = stack.low;
    top = stack.low + stack.size;
  }
  // Everything from here up: the frames to be left and those still in use, as the sanitizer
  // itself does for a small stack; and a stretch below, where nothing lives any more but the
  // message about to be shown will put its frames.
  const auto here = reinterpret_cast<uintptr_t>(__builtin_frame_address(0));
  const uintptr_t below = size_t{1} << 20;
  const uintptr_t from = here > low + below ? here - below : low;
  if (from < top) __asan_unpoison_memory_region(reinterpret_cast<void*>(from), top - from);
}
#endif

}  // namespace zamiro
