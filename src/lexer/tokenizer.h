// The tokenizer: cuts the tokens of the reader's lines.
#pragma once

#include <cstdint>
#include <memory>

#include "lexer/fold.h"
#include "lexer/reader.h"

namespace zamiro {

struct LexerContext;

constexpr int kTokTextSize = 100;  // 99 bytes of token text
constexpr int kMaxAsciiNumber = 34;
constexpr int kMaxWideNumber = 63;

enum TTokenKind : int32_t {
  tkEol = 0,
  tkName = 1,
  tkInteger = 2,
  tkReal = 3,
  tkDot = 4,
  tkLParen = 8,
  tkRParen = 9,
  tkPlus = 10,
  tkMinus = 11,
  tkStar = 12,
  tkSlash = 13,
  tkPercent = 14,
  tkEqual = 15,
  tkNotEqual = 16,
  tkLess = 17,
  tkGreater = 18,
  tkLessEqual = 19,
  tkGreaterEqual = 20,
  tkColon = 21,
  tkLBracket = 22,
  tkRBracket = 23,
  tkQuote = 24,
  tkDoubleQuote = 25,
  tkNot = 26,
  tkAnd = 27,
  tkOr = 28,
  tkLBrace = 29,
  tkRBrace = 30,
  tkAmpersand = 31,
};

constexpr int16_t kNotLookedUp = -2;

struct CachedToken;

// What the tokenizer asks of the layers above it as it cuts a token: the number of the built-in
// function that a text names, or -1. Set once, by the layer that holds the functions.
struct TokenLookups {
  int (*function)(const char* text) = nullptr;
};

struct TokenState {
  char tokText[kTokTextSize] = {};
  int32_t tokKind = tkEol;
  // The statement keyword and the built-in function that the text names, when they were looked
  // up as the token was cut (kNotLookedUp otherwise).
  int16_t keyword = kNotLookedUp;
  int16_t function = kNotLookedUp;
  double tokValue = 0;
  const CachedToken* origin = nullptr;  // the cached token it was set from (lexer/lines.h)
};

// The text of the current token, valid after the reader has moved on (for the statement's
// duration) when the token was cached; otherwise copied into `copy`.
const char* KeepTokenText(const TokenState& t, char (&copy)[kTokTextSize]);

// The current token kept while the reader is elsewhere (a call, a loop's next pass), restored
// as it was: from the cached token it came from, or from a whole copy when it was not cached.
// (A cached token restores tokValue only for a number: the value of any other token is never
// read.)
class SavedToken {
 public:
  explicit SavedToken(const TokenState& t);
  SavedToken(SavedToken&& other) noexcept : kept_(other.kept_) { other.kept_ = 0; }
  SavedToken(const SavedToken&) = delete;
  SavedToken& operator=(const SavedToken&) = delete;
  SavedToken& operator=(SavedToken&&) = delete;
  ~SavedToken();
  void RestoreTo(TokenState& t) const;

 private:
  // One word, as calls keep one at every level of nesting: the cached token it came from, or,
  // with the lowest bit set, a whole copy owned here.
  uintptr_t kept_;
};

// The next token: replayed from the line's cached tokens, cut by ScanNextToken the first time.
void NextToken(LexerContext& c);
// The tokenizer itself, reading character by character through ReadChar.
void ScanNextToken(LexerContext& c);
// The token that NextToken would give from `column` and `curChar` of `line`, cut and cached
// when new (its reports kept for later, not shown); nullptr when it cannot be cached.
const CachedToken* PeekToken(const TokenLookups& lookups, const SourceLine& line, int32_t column,
                             int32_t curChar);
// The tokens of the line being read are kept from now on, as they are once a line is read again:
// a loop that is about to save its place there will.
void KeepLineTokens(LexerContext& c);

// The ASCII character of a full-width number character (lead, trail), or 0 if it is none.
char MapWideNumberChar(unsigned char lead, unsigned char trail);

}  // namespace zamiro
