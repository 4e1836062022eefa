// Procedure definitions (names, parameters, the tail-call mark, the editor exchange) and
// program files (splitting, conversion, writing without losing the previous file).
#include "interp/procs.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "interp/program_files.h"
#include "interp_fixture.h"

namespace zamiro::testing {
namespace {

std::vector<std::string> ToSjis(const std::vector<std::string>& utf8) {
  std::vector<std::string> out;
  for (const std::string& line : utf8) out.push_back(Sjis(line));
  return out;
}

std::vector<std::string> ToUtf8(const std::vector<std::string>& sjis) {
  std::vector<std::string> out;
  for (const std::string& line : sjis) out.push_back(Cp932ToUtf8(line));
  return out;
}

TEST(HeaderName, IsTakenAfterTheFirstToOfTheUpperCasedLine) {
  const struct {
    const char* line;
    const char* name;
  } cases[] = {
      {"TO square :n", "SQUARE"},
      {"  to   Sq:a b", "SQ:A"},
      {"てじゅんは　さんかく　：ｋ", "さんかく"},
      {"てじゅんは TOTAL", "TAL"},  // the first "TO" decides, even inside a word
      {"stop", "P"},
      {"TO", ""},
      {"to　　 星 :x", "星"},
      {"TO SEND :x", "SEND"},
      {"x = TOP", "P"},
  };
  for (const auto& k : cases) {
    EXPECT_EQ(Cp932ToUtf8(HeaderName(Sjis(k.line))), k.name) << k.line;
  }
}

TEST(DefineProc, ParametersAreTheColonNamesAfterTheName) {
  const struct {
    std::vector<std::string> lines;
    std::vector<std::string> params;
  } cases[] = {
      {{"TO f", "end"}, {}},
      {{"TO f :x :Y :z", "end"}, {"x", "Y", "z"}},
      {{"TO sq :a b :c", "end"}, {"a"}},
      {{"TO f:x", "end"}, {"x"}},
      {{"てじゅんは　ほし　：かど　：ながさ", "おわり"}, {"かど", "ながさ"}},
  };
  for (const auto& k : cases) {
    Session s;
    std::vector<std::string> lines = ToSjis(k.lines);
    std::string name = HeaderName(lines[0]);
    DefineProc(s.c, name.c_str(), lines);
    TProcNode* node = FindProc(s.c, name.c_str());
    ASSERT_NE(node, nullptr) << k.lines[0];
    std::vector<std::string> got;
    for (const TParamNode& p : node->params) got.push_back(Cp932ToUtf8(p.name));
    EXPECT_EQ(got, k.params) << k.lines[0];
    EXPECT_EQ(node->body, lines);
  }
}

TEST(DefineProc, MarksASelfCallOnTheLineBeforeTheEndLine) {
  const struct {
    std::vector<std::string> lines;
    bool tail;
  } cases[] = {
      {{"TO walk :n", "fd :n", "walk :n + 1", "END"}, true},
      {{"TO walk :n", "fd :n", "WALK :n + 1", "end"}, true},
      {{"TO walk :n", "fd :n", "walk :n + 1", "おわり"}, false},  // only END is looked for
      {{"TO walk :n", "walk :n + 1", "fd :n", "END"}, false},
      {{"TO walk :n", "walk :n + 1 END"}, false},
      {{"TO walk :n", "fd :n", "END"}, false},
      // A self-call on the last line itself is never marked.
      {{"TO walk :n", "fd 1", "walk :n + 1 end"}, false},
      // A last line that starts otherwise counts by its text: END and the name as typed, found
      // in the upper-cased line.
      {{"TO WALK :n", "fd 1", "print 1 WALKER end"}, true},
      {{"TO walk :n", "fd 1", "print 1 walk end"}, false},
      {{"TO walk", "if 1 [walk]", "END"}, true},
  };
  for (const auto& k : cases) {
    Session s;
    std::vector<std::string> lines = ToSjis(k.lines);
    std::string name = HeaderName(lines[0]);
    DefineProc(s.c, name.c_str(), lines);
    TProcNode* node = FindProc(s.c, name.c_str());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->tailCall, k.tail) << k.lines[1] << " / " << k.lines.back();
  }
}

TEST(DefineProc, RedefinitionKeepsTheNodeAndItsFirstName) {
  Session s;
  DefineProc(s.c, "SQUARE", {"to square", "print 1", "end"});
  TProcNode* first = FindProc(s.c, "square");
  std::strcpy(first->name, "Square");  // as if first stored in another spelling
  DefineProc(s.c, "SQUARE", {"TO SQUARE :n", "print :n", "END"});
  EXPECT_EQ(FindProc(s.c, "SQUARE"), first);
  EXPECT_STREQ(first->name, "Square");
  EXPECT_EQ(first->body.size(), 3u);
  EXPECT_EQ(first->params.size(), 1u);
}

TEST(DefineProc, TreeOrderComparesBytesUnsignedIgnoringCase) {
  Session s;
  s.Define({"to square", "end", "to 星", "end", "to Circle", "end", "to _x", "end", "to b2", "end",
            "to B10", "end"});
  s.Run({"listing"});
  EXPECT_EQ(s.host.output, (std::vector<std::string>{"B10", "B2", "CIRCLE", "SQUARE", "_X", "星"}));
}

// a-z folded to A-Z, byte by byte, as names are compared.
std::string Upper(std::string s) {
  for (char& ch : s) {
    if (ch >= 'a' && ch <= 'z') ch = static_cast<char>(ch - 32);
  }
  return s;
}

int TreeHeight(const TProcNode* root) {
  int deepest = 0;
  std::vector<std::pair<const TProcNode*, int>> stack;
  if (root != nullptr) stack.push_back({root, 1});
  while (!stack.empty()) {
    auto [node, depth] = stack.back();
    stack.pop_back();
    deepest = std::max(deepest, depth);
    if (node->left != nullptr) stack.push_back({node->left, depth + 1});
    if (node->right != nullptr) stack.push_back({node->right, depth + 1});
  }
  return deepest;
}

// Whatever the order of definition (name order above all, as a saved file lists them), the
// listing and the saved file follow the names, every name is found in any spelling, and the
// tree stays shallow: lookups and definitions take logarithmic time.
TEST(DefineProc, AnyOrderOfDefinitionKeepsNameOrderAndAShallowTree) {
  std::vector<std::string> names;  // as typed: cases and bytes that the order must respect
  for (int i = 0; i < 3000; ++i) {
    char name[32];
    const char* forms[] = {"p%05d", "Q%d", "_%d", "\x90\xAF%d", "a%dz"};
    std::snprintf(name, sizeof name, forms[i % 5], i);
    names.push_back(name);
  }
  std::vector<std::string> expected;  // upper-cased, in unsigned byte order
  for (const std::string& n : names) expected.push_back(Upper(n));
  std::sort(expected.begin(), expected.end());
  std::vector<std::string> sorted = names;
  std::sort(sorted.begin(), sorted.end(),
            [](const std::string& a, const std::string& b) { return Upper(a) < Upper(b); });
  std::vector<std::string> reversed(sorted.rbegin(), sorted.rend());
  std::vector<std::string> shuffled = names;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(15));
  std::vector<std::string> zigzag;  // from both ends inwards
  for (size_t i = 0, j = sorted.size(); i < j; ++i) {
    zigzag.push_back(sorted[i]);
    if (i < --j) zigzag.push_back(sorted[j]);
  }
  for (const auto* order : {&sorted, &reversed, &shuffled, &zigzag}) {
    Session s;
    for (const std::string& n : *order) DefineProc(s.c, Upper(n).c_str(), {"to " + n, "end"});
    // Defined again in other spellings: the same nodes, no new ones.
    for (size_t i = 0; i < names.size(); i += 7) {
      DefineProc(s.c, Upper(names[i]).c_str(), {"TO " + names[i], "print 1", "END"});
    }
    ASSERT_EQ(s.c.procNodes.size(), names.size());
    // An AVL tree of n nodes is at most 1.44 log2(n + 2) high: 17 for 3,000.
    EXPECT_LE(TreeHeight(s.c.procRoot), 17);
    s.Run({"listing"});
    ASSERT_EQ(s.host.output.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
      ASSERT_EQ(Sjis(s.host.output[i]), expected[i]) << i;
    }
    std::vector<std::string> lines = ProgramLines(s.c);
    ASSERT_EQ(lines.size(), 2 * names.size() + (names.size() + 6) / 7);
    EXPECT_EQ(Upper(lines.front()), "TO " + expected.front());
    for (const std::string& n : names) {
      std::string lower = n;
      for (char& ch : lower) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      const TProcNode* node = FindProc(s.c, lower.c_str());
      ASSERT_NE(node, nullptr) << n;
      ASSERT_EQ(node->name, Upper(n));
    }
  }
}

