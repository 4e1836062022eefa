// The text editor of procedures: line numbers in a margin, keywords, numbers, variables and
// brackets in colour, the partner of a bracket beside the caret, Tab and Shift+Tab to indent
// and unindent lines, and F1 for the help on the word under the caret. Colours and marks are
// only shown: the text itself is never changed by them.
#pragma once

#include <QPlainTextEdit>
#include <QString>

namespace zamiro {

// Columns as the interpreter's messages count them: bytes of code page 932, so a full-width
// character counts two; column 1 is the start of the line.
int ByteColumnAt(const QString& line, int position);
// The position in `line` whose column is `column`, kept inside the line and on a character.
int PositionAtByteColumn(const QString& line, int column);

// The word of the language at `position` in `line` (a keyword, a function or another name),
// or an empty text when the caret stands on none.
QString WordAt(const QString& line, int position);

class CodeEditor : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CodeEditor(QWidget* parent = nullptr);

  // Puts the caret at `line` (1: the first) and `column` (messages' measure) and marks that
  // line; 0 for the line puts the caret at the start and marks nothing.
  void PlaceCaret(int line, int column);
  // The caret's line and column in the messages' measure.
  int CaretLine() const;
  int CaretColumn() const;
  // The marked line (1: the first), or 0.
  int MarkedLine() const { return markedLine_; }
  // The position of the bracket that pairs with the one beside the caret, or -1.
  int MatchingBracket() const { return matchPosition_; }

  // Draws the margin; called by the margin widget.
  void PaintLineNumbers(QPaintEvent* event);
  int LineNumberWidth() const;

 signals:
  // F1 with the caret on a word.
  void helpRequested(const QString& word);
  void caretMoved(int line, int column);

 protected:
  void keyPressEvent(QKeyEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void UpdateMargin();
  void UpdateSelections();
  // Indents (or unindents) every line the selection touches by two spaces.
  void IndentLines(bool unindent);

  QWidget* margin_;
  int markedLine_ = 0;
  int matchPosition_ = -1;
};

}  // namespace zamiro
