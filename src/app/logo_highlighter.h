// Colours for the language's text: keywords and function names in either spelling, numbers
// (full-width ones too), variables written with a colon, and brackets. Only the display
// changes; the document keeps every character as typed.
#pragma once

#include <QSet>
#include <QString>
#include <QSyntaxHighlighter>
#include <QTextCharFormat>

namespace zamiro {

// A character that may stand inside a word of the language or a number.
bool IsWordChar(QChar ch);
// The statement keywords and built-in function names, English ones in lower case.
const QSet<QString>& LanguageWords();
// True when `word` is a keyword or function name (English ones in any letter case).
bool IsLanguageWord(const QString& word);

class LogoHighlighter : public QSyntaxHighlighter {
  Q_OBJECT
 public:
  explicit LogoHighlighter(QTextDocument* document);

  // The formats, for a test to tell the parts apart.
  QTextCharFormat keyword, number, variable, bracket;

 protected:
  void highlightBlock(const QString& text) override;
};

}  // namespace zamiro