// --- The `to` statement and the editor ---

struct EditorCase {
  const char* line;
  std::vector<std::vector<std::string>> answers;  // one text per time the editor opens
  std::vector<std::vector<std::string>> shown;    // what the editor was given each time
  std::vector<bool> retries;
  std::vector<std::string> listing;
  std::vector<std::string> messages;
};

class ToStatement : public ::testing::TestWithParam<EditorCase> {};

TEST_P(ToStatement, OpensTheEditorAndDefinesItsBlocks) {
  const EditorCase& k = GetParam();
  Session s;
  s.Define({"to old :a", "print :a", "end"});
  for (const auto& answer : k.answers) s.host.editorAnswers.push_back(answer);
  s.Run({k.line, "listing"});
  std::vector<std::vector<std::string>> shown;
  std::vector<bool> retries;
  for (const EditRequest& r : s.host.editorRequests) {
    shown.push_back(ToUtf8(r.lines));
    retries.push_back(r.retry);
  }
  EXPECT_EQ(shown, k.shown);
  EXPECT_EQ(retries, k.retries);
  EXPECT_EQ(s.host.output, k.listing);
  EXPECT_EQ(s.host.messages, k.messages);
}

INSTANTIATE_TEST_SUITE_P(
    Editor, ToStatement,
    ::testing::Values(
        // A new name starts the editor with a header line; Cancel defines nothing.
        EditorCase{"to square", {}, {{"TO square"}}, {false}, {"OLD"}, {}},
        EditorCase{"てじゅんは さんかく", {}, {{"てじゅんは さんかく"}}, {false}, {"OLD"}, {}},
        EditorCase{"to", {}, {{"TO "}}, {false}, {"OLD"}, {}},
        // A known name starts it with the stored lines.
        EditorCase{"TO OLD", {}, {{"to old :a", "print :a", "end"}}, {false}, {"OLD"}, {}},
        // One text may hold several blocks; lines outside blocks are ignored.
        EditorCase{"to a",
                   {{"TO a", "end", "print 1", "TO b", "END"}},
                   {{"TO a"}},
                   {false},
                   {"A", "B", "OLD"},
                   {}},
        // A block without END is reported and the editor opens again on the same text.
        EditorCase{"to a",
                   {{"TO a", "END", "TO b", "print 1"}, {"TO b", "END"}},
                   {{"TO a"}, {"TO a", "END", "TO b", "print 1"}},
                   {false, true},
                   {"A", "B", "OLD"},
                   {"[無視します] TO b には END がありません"}},
        EditorCase{"to a",
                   {{"TO a", "print 1"}},
                   {{"TO a"}, {"TO a", "print 1"}},
                   {false, true},
                   {"OLD"},
                   {"[無視します] TO a には END がありません"}},
        // The rest of the line after the name is executed.
        EditorCase{"to a listing", {}, {{"TO a"}}, {false}, {"OLD", "OLD"}, {}}));

