// The way from an error to its place, the procedure editor, the examples and the help, driven
// through the real main window on the offscreen platform.
#include <QApplication>
#include <QTimer>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include "app/code_editor.h"
#include "app/examples_menu.h"
#include "app/help_window.h"
#include "app/logo_highlighter.h"
#include "app/main_window.h"
#include "app/picture_link.h"
#include "app/procedure_editor.h"
#include "interp/procs.h"
#include "interp/program_files.h"
#include "platform/cp932.h"

using zamiro::CodeEditor;
using zamiro::MainWindow;

namespace {

// Bounds each QTRY wait on its own, not the test as a whole, so a slow step fails only after 10
// seconds.
constexpr int kWaitMs = 10000;

// Returns the first visible message box among the top-level windows, or nullptr. Callers use it
// both to wait for a box to appear and to check that none is left open.
QMessageBox* OpenMessageBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

// Works like OpenMessageBox, but for the help window. F1 and OpenHelp show it as a top-level
// window of its own.
zamiro::HelpWindow* OpenHelpWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* help = qobject_cast<zamiro::HelpWindow*>(w); help != nullptr && help->isVisible()) {
      return help;
    }
  }
  return nullptr;
}

// Converts each UTF-8 line to CP932 bytes, the form PostLoad is given here. Stored converts the
// stored lines back with Cp932ToUtf8, so comparisons are made on UTF-8 text.
std::vector<std::string> Sjis(const QStringList& lines) {
  std::vector<std::string> out;
  for (const QString& line : lines) out.push_back(zamiro::Utf8ToCp932(line.toStdString()));
  return out;
}

}  // namespace

