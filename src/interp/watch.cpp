#include "interp/watch.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "lexer/commands.h"
#include "lexer/errors.h"
#include "lexer/lines.h"
#include "platform/cp932.h"
#include "values/format.h"

namespace zamiro {
namespace {

constexpr size_t kShownVariables = 200;
constexpr size_t kShownElements = 5;
// A statement is marked up to this many tokens: a line holds 254 bytes.
constexpr int kMarkedTokens = 255;

bool Cancelled(InterpreterContext& c) {
  return c.stopRequested.load(std::memory_order_relaxed) || c.inputQueue.Terminated();
}

// The first byte of the token that NextToken cut from `start` (a 1-based column): blanks,
// ASCII and full-width, come before it.
int32_t TokenBegin(const std::string& text, int32_t start) {
  auto i = static_cast<size_t>(std::max(start - 1, 0));
  while (i < text.size()) {
    if (text[i] == ' ') {
      ++i;
    } else if (static_cast<unsigned char>(text[i]) == 0x81 && i + 1 < text.size() &&
               static_cast<unsigned char>(text[i + 1]) == 0x40) {
      i += 2;
    } else {
      break;
    }
  }
  return static_cast<int32_t>(i);
}

// Whether a token ends an operand, so that a word after it cannot continue the expression.
bool EndsOperand(const CachedToken& k) {
  return k.isNumber || k.kind == tkName || k.kind == tkRParen || k.kind == tkRBrace;
}

// Whether `k` begins another statement or a block, where the statement marked ends: a
// statement keyword (but the words of a `for`), a bracket, the line's end, or a word after a
// whole operand that is no built-in function (a procedure called as the next statement).
bool EndsStatement(const CachedToken& k, const CachedToken& previous, bool inFor) {
  if (k.kind == tkEol || k.kind == tkLBracket || k.kind == tkRBracket) return true;
  if (k.kind != tkName) return false;
  const char* text = k.Text();
  if (CompareNoCase(text, "end") == 0) return true;
  if (inFor && (k.keyword == cmdTo || CompareNoCase(text, "downto") == 0 ||
                CompareNoCase(text, "step") == 0)) {
    return false;
  }
  if (k.keyword > cmdNone) return true;
  return EndsOperand(previous) && k.function <= 0;
}

std::string ElementsText(const ValueArray& values) {
  std::string text;
  const size_t shown = std::min(values.size(), kShownElements);
  for (size_t i = 0; i < shown; ++i) {
    if (i > 0) text += ", ";
    text += FormatPrintValue(values[i]);
  }
  if (values.size() > 1) {
    if (shown < values.size()) text += Sjis(", …");
    text += Sjis("（長さ ") + std::to_string(values.size()) + Sjis("）");
  }
  return text;
}

}  // namespace

void RequestStop(InterpreterContext& c) {
  c.inputQueue.RequestStop();
  c.pacing.Wake();
}

StatementPlace PlaceOfStatement(InterpreterContext& c) {
  StatementPlace place;
  place.sourceName = c.sourceName;
  place.lineNo = c.lex.lineNo;
  const SourceLine* line = c.lex.lineLoaded ? c.lex.line : nullptr;
  if (line == nullptr) {
    place.column = c.lex.column;
    return place;
  }
  place.lineText = line->text;
  const auto length = static_cast<int32_t>(line->text.size());
  // The statement's first token: cached when the line is read again, scanned on its first
  // reading, when it ends where the reader stands.
  const CachedToken* k = c.tok.origin;
  int32_t begin = 0;
  int32_t end = 0;
  int32_t from = 0;
  int32_t fromChar = 0;
  bool inFor = false;
  if (k != nullptr) {
    begin = TokenBegin(line->text, k->start);
    end = k->end - 1;
    from = k->end;
    fromChar = k->endChar;
    inFor = k->keyword == cmdFor;
  } else {
    end = c.lex.column - 1;
    begin = end - static_cast<int32_t>(std::strlen(c.tok.tokText));
    from = c.lex.column;
    fromChar = c.lex.curChar;
    inFor = CompareNoCase(c.tok.tokText, "for") == 0;
  }
  // The statement's own first word is its keyword or procedure, never an operand.
  CachedToken previous{};
  for (int n = 0; n < kMarkedTokens; ++n) {
    const CachedToken* next = PeekToken(c.lookups, *line, from, fromChar);
    if (next == nullptr || next->end == from) break;
    if (EndsStatement(*next, previous, inFor)) break;
    end = next->end - 1;
    previous = *next;
    from = next->end;
    fromChar = next->endChar;
  }
  place.markEnd = std::clamp(end, 0, length);
  place.markBegin = std::clamp(begin, 0, place.markEnd);
  place.column = place.markBegin + 1;
  return place;
}

std::vector<VariableEntry> ListVariables(const TVarList* list, size_t limit) {
  std::vector<VariableEntry> entries;
  size_t left = 0;
  for (const TVarList* v = list; v != nullptr; v = v->next.get()) {
    if (entries.size() == limit) {
      ++left;
      continue;
    }
    entries.push_back({v->name, ElementsText(v->values)});
  }
  if (left > 0) entries.push_back({Sjis("…"), Sjis("ほか ") + std::to_string(left)});
  return entries;
}

void StatementPoint(InterpreterContext& c) {
  const RunSpeed speed = c.pacing.Speed();
  if (speed == RunSpeed::kFastest) return;
  StatementPlace place = PlaceOfStatement(c);
  if (speed != RunSpeed::kStep) {
    c.host.ShowPlace(place);
    return;
  }
  place.stepping = true;
  place.globals = ListVariables(c.globalVars.get(), kShownVariables);
  place.locals = ListVariables(c.localVars.get(), kShownVariables);  // none at top level
  c.host.ShowPlace(place);
  if (!c.pacing.WaitForStep([&c] { return Cancelled(c); })) {
    if (c.inputQueue.Terminated()) throw ShutdownRequested{};
    CheckStop(c);
  }
}

}  // namespace zamiro