// --- Program files ---

TEST(ProgramFileLines, SplitsAtEveryLineEndAndStopsAtNul) {
  const struct {
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"", {}},
      {"a\r\nb\r\n", {"a", "b"}},
      {"a\nb", {"a", "b"}},
      {"a\rb\r", {"a", "b"}},
      {"a\r\r\nb\n\nc", {"a", "", "b", "", "c"}},
      {"\r\n", {""}},
      {std::string("a\nb\0c\nd", 7), {"a", "b"}},
      {"\x82\xA0\r\n\x93\xFA", {"\x82\xA0", "\x93\xFA"}},  // code page 932, kept as it is
  };
  for (const auto& k : cases) EXPECT_EQ(ProgramFileLines(k.bytes), k.lines) << k.bytes;
}

TEST(ProgramFileLines, ConvertsUtf8Files) {
  EXPECT_EQ(ProgramFileLines("to \xE3\x81\x82\nend\n"), ToSjis({"to あ", "end"}));
  EXPECT_EQ(ProgramFileLines("\xEF\xBB\xBFto a\r\nend"), (std::vector<std::string>{"to a", "end"}));
  // UTF-8 holding a character that code page 932 lacks is no UTF-8 program: its bytes are
  // kept as they are, as for a code page 932 file whose bytes happen to form UTF-8 (燿ア).
  EXPECT_EQ(ProgramFileLines("\xF0\x9F\x98\x80\n"), std::vector<std::string>{"\xF0\x9F\x98\x80"});
  EXPECT_EQ(ProgramFileLines("to \xE3\x81\x82\xF0\x9F\x98\x80\n"),
            std::vector<std::string>{"to \xE3\x81\x82\xF0\x9F\x98\x80"});
  EXPECT_EQ(ProgramFileLines("TO \xE0\xA0\x83\x41\r\nEND"),
            (std::vector<std::string>{"TO \xE0\xA0\x83\x41", "END"}));
  // A question mark of the text itself is no sign of a lost character.
  EXPECT_EQ(ProgramFileLines("print 1 ? \xE3\x81\x82\n"), ToSjis({"print 1 ? あ"}));
}