// Each case gets a fresh main window from init, and cleanup closes it, so procedures defined in
// one case never reach the next.
class EditorTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> form;

  // Moves the caret to the end first, so the text lands on the last line. Return then submits the
  // line under the caret, which is the one just inserted.
  void Type(const QString& line) {
    QTextCursor end = form->commandEdit->textCursor();
    end.movePosition(QTextCursor::End);
    form->commandEdit->setTextCursor(end);
    form->commandEdit->insertPlainText(line);
    QTest::keyClick(form->commandEdit, Qt::Key_Return);
  }

  // Matches whole output lines only, so "6" is not found inside "16" or "4242".
  bool OutputHas(const QString& line) {
    return form->outputView->toPlainText().split('\n').contains(line);
  }

  // Defines procedures as a program file would, and waits until they are there.
  void Define(const QStringList& lines) {
    // The marker line is typed after the load is posted. Its output appearing is taken as the sign
    // that the posted lines were handled before it.
    zamiro::PostLoad(form->Queue(), Sjis(lines));
    Type(QStringLiteral("print 1234567"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas(QStringLiteral("1234567")), kWaitMs);
  }

  // The stored lines of every procedure, in name order.
  QStringList Stored() {
    QStringList lines;
    for (const std::string& s : zamiro::ProgramLines(form->Context())) {
      lines << QString::fromStdString(zamiro::Cp932ToUtf8(s));
    }
    return lines;
  }

  // The procedure editor's text widget, which also reports the caret line, caret column and marked
  // line.
  CodeEditor* Editor() { return form->procedureEditor->textEdit; }

 private slots:
  void init() {
    MainWindow::Options options;
    options.startupPauseMs = 0;
    form = std::make_unique<MainWindow>(options);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

  // close() may raise the modal SaveQuestion and run its loop inside the call. The 10 ms timer
  // fires within that loop and presses DontSave, so closing never waits on a person. The timer
  // lives on the stack until form.reset().
  void cleanup() {
    // Procedures a test defined are not kept: the question on closing is answered so.
    QTimer answer;
    connect(&answer, &QTimer::timeout, [] {
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->objectName() == "SaveQuestion" && w->isVisible()) {
          if (auto* b = w->findChild<QPushButton*>("DontSave")) b->click();
        }
      }
    });
    answer.start(10);
    form->close();
    form.reset();
  }

  // line and column are as the message reports them. The column counts bytes, as columnsCountBytes
  // checks, while positionInLine counts characters.
  void fixOpensTheEditorAtTheReportedPlace_data() {
    QTest::addColumn<QString>("body");
    QTest::addColumn<QString>("call");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("positionInLine");
    // In each row the reported column falls just past the unknown word. In "fd 10 xyz", xyz fills
    // characters 6 to 8, so column 10 is position 9. In "まえへ １０ xyz", まえへ and １０ take two bytes
    // per character, 15 bytes in all, so column 16 is position 10. In "かけ ：なし ＋ １", かけ and ：なし
    // fill 11 bytes, so column 12 is position 6.
    QTest::newRow("second line") << "TO t1\nfd 10 xyz\nEND"
                                 << "t1" << 2 << 10 << 9;
    QTest::newRow("after full-width characters") << "TO t2 :n\nまえへ １０ xyz\nEND"
                                                 << "t2 1" << 2 << 16 << 10;
    QTest::newRow("third line, Japanese spelling")
        << "てじゅんは かど\nかけ １\nかけ ：なし ＋ １\nおわり"
        << "かど" << 3 << 12 << 6;
  }

  void fixOpensTheEditorAtTheReportedPlace() {
    QFETCH(QString, body);
    QFETCH(QString, call);
    QFETCH(int, line);
    QFETCH(int, column);
    QFETCH(int, positionInLine);
    Define(body.split('\n'));
    Type(call);
    QTRY_VERIFY_WITH_TIMEOUT(OpenMessageBox() != nullptr, kWaitMs);
    QMessageBox* box = OpenMessageBox();
    // The message names the place as " の <line> 行 <column> 列". The editor must open at that same
    // place.
    QVERIFY(box->text().contains(QStringLiteral(" の %1 行 %2 列").arg(line).arg(column)));
    auto* ok = qobject_cast<QPushButton*>(box->button(QMessageBox::Ok));
    auto* fix = box->findChild<QPushButton*>("fixButton");
    QVERIFY(ok != nullptr && fix != nullptr);
    QCOMPARE(fix->text(), QStringLiteral("直す"));
    // Exactly two buttons, with OK as the default so Enter leaves the message alone, and 直す placed
    // to the left of OK.
    QCOMPARE(box->buttons().size(), 2);
    QCOMPARE(box->defaultButton(), ok);
    QVERIFY(fix->mapToGlobal(QPoint(0, 0)).x() < ok->mapToGlobal(QPoint(0, 0)).x());
    fix->click();
    QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
    QVERIFY(OpenMessageBox() == nullptr);
    // The editor shows the procedure exactly as it was defined, and the caret is checked three
    // ways: line, byte column and character position.
    QCOMPARE(Editor()->toPlainText(), body);
    QCOMPARE(Editor()->CaretLine(), line);
    QCOMPARE(Editor()->CaretColumn(), column);
    QCOMPARE(Editor()->textCursor().positionInBlock(), positionInLine);
    QCOMPARE(Editor()->MarkedLine(), line);
    QVERIFY(form->procedureEditor->caretPosition->text().contains(
        QStringLiteral("%1 行 %2 列").arg(line).arg(column)));
    // What is accepted there is defined.
    QString head = body.section('\n', 0, 0);
    Editor()->setPlainText(head + QStringLiteral("\nprint 4242\nEND"));
    form->procedureEditor->accept();
    Type(call);
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas(QStringLiteral("4242")), kWaitMs);
  }

  // OK only closes the message. The editor stays shut, and the rest of the failing line ("print
  // 5") is dropped, as the check below shows.
  void okKeepsTheMessageAlone() {
    Define({QStringLiteral("TO bad"), QStringLiteral("fd 10 xyz"), QStringLiteral("END")});
    Type(QStringLiteral("bad print 5"));
    QTRY_VERIFY_WITH_TIMEOUT(OpenMessageBox() != nullptr, kWaitMs);
    OpenMessageBox()->button(QMessageBox::Ok)->click();
    Type(QStringLiteral("print 6"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas(QStringLiteral("6")), kWaitMs);
    QVERIFY(!form->procedureEditor->isVisible());
    QVERIFY(!OutputHas(QStringLiteral("5")));
    // An error at the top level has OK alone.
    Type(QStringLiteral("xyz"));
    // An error on a line typed at the top level has no procedure to open, so its message offers OK
    // alone.
    QTRY_VERIFY_WITH_TIMEOUT(OpenMessageBox() != nullptr, kWaitMs);
    QCOMPARE(OpenMessageBox()->buttons().size(), 1);
    OpenMessageBox()->button(QMessageBox::Ok)->click();
  }

  // The text mixes both keyword spellings, full-width brackets and digits, a leading full-width
  // space and trailing spaces. The stored lines must match before the edit and must also match the
  // body itself, so nothing is trimmed or normalised.
  void theEditorKeepsEveryByte() {
    // Keywords of both spellings, full-width text, brackets, trailing and full-width spaces.
    const QStringList body = {QStringLiteral("TO 模様 :n  "),
                              QStringLiteral("repeat :n [fd 10 rt (360 / :n)]"),
                              QStringLiteral("　くりかえせ ：n ［まえへ １０．５ みぎへ ９０］ "),
                              QStringLiteral("make \"x{1} sqrt -4"), QStringLiteral("END")};
    Define(body);
    const QStringList before = Stored();
    Type(QStringLiteral("to 模様"));
    QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
    QCOMPARE(Editor()->toPlainText(), body.join('\n'));
    // Move about the text without typing: line numbers, caret position and colours change
    // nothing of it.
    for (int i = 0; i < 12; ++i) QTest::keyClick(Editor(), Qt::Key_Right);
    QTest::keyClick(Editor(), Qt::Key_Down);
    QTest::keyClick(Editor(), Qt::Key_End);
    QTest::keyClick(Editor(), Qt::Key_Down);
    QTest::keyClick(Editor(), Qt::Key_F1);  // help on a word, nothing typed
    QTRY_VERIFY_WITH_TIMEOUT(OpenHelpWindow() != nullptr, kWaitMs);
    OpenHelpWindow()->close();
    form->procedureEditor->accept();
    // The marker makes sure the accepted definition has been handled before Stored() reads the
    // lines.
    Type(QStringLiteral("print 7654321"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas(QStringLiteral("7654321")), kWaitMs);
    QCOMPARE(Stored(), before);
    QCOMPARE(Stored(), body);
  }

  // Runs the highlighter on a detached document, without a window. formatAt finds the format range
  // that covers a position, and returns the default format when no range does.
  void colouringFollowsTheLanguage() {
    QTextDocument doc;
    auto* highlighter = new zamiro::LogoHighlighter(&doc);
    doc.setPlainText(QStringLiteral("repeat ：n ［FD １０．５ rt :x］ print xyz くりかえせ"));
    highlighter->rehighlight();
    QTextBlock block = doc.firstBlock();
    auto formatAt = [&](int pos) {
      for (const QTextLayout::FormatRange& r : block.layout()->formats()) {
        if (pos >= r.start && pos < r.start + r.length) return r.format;
      }
      return QTextCharFormat();
    };
    struct Expect {
      QString part;
      QTextCharFormat format;
    };
    const Expect expected[] = {
        {"repeat", highlighter->keyword},  {"：n", highlighter->variable},
        {"［", highlighter->bracket},      {"FD", highlighter->keyword},
        {"１０．５", highlighter->number}, {":x", highlighter->variable},
        {"］", highlighter->bracket},      {"くりかえせ", highlighter->keyword}};
    // Each part occurs once in the line, so indexOf finds the one meant, and every character of it
    // must carry the expected format. Unknown words such as xyz get no format at all.
    for (const Expect& e : expected) {
      int at = block.text().indexOf(e.part);
      for (int i = at; i < at + e.part.size(); ++i) {
        QVERIFY2(formatAt(i) == e.format, qPrintable(e.part));
      }
    }
    QCOMPARE(formatAt(block.text().indexOf("xyz")), QTextCharFormat());
  }

  // Tab on a selection that touches two lines indents both by two spaces. A second Tab makes four,
  // and Backtab goes back to two. One Ctrl+Z undoes the whole unindent, back to four, and
  // Ctrl+Shift+Z redoes it. No tab characters are ever inserted.
  void indentationUndoAndBrackets() {
    Type(QStringLiteral("to sq"));
    QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
    CodeEditor* ed = Editor();
    ed->setPlainText(QStringLiteral("TO sq\nrepeat 4 [fd 10\nrt 90]\nEND"));
    // Select from inside line 2 to inside line 3: both lines are indented.
    QTextCursor c(ed->document());
    // The anchor is inside "repeat" and the position inside "rt". A partial selection still counts
    // each line it touches.
    c.setPosition(ed->document()->findBlockByNumber(1).position() + 3);
    c.setPosition(ed->document()->findBlockByNumber(2).position() + 2, QTextCursor::KeepAnchor);
    ed->setTextCursor(c);
    QTest::keyClick(ed, Qt::Key_Tab);
    QCOMPARE(ed->toPlainText(), QStringLiteral("TO sq\n  repeat 4 [fd 10\n  rt 90]\nEND"));
    QTest::keyClick(ed, Qt::Key_Tab);
    QTest::keyClick(ed, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(ed->toPlainText(), QStringLiteral("TO sq\n  repeat 4 [fd 10\n  rt 90]\nEND"));
    QTest::keyClick(ed, Qt::Key_Z, Qt::ControlModifier);  // the unindent undone at once
    QCOMPARE(ed->toPlainText(), QStringLiteral("TO sq\n    repeat 4 [fd 10\n    rt 90]\nEND"));
    QTest::keyClick(ed, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(ed->toPlainText(), QStringLiteral("TO sq\n  repeat 4 [fd 10\n  rt 90]\nEND"));
    QVERIFY(!ed->toPlainText().contains('\t'));
    // A bracket beside the caret shows its partner across lines.
    QString text = ed->toPlainText();
    c = ed->textCursor();
    // A caret just after '[' or just before ']' both count as beside the bracket. The partner is
    // found on another line.
    c.setPosition(text.indexOf('[') + 1);
    ed->setTextCursor(c);
    QCOMPARE(ed->MatchingBracket(), text.indexOf(']'));
    c.setPosition(text.indexOf(']'));
    ed->setTextCursor(c);
    QCOMPARE(ed->MatchingBracket(), text.indexOf('['));
    // The 'q' of "sq" has no bracket beside it, so the result is -1.
    c.setPosition(text.indexOf('q'));
    ed->setTextCursor(c);
    QCOMPARE(ed->MatchingBracket(), -1);
    form->procedureEditor->accept();
    Type(QStringLiteral("sq"));
    Type(QStringLiteral("print 55"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas(QStringLiteral("55")), kWaitMs);
    QVERIFY(OpenMessageBox() == nullptr);  // the indented procedure runs without a message
  }

  // ByteColumnAt gives a 1-based byte column. Position 3, after まえへ (three 2-byte characters), is
  // column 7, and the end of the line is column 16.
  void columnsCountBytes() {
    const QString line = QStringLiteral("まえへ １０ xyz");
    QCOMPARE(zamiro::ByteColumnAt(line, 0), 1);
    QCOMPARE(zamiro::ByteColumnAt(line, 3), 7);
    QCOMPARE(zamiro::ByteColumnAt(line, line.size()), 16);
    for (int pos = 0; pos <= line.size(); ++pos) {
      QCOMPARE(zamiro::PositionAtByteColumn(line, zamiro::ByteColumnAt(line, pos)), pos);
    }
    // Column 2 falls inside the first 2-byte character, so it maps to the position before that
    // character. Columns past the end are clamped to the line's length.
    QCOMPARE(zamiro::PositionAtByteColumn(line, 2), 0);  // inside a character: before it
    QCOMPARE(zamiro::PositionAtByteColumn(line, 999), line.size());
  }

  // Each of the 10 menu actions names its file in its data. The file's first line is what must
  // appear on the command line, and lines[1] must be among the stored procedure lines afterwards.
  void everyExampleFillsTheCommandLineAndRunsNothing() {
    QMenu* menu = form->findChild<QMenu*>("examplesMenu");
    QVERIFY(menu != nullptr);
    QCOMPARE(menu->title(), QStringLiteral("例"));
    QCOMPARE(menu->actions().size(), 10);
    QDir dir(QStringLiteral(ZAMIRO_EXAMPLES_DIR));
    for (QAction* action : menu->actions()) {
      QString name = action->data().toString().section('/', -1);
      QFile file(dir.filePath(name));
      QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(name));
      std::vector<std::string> lines = zamiro::ProgramFileLines(file.readAll().toStdString());
      // This marker ensures earlier work has finished before the picture generation is read. The
      // output is cleared at the end of each pass so the next pass waits for a fresh marker and is
      // not matched by an old one.
      Type(QStringLiteral("print 31414"));
      QTRY_VERIFY_WITH_TIMEOUT(OutputHas(QStringLiteral("31414")), kWaitMs);
      const uint64_t before = zamiro::PictureGeneration(form->Context());
      action->trigger();
      QString expected = QString::fromStdString(zamiro::Cp932ToUtf8(lines.front()));
      QCOMPARE(form->commandEdit->textCursor().block().text(), expected);
      QVERIFY(form->commandEdit->hasFocus());
      // Its procedures are defined and nothing has run.
      std::string header = lines[1];
      form->commandEdit->clear();
      Type(QStringLiteral("print 31415"));
      QTRY_VERIFY_WITH_TIMEOUT(OutputHas(QStringLiteral("31415")), kWaitMs);
      form->outputView->setPlainText(QString());
      // An unchanged generation shows that loading the example drew nothing.
      QCOMPARE(zamiro::PictureGeneration(form->Context()), before);
      std::vector<std::string> stored = zamiro::ProgramLines(form->Context());
      QVERIFY2(std::find(stored.begin(), stored.end(), header) != stored.end(), qPrintable(name));
    }
    // The first line, run from the command line, draws without a message.
    QAction* star = menu->actions().front();
    star->trigger();
    const uint64_t before = zamiro::PictureGeneration(form->Context());
    QTest::keyClick(form->commandEdit, Qt::Key_Return);
    QTRY_VERIFY_WITH_TIMEOUT(zamiro::PictureGeneration(form->Context()) != before, kWaitMs);
    Type(QStringLiteral("print 27182"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas(QStringLiteral("27182")), kWaitMs);
    QVERIFY(OpenMessageBox() == nullptr);
  }

  // caret is a character position. 5 is just after くりかえせ, which shares its place with repeat. 10
  // is just after sqrt, so the function is chosen over print. A line with no keyword opens the
  // help with no fragment.
  void f1OpensTheHelpAtTheStatement_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<int>("caret");
    QTest::addColumn<QString>("anchor");
    QTest::newRow("repeat") << "repeat 4 [fd 10]" << 2 << "kw-repeat";
    QTest::newRow("くりかえせ") << "くりかえせ ４ ［まえへ １０］" << 5 << "kw-repeat";
    QTest::newRow("after a function") << "print sqrt 2" << 10 << "kw-sqrt";
    QTest::newRow("no keyword") << "xyz" << 1 << "";
  }

  void f1OpensTheHelpAtTheStatement() {
    QFETCH(QString, line);
    QFETCH(int, caret);
    QFETCH(QString, anchor);
    form->commandEdit->setPlainText(line);
    QTextCursor c = form->commandEdit->textCursor();
    c.setPosition(caret);
    form->commandEdit->setTextCursor(c);
    QTest::keyClick(form->commandEdit, Qt::Key_F1);
    QTRY_VERIFY_WITH_TIMEOUT(OpenHelpWindow() != nullptr, kWaitMs);
    zamiro::HelpWindow* help = OpenHelpWindow();
    QCOMPARE(help->browser->source().fragment(), anchor);
    QVERIFY(help->browser->document()->toPlainText().contains(QStringLiteral("目次")));
    if (!anchor.isEmpty()) {
      // Scrolled to the statement, which the first lines in view name.
      QTRY_VERIFY(help->browser->verticalScrollBar()->value() > 0);
      QTextCursor top = help->browser->cursorForPosition(QPoint(4, 4));
      QString shown = help->browser->document()->toPlainText().mid(top.position(), 200);
      QVERIFY2(shown.contains(anchor.mid(3)), qPrintable(shown));
    }
    QCOMPARE(form->commandEdit->toPlainText(), line);  // F1 typed nothing
    help->close();
  }

  void everyStatementAndFunctionHasItsPlaceInTheHelp() {
    zamiro::HelpWindow* help = zamiro::OpenHelp(form.get());
    QSet<QString> anchors;
    // Collects every anchor name found in any text fragment of the help document.
    for (QTextBlock b = help->browser->document()->begin(); b.isValid(); b = b.next()) {
      for (auto it = b.begin(); !it.atEnd(); ++it) {
        for (const QString& name : it.fragment().charFormat().anchorNames()) anchors.insert(name);
      }
    }
    // Reachable from the contents: the list of statements links each one.
    for (const QString& word : zamiro::LanguageWords()) {
      if (word == "step" || word == "downto") continue;  // parts of `for`, not statements
      QString anchor = zamiro::HelpAnchorFor(word);
      QVERIFY2(!anchor.isEmpty(), qPrintable(word));
      QVERIFY2(anchors.contains(anchor), qPrintable(anchor));
    }
    help->searchBox->setText(QStringLiteral("fillellipse"));
    QTest::keyClick(help->searchBox, Qt::Key_Return);
    // A found word is left selected in the browser. An unknown word is reported in the
    // helpNotFound label instead.
    QCOMPARE(help->browser->textCursor().selectedText(), QStringLiteral("fillellipse"));
    help->searchBox->setText(QStringLiteral("ありえない言葉"));
    QTest::keyClick(help->searchBox, Qt::Key_Return);
    QCOMPARE(help->findChild<QLabel*>("helpNotFound")->text(), QStringLiteral("見つかりません"));
    help->close();
  }
};

QTEST_MAIN(EditorTest)
#include "editor_test.moc"
