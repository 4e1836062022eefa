/*
 * Extends a plain text editor with a line-number margin, a marked error line, bracket-partner
 * highlighting, two-space indentation keys and F1 help, and converts between character positions
 * and the interpreter's byte columns. The private margin widget asks CodeEditor for its width and
 * painting, and CodeEditor keeps the margin's geometry in step on blockCountChanged, resize and
 * updateRequest. Every caret move rebuilds the extra selections (the marked line first, then the
 * bracket beside the caret and its partner), and so does any edit while a line is marked, because
 * the edit clears that mark.
 */
#include "app/code_editor.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTextBlock>
#include <algorithm>

#include "app/logo_highlighter.h"
#include "platform/cp932.h"

namespace zamiro {
namespace {

constexpr int kIndent = 2;  // spaces: a tab would be reported by the tokenizer
// Both strings list round, square and curly brackets in the same order, ASCII first and then
// full-width, so an index modulo 3 in either string is the kind of pair.
const QString kOpen = QStringLiteral("([{（［｛");
const QString kClose = QStringLiteral(")]}）］｝");

// Which pair a bracket belongs to (full-width brackets are read like their ASCII forms), or -1.
int BracketKind(QChar ch, bool* opening) {
  int i = kOpen.indexOf(ch);
  if (i >= 0) {
    *opening = true;
    // For example, （ is at index 3, which gives kind 0, the same kind as (.
    return i % 3;
  }
  i = kClose.indexOf(ch);
  if (i >= 0) {
    *opening = false;
    return i % 3;
  }
  return -1;
}

// The partner of the bracket at `at` in `text`, or -1.
int FindPartner(const QString& text, int at) {
  bool opening = false;
  int kind = BracketKind(text[at], &opening);
  if (kind < 0) return -1;
  // The walk starts on the bracket itself, so depth is 1 at once, and goes forward from an opener
  // or backward from a closer; brackets of other kinds are skipped. In "a(b(c))" from index 1,
  // depth runs 1, 2, 1, 0 and index 6 is returned. Since kinds are shared, a full-width opener can
  // pair with an ASCII closer.
  int step = opening ? 1 : -1;
  int depth = 0;
  for (int i = at; i >= 0 && i < text.size(); i += step) {
    bool o = false;
    if (BracketKind(text[i], &o) != kind) continue;
    depth += o == opening ? 1 : -1;
    if (depth == 0) return i;
  }
  return -1;
}

class LineNumberMargin : public QWidget {
 public:
  explicit LineNumberMargin(CodeEditor* editor) : QWidget(editor), editor_(editor) {}
  // Only the width is used: UpdateMargin sets the margin's geometry itself.
  QSize sizeHint() const override { return QSize(editor_->LineNumberWidth(), 0); }

 protected:
  void paintEvent(QPaintEvent* event) override { editor_->PaintLineNumbers(event); }

