// The character reader: hands out the bytes of the current line one at a time, then 13.
#include "lexer/reader.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "lexer/errors.h"
#include "lexer/lexer_context.h"
#include "lexer/lines.h"
#include "lexer/texts.h"

namespace zamiro {
namespace {

// The line after the last line of a procedure body or definition: a body always ends at
// "end", so one that runs out of lines ends as if it had read one.
constexpr std::string_view kVirtualEnd = "END";

void FetchFromQueue(LexerContext& c, std::string* line) {
  // A watched program that waits for its next line is nowhere: the status line clears.
  if (c.pacing.Watching() && c.inputQueue.Count() <= c.lex.lineNo) c.host.ShowPlace({});
  for (;;) {
    auto r = c.inputQueue.WaitForLine(c.lex.lineNo, line);
    if (r == InputQueue::WaitResult::kLine) return;
    if (r == InputQueue::WaitResult::kTerminated) throw ShutdownRequested{};
    if (c.runPendingTasks != nullptr) {
      c.runPendingTasks(c);
    } else {
      // Nothing above the reader runs posted work: it is dropped rather than waited on.
      InputQueue::Task dropped;
      while (c.inputQueue.TakeTask(dropped)) {
      }
    }
  }
}

// Line `lineNo` (0-based) of the current list.
std::string_view FetchFromList(LexerContext& c) {
  LexState& s = c.lex;
  const std::vector<std::string>& lines = *c.curSource;
  auto index = static_cast<size_t>(s.lineNo);
  if (index < lines.size()) return lines[index];
  if (index == lines.size()) return kVirtualEnd;
  s.column = s.lineLen;
  s.next = nullptr;
  ReportErrorAndAbort(c, T().msgPastEnd, T().capError);
}

// A line longer than the reader takes is refused whole: a line cut short could do something
// the user never wrote. It is read as an empty line.
[[gnu::noinline, gnu::cold]] std::string_view RefuseLongLine(LexerContext& c, size_t size) {
  auto len = static_cast<int32_t>(std::min<size_t>(size, INT32_MAX));
  c.lineStore.Disturb();
  ShowReport(c, Format(T().msgLineTooLong.c_str(), c.sourceName, c.lex.lineNo, len, kMaxLineLen),
             T().capIgnore);
  return {};
}

// Makes `text` the line being read, as line lineNo + 1 of the current source.
inline void LoadLine(LexerContext& c, std::string_view text) {
  LexState& s = c.lex;
  s.lineLoaded = true;
  s.lineNo += 1;
  s.column = 0;
  if (__builtin_expect(text.size() > static_cast<size_t>(kMaxLineLen), false)) {
    text = RefuseLongLine(c, text.size());
  }
  s.line = c.lineStore.Intern(c.curSource, s.lineNo - 1, text);
  s.lineLen = static_cast<int16_t>(text.size());
}

[[gnu::noinline]] void LoadQueuedLine(LexerContext& c) {
  std::string queued;
  FetchFromQueue(c, &queued);
  LoadLine(c, queued);
}

// Fetches the next line and hands out its first byte. Not inlined: ReadChar, which mostly
// hands out a byte of the line it has, stays small.
[[gnu::noinline]] void FetchLine(LexerContext& c) {
  if (c.curSource == nullptr) {
    LoadQueuedLine(c);
  } else {
    LoadLine(c, FetchFromList(c));
  }
  // The line's first byte, or its end when it is empty: where its first token starts.
  LexState& s = c.lex;
  s.curChar = s.lineLen > 0 ? static_cast<unsigned char>(s.line->text[0]) : 13;
  s.column = 1;
  s.next = &s.line->tokens.first;
}

}  // namespace

void ReadChar(LexerContext& c) {
  LexState& s = c.lex;
  if (s.lineLoaded) {
    s.next = nullptr;  // within the line: no token is known to start at the next byte
    if (s.column < s.lineLen) {
      s.curChar = static_cast<unsigned char>(s.line->text[static_cast<size_t>(s.column)]);
      s.column += 1;
      return;
    }
    if (s.column == s.lineLen) {
      s.column += 1;
      s.curChar = 13;
      return;
    }
    s.lineLoaded = false;
  }
  FetchLine(c);
}

}  // namespace zamiro
