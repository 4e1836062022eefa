#include "lexer/commands.h"

#include <cstring>
#include <string>
#include <unordered_map>

#include "lexer/fold.h"
#include "platform/cp932.h"

namespace zamiro {
namespace {

// Keyword lookup: English spellings folded to upper case, Japanese spellings exact.
class KeywordTable {
 public:
  KeywordTable() {
    for (const KeywordRow& row : kKeywordRows) {
      english_.emplace(FoldedName(row.english), row.command);
      if (row.japanese != nullptr) japanese_.emplace(Sjis(row.japanese), row.command);
    }
  }
  int Find(const char* text) const {
    size_t n = std::strlen(text);
    if (n == 0 || n > kMaxKey) return cmdNone;
    char upper[kMaxKey + 1];
    UpperCopy(text, upper);
    auto e = english_.find(std::string(upper, n));
    if (e != english_.end()) return e->second;
    auto j = japanese_.find(std::string(text, n));
    return j != japanese_.end() ? j->second : cmdNone;
  }

 private:
  static constexpr size_t kMaxKey = 15;  // longer tokens are no keyword; short strings need no heap
  std::unordered_map<std::string, int> english_;
  std::unordered_map<std::string, int> japanese_;
};

const KeywordTable& Keywords() {
  static const KeywordTable table;
  return table;
}

}  // namespace

int LookupCommand(const char* text) {
  return Keywords().Find(text);
}

}  // namespace zamiro
