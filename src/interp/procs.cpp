// Procedure definitions: the name-ordered tree of stored source texts, the block scan shared by
// the editor and program files, and the `to` and `listing` statements.
#include "interp/procs.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <vector>

#include "interp/executor.h"
#include "lexer/errors.h"
#include "lexer/lines.h"
#include "lexer/reader_position.h"
#include "lexer/texts.h"
#include "lexer/tokenizer.h"
#include "values/variables.h"

namespace zamiro {
namespace {

void Rewind(InterpreterContext& c, const std::vector<std::string>& lines) {
  c.curSource = &lines;
  c.lex.lineLoaded = false;
  c.lex.next = nullptr;
  c.lex.lineNo = 0;
}

// A line opens a block when its folded text holds TO or the translated keyword starting at a
// character, wherever that is on the line.
bool IsHeader(const std::string& line) {
  std::string u = FoldedName(line);
  return ContainsAtCharacter(u, "TO") || ContainsAtCharacter(u, T().wordTo);
}

}  // namespace

bool IsEndLine(const std::string& line) {
  std::string u = FoldedName(line);
  return ContainsAtCharacter(u, "END") || ContainsAtCharacter(u, T().wordEnd);
}

namespace {

// Names that do not fit their fields are refused with a message; nothing is cut silently.
bool NamesFit(InterpreterContext& c, const std::string& name,
              const std::vector<std::string>& longParams) {
  // The name field keeps one byte for the terminating NUL, so the longest name it accepts is one
  // byte shorter than the field.
  if (name.size() > static_cast<size_t>(kProcNameSize - 1)) {
    ShowReport(c, Format(T().msgProcNameTooLong.c_str(), name.c_str(), kProcNameSize - 1),
               T().capSkip);
    return false;
  }
  // The loop returns on its first pass, so a definition with several long parameters reports only
  // the first one.
  for (const std::string& p : longParams) {
    ShowReport(c, Format(T().msgParamTooLong.c_str(), name.c_str(), p.c_str(), kVarNameSize - 1),
               T().capSkip);
    return false;
  }
  return true;
}

// Reads the header from the definition's own lines. The first three tokens are the keyword, the
// name and the token after it. Each parameter then follows as a colon and a name until something
// other than a colon comes.
std::vector<TParamNode> CollectParamsChecked(InterpreterContext& c,
                                             const std::vector<std::string>& defLines,
                                             std::vector<std::string>* tooLong) {
  const ReaderPosition saved(c);
  Rewind(c, defLines);
  std::vector<TParamNode> params;
  ReadChar(c);
  NextToken(c);
  NextToken(c);
  NextToken(c);
  while (c.tok.tokKind == tkColon) {
    NextToken(c);
    TParamNode p;
    // A name too long for the field is recorded, and `p.name` keeps the default it got from
    // TParamNode. The parameter is still pushed, so the count stays right, but NamesFit then
    // refuses the whole definition.
    if (std::strlen(c.tok.tokText) > static_cast<size_t>(kVarNameSize - 1)) {
      if (tooLong) tooLong->push_back(c.tok.tokText);
    } else {
      std::strcpy(p.name, c.tok.tokText);
    }
    p.key = InternName(c, p.name);
    params.push_back(p);
    NextToken(c);
  }
  saved.RestoreTo(c);
  return params;
}

// An in-order walk with an explicit stack, visiting the nodes in ascending CompareNoCase order of
// their names without recursing on the call stack.
template <typename Visit>
void InOrder(TProcNode* root, Visit visit) {
  std::vector<TProcNode*> stack;
  TProcNode* node = root;
  while (node != nullptr || !stack.empty()) {
    while (node != nullptr) {
      stack.push_back(node);
      node = node->left;
    }
    node = stack.back();
    stack.pop_back();
    visit(*node);
    node = node->right;
  }
}

// An empty subtree has height 0 and a leaf has height 1.
int Height(const TProcNode* n) {
  return n != nullptr ? n->height : 0;
}

void UpdateHeight(TProcNode* n) {
  n->height = static_cast<uint8_t>(1 + std::max(Height(n->left), Height(n->right)));
}

TProcNode* RotateRight(TProcNode* n) {
  TProcNode* l = n->left;
  n->left = l->right;
  l->right = n;
  // `n` is now `l`'s child, so its height is updated first; `l`'s height is derived from it.
  UpdateHeight(n);
  UpdateHeight(l);
  return l;
}

TProcNode* RotateLeft(TProcNode* n) {
  TProcNode* r = n->right;
  n->right = r->left;
  r->left = n;
  UpdateHeight(n);
  UpdateHeight(r);
  return r;
}

// The subtree rooted at n with its heights differing by at most one again; rotations keep the
// order of the names.
TProcNode* Rebalance(TProcNode* n) {
  UpdateHeight(n);
  int balance = Height(n->left) - Height(n->right);
  if (balance > 1) {
    // Left-heavy: for example, left height 3 and right height 1 give a balance of 2. When the left
    // child leans right, it is first rotated left, so that one right rotation restores the
    // balance.
    if (Height(n->left->left) < Height(n->left->right)) n->left = RotateLeft(n->left);
    return RotateRight(n);
  }
  if (balance < -1) {
    if (Height(n->right->right) < Height(n->right->left)) n->right = RotateRight(n->right);
    return RotateLeft(n);
  }
  return n;
}

}  // namespace

// A binary search by CompareNoCase, the same order DefineProc inserts by, so a name matches in any
// case.
TProcNode* FindProc(InterpreterContext& c, const char* name) {
  TProcNode* node = c.procRoot;
  while (node != nullptr) {
    int r = CompareNoCase(name, node->name);
    if (r == 0) return node;
    node = r < 0 ? node->left : node->right;
  }
  return nullptr;
}

TProcNode* FindTokenProc(InterpreterContext& c) {
  const CachedToken* k = c.tok.origin;
  // Only a found node is remembered. A miss is looked up again the next time, so a procedure
  // defined later is still found. A redefinition reuses its node, so a remembered pointer sees the
  // new body.
  if (k != nullptr && k->proc != nullptr) return k->proc;
  TProcNode* node = FindProc(c, c.tok.tokText);
  if (k != nullptr) k->proc = node;
  return node;
}

// Reads the keyword and copies the name, then walks the body's tokens. Only the first token equal
// to the name decides, and the scan ends there.
bool ScanTailCall(InterpreterContext& c, const std::vector<std::string>& defLines) {
  const ReaderPosition saved(c);
  Rewind(c, defLines);
  ReadChar(c);
  NextToken(c);
  NextToken(c);
  char name[kTokTextSize];
  std::strcpy(name, c.tok.tokText);
  NextToken(c);
  if (c.tok.tokKind == tkEol) {
    ReadChar(c);
    NextToken(c);
  }
  // The definition's line count, kept as int32_t to compare with `lex.lineNo`, the index of the
  // next line to load.
  auto lineCount = static_cast<int32_t>(defLines.size());
  bool result = false;
  for (;;) {
    if (CompareNoCase(c.tok.tokText, name) == 0) {
      // The self-reference: the mark is set when the next line is the end line.
      if (c.lex.lineNo >= lineCount) break;
      // A self-reference on the END line itself does not set the mark.
      if (ContainsAtCharacter(FoldedName(c.lex.line->text.c_str()), "END")) break;
      result = ContainsAtCharacter(FoldedName(defLines[static_cast<size_t>(c.lex.lineNo)]), "END");
      break;
    }
    // A token `end` before any self-reference ends the scan without the mark.
    if (TokenIsEnd(c)) break;
    if (lineCount > c.lex.lineNo) {
      if (c.tok.tokKind == tkEol) ReadChar(c);
      NextToken(c);
      continue;
    }
    // When no lines are left, the mark is set only if the last line holds both END and the name.
    std::string last = FoldedName(c.lex.line->text.c_str());
    result = ContainsAtCharacter(last, "END") && ContainsAtCharacter(last, name);
    break;
  }
  saved.RestoreTo(c);
  return result;
}

void DefineProc(InterpreterContext& c, const char* name, const std::vector<std::string>& defLines) {
  // The mark first, then the parameters: the tokenizer's reports come in that order.
  bool tail = ScanTailCall(c, defLines);
  std::vector<std::string> tooLong;
  // Both scans run before the lock is taken, because they use the tokenizer and may show reports.
  std::vector<TParamNode> params = CollectParamsChecked(c, defLines, &tooLong);
  if (!NamesFit(c, name, tooLong)) return;
  std::lock_guard<std::mutex> lock(c.procTreeMutex);
  // The links passed on the way down, to rebalance on the way back up.
  std::vector<TProcNode**> path;
  TProcNode** link = &c.procRoot;
  while (*link != nullptr) {
    TProcNode* node = *link;
    int r = CompareNoCase(name, node->name);
    if (r == 0) {
      // `procChanges` counts only real changes: defining a procedure again with identical lines
      // leaves it as it was.
      if (node->body != defLines) ++c.procChanges;
      node->body = defLines;
      // Zeroing the start epoch, together with `Disturb`, makes every kept jump and start position
      // for these lines stale, since those are checked against the epoch.
      node->bodyStartEpoch = 0;
      c.lineStore.Disturb();  // what was kept about its lines may not hold
      node->tailCall = tail;
      node->params = std::move(params);
      return;
    }
    path.push_back(link);
    link = r < 0 ? &node->left : &node->right;
  }
  ++c.procChanges;
  // The node lives in `procNodes`; the tree links only point into it.
  TProcNode& fresh = c.procNodes.emplace_back();
  std::strcpy(fresh.name, name);
  fresh.body = defLines;
  fresh.tailCall = tail;
  fresh.params = std::move(params);
  *link = &fresh;
  // Each ancestor is rebalanced from the deepest one upward. The subtree's new root is written
  // back through the stored link, so the parent points at it.
  for (auto up = path.rbegin(); up != path.rend(); ++up) **up = Rebalance(**up);
}

// Takes the name after the first TO in the folded line, or after the translated keyword, and
// returns an empty string when neither is there. For example, "to square :n" gives "SQUARE".
std::string HeaderName(const std::string& line) {
  std::string u = FoldedName(line);
  size_t pos = u.find("TO");
  if (pos != std::string::npos) {
    pos += 2;
  } else {
    pos = u.find(T().wordTo);
    if (pos == std::string::npos) return "";
    pos += T().wordTo.size();
  }
  const std::string& wide = T().wideSpace;
  while (pos + 1 < u.size() && u.compare(pos, 2, wide) == 0) pos += 2;
  while (pos < u.size() && u[pos] == ' ') ++pos;
  std::string name;
  while (pos < u.size()) {
    char ch = u[pos];
    if (ch == ' ' || ch == '\n' || ch == '\0') break;
    if (pos + 1 < u.size() && u.compare(pos, 2, wide) == 0) break;
    // A Shift-JIS lead byte is copied together with its trail byte, so the trail byte is never
    // tested as a space or a terminator.
    if (IsSjisLead(static_cast<unsigned char>(ch)) && pos + 1 < u.size()) {
      name.append(u, pos, 2);
      pos += 2;
    } else {
      name.push_back(ch);
      pos += 1;
    }
  }
  return name;
}

// Lines before a header, or between blocks, are skipped. A block runs from its header to the first
// line holding END, that line included, so a header holding END is a one-line definition.
bool ScanDefinitions(InterpreterContext& c, const std::vector<std::string>& lines) {
  std::vector<std::string> defLines;
  size_t i = 0;
  while (i < lines.size()) {
    defLines.clear();
    while (i < lines.size() && !IsHeader(lines[i])) ++i;
    if (i >= lines.size()) break;
    const std::string header = lines[i];
    bool ended = false;
    while (i < lines.size()) {
      defLines.push_back(lines[i]);
      ++i;
      if (IsEndLine(defLines.back())) {
        ended = true;
        break;
      }
    }
    if (!ended) {
      // Blocks before the unended one stay defined; nothing after it is read.
      ShowReport(c, Format(T().msgNoEnd.c_str(), header.c_str()), T().capSkip);
      return false;
    }
    c.loadingDefinitions = true;
    DefineProc(c, HeaderName(defLines.front()).c_str(), defLines);
    c.loadingDefinitions = false;
    // The buffer's lines were read only to define it: a file of many procedures keeps none.
    c.lineStore.ReleaseSource(&defLines);
  }
  return true;
}

namespace {

// Shows the editor until its text is accepted with every block complete, or cancelled, and
// defines the blocks; true when the host took the rest of the `to` line into the text.
bool EditAndDefine(InterpreterContext& c, EditRequest request) {
  // Any pass on which the host took the rest of the line counts, even if a later pass is
  // cancelled.
  bool dropRest = false;
  for (;;) {
    EditResult result = c.host.EditProcedure(request);
    dropRest = dropRest || result.dropRestOfLine;
    if (!result.accepted) break;
    if (ScanDefinitions(c, result.lines)) break;
    // The editor is reopened on the user's own text, marked as a retry, until every block ends or
    // the user cancels.
    request.retry = true;
    request.lines = std::move(result.lines);
  }
  return dropRest;
}

}  // namespace

void EditProcedureAt(InterpreterContext& c, const ErrorPlace& place) {
  TProcNode* node = FindProc(c, place.procedure.c_str());
  if (node == nullptr) return;
  EditRequest request;
  request.lines = node->body;
  request.caretLine = place.line;
  request.caretColumn = place.column;
  EditAndDefine(c, std::move(request));
}

void ToStatement(InterpreterContext& c, bool japanese) {
  // The statement's text from its keyword on, for a host that takes the editor text from it.
  int32_t keywordStart = c.lex.column - 1 - static_cast<int32_t>(std::strlen(c.tok.tokText));
  if (keywordStart < 0) keywordStart = 0;
  EditRequest request;
  if (keywordStart <= c.lex.lineLen) {
    request.statementRest.assign(c.lex.line->text.data() + keywordStart,
                                 static_cast<size_t>(c.lex.lineLen - keywordStart));
  }
  const size_t keywordLength = std::strlen(c.tok.tokText);
  NextToken(c);
  // `to` alone names no procedure: the editor starts with the keyword, ready for a name.
  const char* name = c.tok.tokKind == tkEol ? "" : c.tok.tokText;
  const std::string spelling = japanese ? T().wordTo + " " : std::string("TO ");
  if (TProcNode* node = FindProc(c, name)) {
    request.lines = node->body;
  } else {
    // For a new procedure, the editor starts with the header "TO name". The whole-line header is
    // the keyword followed by the rest of the line, with its leading spaces removed: "to square
    // :n" gives "TO square :n".
    request.lines.push_back(spelling + name);
    std::string rest =
        request.statementRest.substr(std::min(keywordLength, request.statementRest.size()));
    rest.erase(0, rest.find_first_not_of(' '));
    request.wholeLineHeader = spelling + rest;
  }
  if (EditAndDefine(c, std::move(request))) {
    // The rest of the line is now in the editor text, so the reader moves to the line end and
    // those tokens are not run as statements.
    c.lex.column = c.lex.lineLen;
    ReadChar(c);
  }
  NextToken(c);
}

void ListProcs(InterpreterContext& c, const TProcNode* node) {
  std::vector<std::string> names;
  // Names are collected first and written afterwards, in name order within the given subtree.
  InOrder(const_cast<TProcNode*>(node), [&](TProcNode& n) { names.emplace_back(n.name); });
  for (const std::string& name : names) c.host.AppendOutputLine(name);
}

std::vector<std::string> ProgramLines(InterpreterContext& c) {
  std::lock_guard<std::mutex> lock(c.procTreeMutex);
  std::vector<std::string> lines;
  InOrder(c.procRoot,
          [&](TProcNode& n) { lines.insert(lines.end(), n.body.begin(), n.body.end()); });
  return lines;
}

std::vector<std::string> ProgramLinesWith(InterpreterContext& c,
                                          const std::vector<std::string>& pending) {
  struct NameOrder {
    bool operator()(const std::string& a, const std::string& b) const {
      return CompareNoCase(a.c_str(), b.c_str()) < 0;
    }
  };
  // The map is ordered by CompareNoCase like the tree, so a pending block whose upper-cased header
  // name differs only in case replaces the stored procedure. A later pending block of the same
  // name replaces an earlier one.
  std::map<std::string, std::vector<std::string>, NameOrder> blocks;
  {
    std::lock_guard<std::mutex> lock(c.procTreeMutex);
    InOrder(c.procRoot, [&](TProcNode& n) { blocks[n.name] = n.body; });
  }
  // The same block scan as a definition: from a header line to the first line holding END.
  std::vector<std::string> unended;
  size_t i = 0;
  while (i < pending.size()) {
    while (i < pending.size() && !IsHeader(pending[i])) ++i;
    if (i >= pending.size()) break;
    std::vector<std::string> block;
    bool ended = false;
    while (i < pending.size() && !ended) {
      block.push_back(pending[i++]);
      ended = IsEndLine(block.back());
    }
    if (ended) {
      blocks[HeaderName(block.front())] = std::move(block);
    } else {
      // An unended block runs to the end of `pending`, so there is at most one.
      unended = std::move(block);
    }
  }
  std::vector<std::string> lines;
  for (auto& [name, body] : blocks) lines.insert(lines.end(), body.begin(), body.end());
  lines.insert(lines.end(), unended.begin(), unended.end());
  return lines;
}

}  // namespace zamiro
