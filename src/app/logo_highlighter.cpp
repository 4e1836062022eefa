/*
 * Colours each block of text by scanning it left to right. A colon, ASCII or full-width, followed
 * by word characters marks a variable. A run of word characters is coloured as a number when it is
 * only digits and dots, or as a keyword when LanguageWords holds it. Each bracket character, ASCII
 * or full-width, is coloured alone. LanguageWords is built once and shared with IsLanguageWord.
 */
#include "app/logo_highlighter.h"

#include "lexer/commands.h"
#include "values/builtins.h"

namespace zamiro {
namespace {

bool IsDigit(QChar ch) {
  // ASCII and full-width digits both count.
  return (ch >= '0' && ch <= '9') || (ch >= u'０' && ch <= u'９');
}

bool IsNumber(const QString& word) {
  bool digit = false;
  for (QChar ch : word) {
    if (IsDigit(ch)) {
      digit = true;
    } else if (ch != '.' && ch != u'．') {
      return false;
    }
  }
  return digit;
}

}  // namespace

bool IsWordChar(QChar ch) {
  // Combining marks keep a word together, so a sound mark does not split it.
  return ch.isLetterOrNumber() || ch == '_' || ch == '.' || ch == u'．' || ch.isMark();
}

const QSet<QString>& LanguageWords() {
  // This is built once on the first call; C++ guarantees the static is initialised only once, even
  // across threads.
  static const QSet<QString> words = [] {
    QSet<QString> w;
    for (const KeywordRow& row : kKeywordRows) {
      w.insert(QString::fromUtf8(row.english));
      if (row.japanese != nullptr) w.insert(QString::fromUtf8(row.japanese));
    }
    for (const auto& [english, japanese] : BuiltinFunctionNames()) {
      w.insert(QString::fromUtf8(english));
      if (japanese != nullptr) w.insert(QString::fromUtf8(japanese));
    }
    // Words that belong to statements without being statements themselves.
    for (const char* extra : {"end", "おわり", "until", "downto", "step"}) {
      w.insert(QString::fromUtf8(extra));
    }
    return w;
  }();
  return words;
}

bool IsLanguageWord(const QString& word) {
  const QSet<QString>& words = LanguageWords();
  // Japanese words match exactly; English ones also match after lowering, so "Repeat" matches
  // "repeat".
  return words.contains(word) || words.contains(word.toLower());
}

LogoHighlighter::LogoHighlighter(QTextDocument* document) : QSyntaxHighlighter(document) {
  keyword.setForeground(QColor(0x1f, 0x3f, 0xa0));
  keyword.setFontWeight(QFont::Bold);
  number.setForeground(QColor(0xa0, 0x50, 0x00));
  variable.setForeground(QColor(0x00, 0x80, 0x40));
  bracket.setForeground(QColor(0x80, 0x00, 0x80));
}

void LogoHighlighter::highlightBlock(const QString& text) {
  int i = 0;
  while (i < text.size()) {
    QChar ch = text[i];
    if (ch == ':' || ch == u'：') {
      int end = i + 1;
      while (end < text.size() && IsWordChar(text[end])) ++end;
      // A colon with no word after it stays uncoloured; `i` still moves forward, so the loop ends.
      if (end > i + 1) setFormat(i, end - i, variable);
      i = end;
    } else if (IsWordChar(ch)) {
      int end = i;
      while (end < text.size() && IsWordChar(text[end])) ++end;
      QString word = text.mid(i, end - i);
      // The number test comes first, so a run of digits is never taken for a keyword.
      if (IsNumber(word)) {
        setFormat(i, end - i, number);
      } else if (IsLanguageWord(word)) {
        setFormat(i, end - i, keyword);
      }
      i = end;
    } else {
      if (QStringLiteral("()[]{}（）［］｛｝").contains(ch)) setFormat(i, 1, bracket);
      ++i;
    }
  }
}

}  // namespace zamiro