class TempDir {
 public:
  TempDir() {
    char tmpl[] = "/tmp/zamiro-test-XXXXXX";
    path_ = mkdtemp(tmpl);
  }
  ~TempDir() { std::system(("rm -rf '" + path_ + "'").c_str()); }
  std::string File(const char* name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

TEST(ProgramFiles, WriteEndsEveryLineWithCrLfAndReadsBack) {
  TempDir dir;
  std::string path = dir.File("p.lgo");
  std::vector<std::string> lines = ToSjis({"TO 星 :n", "print :n", "END"});
  std::string reason;
  ASSERT_TRUE(WriteProgramFile(path, lines, &reason)) << reason;
  EXPECT_EQ(ReadBytes(path), Sjis("TO 星 :n\r\nprint :n\r\nEND\r\n"));
  std::vector<std::string> back;
  ASSERT_TRUE(ReadProgramFile(path, &back, &reason)) << reason;
  EXPECT_EQ(back, lines);
}

TEST(ProgramFiles, AFailedWriteKeepsThePreviousFile) {
  TempDir dir;
  std::string path = dir.File("p.lgo");
  std::string reason;
  ASSERT_TRUE(WriteProgramFile(path, {"to old", "end"}, &reason));
  // Refuse every byte past 64 KB, as a full disk would.
  struct rlimit saved;
  getrlimit(RLIMIT_FSIZE, &saved);
  auto previous = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 65536;
  setrlimit(RLIMIT_FSIZE, &small);
  bool ok = WriteProgramFile(path, std::vector<std::string>(20000, "print 1"), &reason);
  setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, previous);
  EXPECT_FALSE(ok);
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(ReadBytes(path), "to old\r\nend\r\n");
  EXPECT_EQ(std::system(("test $(ls '" + dir.File("") + "' | wc -l) = 1").c_str()), 0)
      << "the new file was left behind";
}

TEST(ProgramFiles, UnreadableFilesAreRefusedWithAReason) {
  TempDir dir;
  std::vector<std::string> lines{"kept"};
  std::string reason;
  EXPECT_FALSE(ReadProgramFile(dir.File("missing.lgo"), &lines, &reason));
  EXPECT_FALSE(reason.empty());
  reason.clear();
  EXPECT_FALSE(ReadProgramFile(dir.File(""), &lines, &reason));
  EXPECT_FALSE(reason.empty());
  EXPECT_EQ(lines, std::vector<std::string>{"kept"});
  EXPECT_FALSE(WriteProgramFile(dir.File("no/such/dir.lgo"), {"x"}, &reason));
}

TEST(ProgramFiles, LoadingAddsToTheDefinitionsAndTheLaterBlockWins) {
  Session s;
  s.Define({"to keep", "print 1", "end"});
  s.Define({"print 0", "to twice", "print 2", "end", "to TWICE", "print 3", "end", "to last",
            "print 4"});
  s.Run({"listing", "twice"});
  EXPECT_EQ(s.host.output, (std::vector<std::string>{"KEEP", "TWICE", "3"}));
  EXPECT_EQ(s.host.messages,
            std::vector<std::string>{"[無視します] to last には END がありません"});
}

}  // namespace
struct FixCase {
  std::vector<std::string> body;
  std::string call;
  std::string message;
  std::string procedure;
  int line;
  int column;
  std::vector<std::string>
      output;  // the procedure's output before the error, then the mended one's
};