 private:
  CodeEditor* editor_;
};

}  // namespace

int ByteColumnAt(const QString& line, int position) {
  // The clamp makes any position past the end count the whole line.
  position = std::clamp(position, 0, static_cast<int>(line.size()));
  // The code page 932 bytes of the text before the position, plus one. For "あa" at position 2 this
  // is 2 + 1 + 1 = 4.
  return static_cast<int>(Utf8ToCp932(line.left(position).toStdString()).size()) + 1;
}

int PositionAtByteColumn(const QString& line, int column) {
  // Whole characters are stepped over, a surrogate pair as one, until the next character would
  // pass `column`. A column inside a two-byte character therefore lands before it: in "あa", column
  // 2 gives 0 and column 3 gives 1. Columns of 1 or less give 0, and columns past the end give the
  // line's length.
  int bytes = 1;
  int i = 0;
  while (i < line.size()) {
    int width = line[i].isHighSurrogate() && i + 1 < line.size() ? 2 : 1;
    int size = static_cast<int>(Utf8ToCp932(line.mid(i, width).toStdString()).size());
    if (bytes + size > column) break;
    bytes += size;
    i += width;
  }
  return i;
}

QString WordAt(const QString& line, int position) {
  position = std::clamp(position, 0, static_cast<int>(line.size()));
  int start = position;
  // The caret just after a word counts as on it.
  if ((start == line.size() || !IsWordChar(line[start])) && start > 0 &&
      IsWordChar(line[start - 1])) {
    --start;
  }
  // Empty when neither the character at the caret nor the one before it belongs to a word.
  if (start >= line.size() || !IsWordChar(line[start])) return QString();
  int end = start;
  while (start > 0 && IsWordChar(line[start - 1])) --start;
  while (end < line.size() && IsWordChar(line[end])) ++end;
  return line.mid(start, end - start);
}

CodeEditor::CodeEditor(QWidget* parent)
    : QPlainTextEdit(parent), margin_(new LineNumberMargin(this)) {
  setLineWrapMode(QPlainTextEdit::NoWrap);
  new LogoHighlighter(document());
  // The margin grows when the line count gains a digit.
  connect(this, &QPlainTextEdit::blockCountChanged, this, [this] { UpdateMargin(); });
  // A scroll moves the margin by the same amount; otherwise only the strip beside the repainted
  // part is redrawn.
  connect(this, &QPlainTextEdit::updateRequest, this, [this](const QRect& rect, int dy) {
    if (dy != 0) {
      margin_->scroll(0, dy);
    } else {
      margin_->update(0, rect.y(), margin_->width(), rect.height());
    }
  });
  connect(this, &QPlainTextEdit::cursorPositionChanged, this, [this] {
    UpdateSelections();
    emit caretMoved(CaretLine(), CaretColumn());
  });
  // The mark shows where the error was; once the text is changed it no longer tells.
  connect(document(), &QTextDocument::contentsChange, this, [this](int, int removed, int added) {
    if ((removed != 0 || added != 0) && markedLine_ != 0) {
      markedLine_ = 0;
      UpdateSelections();
    }
  });
  // Sizes the margin for the empty document before any text arrives.
  UpdateMargin();
}

int CodeEditor::LineNumberWidth() const {
  int digits = QString::number(std::max(1, blockCount())).size();
  // There is room for at least two digits, plus 8 pixels. With 150 lines that is 8 plus three
  // widths of '9'.
  return 8 + fontMetrics().horizontalAdvance(QLatin1Char('9')) * std::max(2, digits);
}

void CodeEditor::UpdateMargin() {
  // The viewport margin shifts the text right, and the margin widget covers that gap inside the
  // frame's contents.
  setViewportMargins(LineNumberWidth(), 0, 0, 0);
  QRect r = contentsRect();
  margin_->setGeometry(QRect(r.left(), r.top(), LineNumberWidth(), r.height()));
}

void CodeEditor::resizeEvent(QResizeEvent* event) {
  // The base class runs first so that contentsRect already has the new size.
  QPlainTextEdit::resizeEvent(event);
  UpdateMargin();
}

void CodeEditor::PaintLineNumbers(QPaintEvent* event) {
  QPainter painter(margin_);
  painter.fillRect(event->rect(), QColor(0xee, 0xee, 0xee));
  QTextBlock block = firstVisibleBlock();
  // The first visible block's top is in viewport coordinates; each later block starts at the
  // previous block's bottom.
  int top = qRound(blockBoundingGeometry(block).translated(contentOffset()).top());
  int bottom = top + qRound(blockBoundingRect(block).height());
  // Painting stops below the repainted rectangle. Blocks above it are not drawn but still move
  // `top` down.
  while (block.isValid() && top <= event->rect().bottom()) {
    if (block.isVisible() && bottom >= event->rect().top()) {
      int number = block.blockNumber() + 1;
      // The marked line's number is drawn in red, the others in grey.
      painter.setPen(number == markedLine_ ? QColor(0xb0, 0x20, 0x20) : QColor(0x80, 0x80, 0x80));
      painter.drawText(0, top, margin_->width() - 4, fontMetrics().height(), Qt::AlignRight,
                       QString::number(number));
    }
    block = block.next();
    top = bottom;
    bottom = top + qRound(blockBoundingRect(block).height());
  }
}

void CodeEditor::PlaceCaret(int line, int column) {
  // Cleared first, so a line of 0 leaves nothing marked.
  markedLine_ = 0;
  QTextCursor cursor(document());
  if (line > 0) {
    // A line past the end falls on the last line; the byte column is turned into a position inside
    // that line.
    QTextBlock block = document()->findBlockByNumber(std::min(line, blockCount()) - 1);
    cursor.setPosition(block.position() + PositionAtByteColumn(block.text(), column));
    // The mark follows the clamped block, not the requested number.
    markedLine_ = block.blockNumber() + 1;
  }
  setTextCursor(cursor);
  UpdateSelections();
  // The margin is repainted because the colour of the marked line's number may have changed.
  margin_->update();
  centerCursor();
}

int CodeEditor::CaretLine() const {
  return textCursor().blockNumber() + 1;
}

int CodeEditor::CaretColumn() const {
  QTextCursor cursor = textCursor();
  return ByteColumnAt(cursor.block().text(), cursor.positionInBlock());
}

void CodeEditor::UpdateSelections() {
  QList<QTextEdit::ExtraSelection> marks;
  if (markedLine_ > 0) {
    QTextEdit::ExtraSelection line;
    line.format.setBackground(QColor(0xff, 0xe0, 0xe0));
    line.format.setProperty(QTextFormat::FullWidthSelection, true);
    line.cursor = QTextCursor(document()->findBlockByNumber(markedLine_ - 1));
    marks.append(line);
  }
  // A bracket just after or just before the caret, and its partner.
  matchPosition_ = -1;
  // Each line break is one character both in the plain text and in document positions, so indices
  // from FindPartner are used directly as cursor positions.
  QString text = document()->toPlainText();
  int pos = textCursor().position();
  int at = -1;
  bool opening = false;
  // The bracket after the caret wins: with the caret between ')' and '(', the '(' is used.
  if (pos < text.size() && BracketKind(text[pos], &opening) >= 0) {
    at = pos;
  } else if (pos > 0 && pos <= text.size() && BracketKind(text[pos - 1], &opening) >= 0) {
    at = pos - 1;
  }
  if (at >= 0) {
    matchPosition_ = FindPartner(text, at);
    QTextCharFormat format;
    // Green when a partner is found, red for an unmatched bracket; the loop below skips a partner
    // of -1.
    format.setBackground(matchPosition_ >= 0 ? QColor(0xc8, 0xe6, 0xc8) : QColor(0xff, 0xb0, 0xb0));
    for (int p : {at, matchPosition_}) {
      if (p < 0) continue;
      QTextEdit::ExtraSelection bracket;
      bracket.format = format;
      bracket.cursor = QTextCursor(document());
      bracket.cursor.setPosition(p);
      bracket.cursor.setPosition(p + 1, QTextCursor::KeepAnchor);
      marks.append(bracket);
    }
  }
  setExtraSelections(marks);
}

void CodeEditor::IndentLines(bool unindent) {
  QTextCursor cursor = textCursor();
  QTextBlock first = document()->findBlock(cursor.selectionStart());
  QTextBlock last = document()->findBlock(cursor.selectionEnd());
  // A selection ending at the start of a line does not take that line in.
  if (cursor.hasSelection() && last != first && cursor.selectionEnd() == last.position()) {
    last = last.previous();
  }
  QTextCursor edit(document());
  // A single edit block, so that one undo reverses the whole indentation.
  edit.beginEditBlock();
  // The break after handling `last` includes that line, and the selection's first line is always
  // handled.
  for (QTextBlock b = first; b.isValid(); b = b.next()) {
    edit.setPosition(b.position());
    if (unindent) {
      int spaces = 0;
      while (spaces < kIndent && spaces < b.text().size() && b.text()[spaces] == ' ') ++spaces;
      edit.setPosition(b.position() + spaces, QTextCursor::KeepAnchor);
      edit.removeSelectedText();
    } else {
      edit.insertText(QString(kIndent, ' '));
    }
    if (b == last) break;
  }
  edit.endEditBlock();
}

void CodeEditor::keyPressEvent(QKeyEvent* event) {
  // The keypad flag is masked so that keypad keys pass the same modifier checks.
  const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
  if (event->key() == Qt::Key_F1) {
    QTextCursor cursor = textCursor();
    // The word may be empty; the signal is sent either way.
    emit helpRequested(WordAt(cursor.block().text(), cursor.positionInBlock()));
    return;
  }
  if (event->key() == Qt::Key_Backtab ||
      (event->key() == Qt::Key_Tab && (mods & Qt::ShiftModifier))) {
    IndentLines(true);
    return;
  }
  if (event->key() == Qt::Key_Tab && mods == Qt::NoModifier) {
    QTextCursor cursor = textCursor();
    if (cursor.hasSelection()) {
      IndentLines(false);
    } else {
      // Spaces up to the next step of the indentation.
      int col = cursor.positionInBlock();
      // The column here counts characters: column 3 gets one space, column 4 gets two.
      cursor.insertText(QString(kIndent - col % kIndent, ' '));
    }
    return;
  }
  // The same keys on every desktop, whatever its own bindings.
  if (event->key() == Qt::Key_Z && mods == Qt::ControlModifier) {
    undo();
    return;
  }
  if ((event->key() == Qt::Key_Z && mods == (Qt::ControlModifier | Qt::ShiftModifier)) ||
      (event->key() == Qt::Key_Y && mods == Qt::ControlModifier)) {
    redo();
    return;
  }
  // Every other key gets the base editor's handling.
  QPlainTextEdit::keyPressEvent(event);
}

}  // namespace zamiro