// 直す after an error inside a procedure opens the editor on it, once the failed statement has
// ended, at the line and column its message names; what the editor then holds is defined.
TEST(ErrorInProcedure, FixOpensTheEditorWhereTheMessageSays) {
  const FixCase cases[] = {
      {{"TO t1", "fd 10 xyz", "END"},
       "t1",
       "[エラー 無視します] T1 の 2 行 10 列の xyz は新しい手続きです",
       "T1",
       2,
       10,
       {"42"}},
      // A full-width character counts two columns.
      {{"TO t2 :n", "まえへ １０ xyz", "END"},
       "t2 1",
       "[エラー 無視します] T2 の 2 行 16 列の xyz は新しい手続きです",
       "T2",
       2,
       16,
       {"42"}},
      {{"てじゅんは かど", "print 1", "print :nope + 1", "おわり"},
       "かど",
       "[エラー 値は０とします] かど の 3 行 12 列の nope は初めて出てくる変数です",
       "かど",
       3,
       12,
       {"1", "42"}},
  };
  for (const FixCase& fc : cases) {
    SCOPED_TRACE(fc.call);
    Session s;
    s.host.chooseFix = true;
    s.host.editorAnswers.push_back({fc.body.front(), "print 42", "END"});
    s.Define(fc.body);
    s.Run({fc.call + " print 5", fc.call});
    ASSERT_FALSE(s.host.messages.empty());
    EXPECT_EQ(s.host.messages.front(), fc.message);
    ASSERT_EQ(s.host.errorPlaces.size(), 1u);
    EXPECT_EQ(Cp932ToUtf8(s.host.errorPlaces[0].procedure), fc.procedure);
    ASSERT_EQ(s.host.editorRequests.size(), 1u);
    const EditRequest& request = s.host.editorRequests[0];
    std::vector<std::string> shown;
    for (const std::string& line : request.lines) shown.push_back(Cp932ToUtf8(line));
    EXPECT_EQ(shown, fc.body);
    EXPECT_EQ(request.caretLine, fc.line);
    EXPECT_EQ(request.caretColumn, fc.column);
    // The rest of the failed line was dropped; the mended procedure runs on the next line.
    EXPECT_EQ(s.host.output, fc.output);
  }
}

// OK, the command-line runner's answer, opens nothing; errors outside procedures offer no 直す.
TEST(ErrorInProcedure, OkAndTopLevelErrorsOpenNoEditor) {
  Session s;
  s.Define({"TO bad", "fd 10 xyz", "END"});
  s.Run({"bad print 5", "xyz", "print 6"});
  EXPECT_EQ(s.host.messages.size(), 2u);
  EXPECT_EQ(s.host.errorPlaces.size(), 1u);
  EXPECT_TRUE(s.host.editorRequests.empty());
  EXPECT_EQ(s.host.output, std::vector<std::string>{"6"});
}

}  // namespace zamiro::testing
