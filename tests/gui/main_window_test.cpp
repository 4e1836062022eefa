// Drives the real main window on the offscreen platform.
#include "app/main_window.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeWidget>
#include <functional>

#include "app/about_box.h"
#include "app/app_setup.h"
#include "app/picture_link.h"
#include "app/picture_view.h"
#include "app/procedure_editor.h"
#include "app/run_controls.h"
#include "app/status_line.h"
#include "app/variables_view.h"
#include "interp/program_files.h"
#include "platform/cp932.h"

using zamiro::MainWindow;
using zamiro::RunSpeed;

namespace {

// Bounds each QTRY wait on its own. The long runs in this file pass larger bounds explicitly.
constexpr int kWaitMs = 10000;

QMessageBox* OpenMessageBox() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* box = qobject_cast<QMessageBox*>(w); box != nullptr && box->isVisible()) return box;
  }
  return nullptr;
}

// The first visible top-level widget of type T, or nullptr.
template <class T>
T* OpenWindow() {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (auto* t = qobject_cast<T*>(w); t != nullptr && t->isVisible()) return t;
  }
  return nullptr;
}

// Runs `answer` on the first window of type T once it is open (a modal dialog that `action`
// shows), then returns whether it was ever found.
template <class T>
bool Answer(const std::function<void()>& action, const std::function<void(T*)>& answer) {
  bool found = false;
  auto* poll = new QTimer;
  QObject::connect(poll, &QTimer::timeout, [&found, poll, answer] {
    if (T* w = OpenWindow<T>()) {
      poll->stop();
      found = true;
      answer(w);
    }
  });
  poll->start(20);
  action();
  poll->stop();
  delete poll;
  return found;
}

// Reads what the queue holds right now, converted from CP932. This lets a test check the line
// Enter queued without waiting for it to run.
std::vector<std::string> QueuedLines(MainWindow& form) {
  std::vector<std::string> lines;
  for (const std::string& s : form.Queue().Snapshot()) lines.push_back(zamiro::Cp932ToUtf8(s));
  return lines;
}

}  // namespace

class MainWindowTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> form;
  std::unique_ptr<QTemporaryDir> settingsDir;

  // Lives in a temporary folder that init replaces for every case, so a speed chosen in one case
  // is never read by the next.
  QString SettingsFile() { return settingsDir->filePath("zamiro.ini"); }

  // A new window with the settings file of this test, its interpreter ready at once.
  void Open() {
    MainWindow::Options options;
    options.startupPauseMs = 0;
    options.settingsPath = SettingsFile();
    form = std::make_unique<MainWindow>(options);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

  // The picture's pixel, read under its lock.
  uint32_t Pixel(int x, int y) {  // 0x00BBGGRR
    std::lock_guard<std::mutex> lock(form->Context().picture.mutex);
    return form->Context().picture.canvas.Pixel(x, y);
  }

  zamiro::TurtleState Turtle() {
    std::lock_guard<std::mutex> lock(form->Context().picture.mutex);
    return form->Context().turtle;
  }

  // Dark pixels of the picture's column x from row y0 up to row y1 (inclusive).
  int DarkInColumn(int x, int y0, int y1) {
    std::lock_guard<std::mutex> lock(form->Context().picture.mutex);
    const zamiro::Canvas& canvas = form->Context().picture.canvas;
    int n = 0;
    for (int y = y1; y <= y0; ++y) {
      const uint32_t p = canvas.Pixel(x, y);
      n += (p & 0xFF) < 64 && (p >> 8 & 0xFF) < 64 && (p >> 16 & 0xFF) < 64;
    }
    return n;
  }

  void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QTest::keyClick(form->commandEdit, key, modifiers);
  }

  // Waits until a step waits and the status line marks `statement`.
  bool StepWaitsAt(const QString& where, const QString& statement) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kWaitMs) {
      QTest::qWait(5);
      if (form->Context().pacing.StepWaiting() && form->statusLine->stepButton->isEnabled() &&
          form->statusLine->Text().startsWith(where) && form->statusLine->Marked() == statement) {
        return true;
      }
    }
    qWarning() << "status:" << form->statusLine->Text() << "marked:" << form->statusLine->Marked();
    return false;
  }

  void Type(const QString& line) {
    QTextCursor end = form->commandEdit->textCursor();
    end.movePosition(QTextCursor::End);
    form->commandEdit->setTextCursor(end);
    form->commandEdit->insertPlainText(line);  // as an input method would commit it
    QTest::keyClick(form->commandEdit, Qt::Key_Return);
  }

  bool OutputHas(const QString& line) {
    return form->outputView->toPlainText().split('\n').contains(line);
  }

 private slots:
  // Applies the application-wide setup once, before any window exists.
  void initTestCase() { zamiro::SetUpApplication(*qApp); }

  // A fresh settings folder gives every case a first start. The speed is then set to the fastest,
  // so cases that are not about pacing run without delays.
  void init() {
    settingsDir = std::make_unique<QTemporaryDir>();
    Open();
    // The cases that follow the program at full speed, as it has always run; the watched
    // speeds have cases of their own.
    form->runControls->SetSpeed(RunSpeed::kFastest);
  }

  // close() may raise the modal SaveQuestion. The 10 ms timer fires inside that loop and presses
  // DontSave, and it stays alive on the stack until form.reset().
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

  // A new settings folder makes this a first start, where the speed must be ふつう. The same folder
  // is then reopened to check that the choice is kept.
  void theFirstStartIsNormalAndTheChoiceSurvivesARestart() {
    form->close();
    form.reset();
    settingsDir = std::make_unique<QTemporaryDir>();
    Open();
    QCOMPARE(form->runControls->Speed(), RunSpeed::kNormal);
    QVERIFY(form->runControls->SpeedAction(RunSpeed::kNormal)->isChecked());
    QCOMPARE(form->picturePanel->size(), QSize(469, 277));  // the status line is below it
    // The 実行 menu: 停止 and the speeds on their keys.
    QMenu* run = form->findChild<QMenu*>("runMenu");
    QVERIFY(run != nullptr);
    QCOMPARE(run->title(), QStringLiteral("実行"));
    QStringList items;
    for (QAction* a : run->actions()) {
      if (!a->isSeparator()) items << a->text() + " " + a->shortcut().toString();
    }
    QCOMPARE(items, QStringList({"停止 Esc", "最速 Ctrl+1", "はやい Ctrl+2", "ふつう Ctrl+3",
                                 "ゆっくり Ctrl+4", "1歩ずつ Ctrl+5", "次へ F10", "続ける F5"}));
    // Menu shortcuts reach only the active window, so keys are sent only after it is active.
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    Key(Qt::Key_4, Qt::ControlModifier);
    QCOMPARE(form->runControls->Speed(), RunSpeed::kSlow);
    form->close();
    form.reset();
    Open();
    QCOMPARE(form->runControls->Speed(), RunSpeed::kSlow);
    QVERIFY(form->runControls->SpeedAction(RunSpeed::kSlow)->isChecked());
    QCOMPARE(form->Context().pacing.Speed(), RunSpeed::kSlow);
    // Full speed, as chosen last, at the next start.
    form->runControls->SetSpeed(RunSpeed::kFastest);
    form->close();
    form.reset();
    Open();
    QCOMPARE(form->runControls->Speed(), RunSpeed::kFastest);
    QVERIFY(form->statusLine->Text().isEmpty());
    QVERIFY(!form->variablesView->isVisible());
    // A window without a settings file (a test's, a benchmark's) runs at full speed.
    form->close();
    form.reset();
    // With no settingsPath there is nothing to read or keep, and the speed falls back to the
    // fastest.
    MainWindow::Options options;
    options.startupPauseMs = 0;
    form = std::make_unique<MainWindow>(options);
    QCOMPARE(form->runControls->Speed(), RunSpeed::kFastest);
  }

  // Samples the column while the walk is under way. At least five distinct non-zero lengths show
  // the line growing in steps rather than appearing all at once. The white pixel at row 36 shows
  // it stops at exactly 100.
  void aLineGrowsWhileTheTurtleWalksIt() {
    form->runControls->SetSpeed(RunSpeed::kSlow);  // fd 100 takes 1.5 seconds
    Type(QStringLiteral("ht fd 100"));
    // The line from the centre (233, 137) up to row 37, sampled from the picture.
    QSet<int> lengths;
    QStringList statuses;
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < kWaitMs && DarkInColumn(233, 137, 37) < 100) {
      lengths.insert(DarkInColumn(233, 137, 37));
      statuses << form->statusLine->Text() + " [" + form->statusLine->Marked() + "]";
      QTest::qWait(20);
    }
    QCOMPARE(DarkInColumn(233, 137, 37), 100);
    QCOMPARE(Pixel(233, 36), 0xFFFFFFu);  // and no further
    lengths.remove(0);
    QVERIFY2(lengths.size() >= 5, qPrintable(QString::number(lengths.size())));
    // The status line named the statement while it ran, and clears when the program is done.
    QVERIFY(statuses.contains(QStringLiteral("Top Level の 1 行 4 列: ht fd 100 [fd 100]")));
    QTRY_VERIFY_WITH_TIMEOUT(form->statusLine->Text().isEmpty(), kWaitMs);
    QVERIFY(!form->variablesView->isVisible());
    // A turn is shown too: the heading passes through values between.
    form->runControls->SetSpeed(RunSpeed::kNormal);
    Type(QStringLiteral("st rt 90"));
    QSet<double> headings;
    t.restart();
    // Reads the heading under the lock on each pass. At least two values strictly between 0 and 90
    // show the turn was animated.
    while (t.elapsed() < kWaitMs && Turtle().turtleHeading != 90) {
      headings.insert(Turtle().turtleHeading);
      QTest::qWait(5);
    }
    QCOMPARE(Turtle().turtleHeading, 90.0);
    QVERIFY(std::count_if(headings.begin(), headings.end(),
                          [](double h) { return h > 0 && h < 90; }) >= 2);
  }

  // The file uses CRLF line ends, as program files do. The marker waits until loading is done.
  // Stepping also shows the variables view and the step button.
  void steppingRunsOneStatementPerStepInProceduresAndLoops() {
    QTemporaryDir dir;
    QFile f(dir.filePath("sq.txt"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("TO sq :n\r\nrepeat 2 [fd :n rt 90]\r\nEND\r\n");
    f.close();
    form->openProgramFile(f.fileName());
    Type(QStringLiteral("print 0"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("0"), kWaitMs);
    QVERIFY(QTest::qWaitForWindowActive(form.get()));
    Key(Qt::Key_5, Qt::ControlModifier);
    QCOMPARE(form->runControls->Speed(), RunSpeed::kStep);
    QVERIFY(form->variablesView->isVisible());
    QVERIFY(form->statusLine->stepButton->isVisible());

    Type(QStringLiteral("make \"k 3 sq 10 print :k"));
    const double cy = Turtle().centreY;
    QVERIFY(StepWaitsAt("Top Level の 2 行 1 列: make \"k 3 sq 10 print :k", "make \"k 3"));
    QVERIFY(form->variablesView->ValueOf("K").isNull());
    Key(Qt::Key_F10);
    QVERIFY(StepWaitsAt("Top Level の 2 行 11 列", "sq 10"));
    QCOMPARE(form->variablesView->ValueOf("K"), QStringLiteral("3"));
    form->statusLine->stepButton->click();  // the button beside the status line
    // Inside SQ, column 11 is where "fd :n" begins, after "repeat 2 [", and column 17 is where "rt
    // 90" begins, after "repeat 2 [fd :n ".
    QVERIFY(StepWaitsAt("SQ の 2 行 1 列: repeat 2 [fd :n rt 90]", "repeat 2"));
    QCOMPARE(form->variablesView->ValueOf("N"), QStringLiteral("10"));
    Key(Qt::Key_F10);
    QVERIFY(StepWaitsAt("SQ の 2 行 11 列", "fd :n"));
    QCOMPARE(Turtle().turtleY, cy);
    Key(Qt::Key_F10);
    QVERIFY(StepWaitsAt("SQ の 2 行 17 列", "rt 90"));
    // y falls as the turtle moves up, so one step moved it by 10 while the heading stayed at 0.
    QCOMPARE(Turtle().turtleY, cy - 10);  // one statement: the move, not the turn
    QCOMPARE(Turtle().turtleHeading, 0.0);
    Key(Qt::Key_F10);
    QVERIFY(StepWaitsAt("SQ の 2 行 11 列", "fd :n"));  // the loop's second pass
    QCOMPARE(Turtle().turtleHeading, 90.0);
    QCOMPARE(Turtle().turtleY, cy - 10);
    QVERIFY(!OutputHas("3"));
    // 続ける runs on at ふつう.
    Key(Qt::Key_F5);
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("3"), kWaitMs);
    QCOMPARE(form->runControls->Speed(), RunSpeed::kNormal);
    QCOMPARE(Turtle().turtleHeading, 180.0);
    QVERIFY(!form->variablesView->isVisible());
  }

  // Esc ends the waiting step and drops the rest of the line, so "print 1" never runs and the
  // turtle never moves. The next typed line starts waiting at its first statement.
  void escEndsASteppingOrSlowProgramAtOnce() {
    form->runControls->SetSpeed(RunSpeed::kStep);
    Type(QStringLiteral("fd 50 print 1"));
    QVERIFY(StepWaitsAt("Top Level の 1 行 1 列", "fd 50"));
    Key(Qt::Key_Escape);
    QTRY_VERIFY_WITH_TIMEOUT(!form->Context().pacing.StepWaiting(), kWaitMs);
    Type(QStringLiteral("print 2"));
    QVERIFY(StepWaitsAt("Top Level の 2 行 1 列", "print 2"));  // the rest was dropped
    QCOMPARE(Turtle().turtleY, Turtle().centreY);
    form->runControls->SetSpeed(RunSpeed::kSlow);
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("2"), kWaitMs);
    QVERIFY(!OutputHas("1"));

    // fd 1000 at ゆっくり walks for eight seconds; Esc ends it where the turtle stands.
    Type(QStringLiteral("fd 1000 print 3"));
    QTRY_VERIFY_WITH_TIMEOUT(Turtle().turtleY < Turtle().centreY - 5, kWaitMs);
    QElapsedTimer t;
    t.start();
    Key(Qt::Key_Escape);
    Type(QStringLiteral("print 4"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("4"), kWaitMs);
    QVERIFY2(t.elapsed() < 3000, qPrintable(QString::number(t.elapsed())));
    QVERIFY(!OutputHas("3"));
    QVERIFY(Turtle().turtleY > Turtle().centreY - 1000);
    QVERIFY(OpenMessageBox() == nullptr);
  }

  // Reads the bundled help resource directly and checks that it names each run menu item and key.
  void theHelpDescribesTheRunMenu() {
    QFile help(":/help/help.html");
    QVERIFY(help.open(QIODevice::ReadOnly));
    const QString text = QString::fromUtf8(help.readAll());
    for (const char* words : {"実行メニュー", "最速", "はやい", "ふつう", "ゆっくり", "1歩ずつ",
                              "次へ", "F10", "続ける", "F5", "変数の窓"}) {
      QVERIFY2(text.contains(QString::fromUtf8(words)), words);
    }
  }

  void startsWithCaptionAndPanes() {
    QCOMPARE(form->windowTitle(), QStringLiteral("ZAMIRO Ver " ZAMIRO_VERSION));
    QCOMPARE(form->outputView->toPlainText(), QStringLiteral("PRINT の結果\n"));
    QCOMPARE(form->picturePanel->size(), QSize(469, 277));
    QVERIFY(form->commandEdit->hasFocus());
  }

  // Enter queues the whole line under the caret, even with the caret mid-line. The command line
  // itself still breaks the text at the caret, leaving "prin" on the first line.
  void enterQueuesTheWholeLineUnderTheCaret() {
    form->commandEdit->setPlainText(QStringLiteral("print 12\nprint 3"));
    QTextCursor c = form->commandEdit->textCursor();
    c.setPosition(4);  // in the middle of the first line
    form->commandEdit->setTextCursor(c);
    QTest::keyClick(form->commandEdit, Qt::Key_Return);
    QCOMPARE(QueuedLines(*form).back(), std::string("print 12"));
    // The memo broke the line at the caret.
    QCOMPARE(form->commandEdit->document()->findBlockByNumber(0).text(), QStringLiteral("prin"));

    c = form->commandEdit->textCursor();
    c.movePosition(QTextCursor::End);
    form->commandEdit->setTextCursor(c);
    // Shift+Return also queues the current line. Ctrl+Return then queues the line under the caret,
    // which is expected to be empty.
    QTest::keyClick(form->commandEdit, Qt::Key_Return, Qt::ShiftModifier);
    QCOMPARE(QueuedLines(*form).back(), std::string("print 3"));
    QTest::keyClick(form->commandEdit, Qt::Key_Return, Qt::ControlModifier);
    QCOMPARE(QueuedLines(*form).back(), std::string(""));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("12") && OutputHas("3"), kWaitMs);
  }

  // The long line wraps across several display lines but is one block, and the whole block is
  // queued. 1 plus forty 1s prints 41.
  void enterQueuesAWrappedLineWhole() {
    QString longLine = QStringLiteral("print 1");
    for (int i = 0; i < 40; ++i) longLine += QStringLiteral(" + 1");
    form->commandEdit->setPlainText(longLine);
    QTextCursor c = form->commandEdit->textCursor();
    c.movePosition(QTextCursor::End);
    form->commandEdit->setTextCursor(c);
    QVERIFY(form->commandEdit->document()->firstBlock().layout()->lineCount() > 1);
    QTest::keyClick(form->commandEdit, Qt::Key_Return);
    QCOMPARE(QueuedLines(*form).back(), longLine.toStdString());
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("41"), kWaitMs);
  }

  void printReachesTheOutput() {
    Type(QStringLiteral("print 6*7"));
    // The full-width keyword, space and digits run like print 1.5.
    Type(QStringLiteral("かけ　１．５"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("42") && OutputHas("1.5"), kWaitMs);
  }

  void anErrorShowsOneMessageAndTheNextLineRuns() {
    Type(QStringLiteral("print 1 xyz print 2"));
    QTRY_VERIFY_WITH_TIMEOUT(OpenMessageBox() != nullptr, kWaitMs);
    QMessageBox* box = OpenMessageBox();
    QCOMPARE(box->windowTitle(), QStringLiteral("エラー 無視します"));
    // Column 12 falls just past xyz, which fills characters 9 to 11.
    QCOMPARE(box->text(), QStringLiteral("Top Level の 1 行 12 列の xyz は新しい手続きです"));
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QCOMPARE(box->buttons().size(), 1);
    // The window stays usable while the box is open: a line typed now waits its turn.
    Type(QStringLiteral("print 3"));
    box->button(QMessageBox::Ok)->click();
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("3"), kWaitMs);
    QVERIFY(OutputHas("1"));
    QVERIFY(!OutputHas("2"));
    QVERIFY(OpenMessageBox() == nullptr);
  }

  void escStopsARunningLoop() {
    Type(QStringLiteral("repeat 100000000 [fd 1 rt 1]"));
    QTest::qWait(200);
    QTest::keyClick(form->commandEdit, Qt::Key_Escape);
    Type(QStringLiteral("print 7"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("7"), kWaitMs);
    QVERIFY(OpenMessageBox() == nullptr);  // stopped without a message
    // Locked because the interpreter thread updates the turtle. A positive heading shows the loop
    // had run before Esc.
    std::lock_guard<std::mutex> lock(form->Context().picture.mutex);
    QVERIFY(form->Context().turtle.turtleHeading > 0);
    QVERIFY(form->Context().turtle.turtleHeading < 100000000);
  }

  // The cursor is drawn by exclusive-or, so a check that finds it dark shows it was drawn an odd
  // number of times.
  void theCursorStandsAtTheCentreAtStart() {
    // Drawn once (an even number of exclusive-or draws would cancel out): dark pixels at the
    // centre of the image, which is the panel less its bevel.
    std::lock_guard<std::mutex> lock(form->Context().picture.mutex);
    const QImage image = zamiro::PictureImage(form->Context());
    QCOMPARE(image.size(), QSize(469, 277));
    QVERIFY(qGray(image.pixel(233, 137 + 8)) < 64);
  }

  void aResizeRecentresTheTurtleAndKeepsTheDrawing() {
    Type(QStringLiteral("ht pu setxy -200 100 pd fd 20 print 1"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("1"), kWaitMs);
    auto pixel = [&](int x, int y) {
      std::lock_guard<std::mutex> lock(form->Context().picture.mutex);
      return zamiro::PictureImage(form->Context()).pixel(x, y);
    };
    // (33, 30) lies on the short line drawn up from (-200, 100). After the resize the same pixel
    // is still dark, so the drawing keeps its place.
    QCOMPARE(qGray(pixel(33, 30)), 0);  // on the line (233 - 200, 137 - 100 - 7)
    form->resize(form->width() + 100, form->height() + 60);
    QTRY_COMPARE_WITH_TIMEOUT(form->picturePanel->size(), QSize(569, 337), kWaitMs);
    QCOMPARE(qGray(pixel(33, 30)), 0);
    std::lock_guard<std::mutex> lock(form->Context().picture.mutex);
    const zamiro::TurtleState& t = form->Context().turtle;
    // The turtle returns to the new centre with heading 0 after the resize.
    QCOMPARE(t.centreX, 283.0);
    QCOMPARE(t.centreY, 167.0);
    QCOMPARE(t.turtleX, 283.0);
    QCOMPARE(t.turtleY, 167.0);
    QCOMPARE(t.turtleHeading, 0.0);
  }

  void toOpensTheEditorAndOkDefines() {
    Type(QStringLiteral("to square"));
    QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
    // "to square" opens the editor holding the header and a new line, ready for the body.
    QCOMPARE(form->procedureEditor->textEdit->toPlainText(), QStringLiteral("TO square\n"));
    form->procedureEditor->textEdit->setPlainText(
        QStringLiteral("TO square :n\nprint :n * :n\nEND"));
    form->procedureEditor->accept();
    Type(QStringLiteral("square 5"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("25"), kWaitMs);
  }

  // Without END, the definition is refused with a message, and the editor reopens with the text
  // unchanged. Rejecting it then defines nothing, so listing does not name CUBE.
  void cancelDefinesNothingAndMissingEndReopens() {
    Type(QStringLiteral("to cube"));
    QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
    form->procedureEditor->textEdit->setPlainText(QStringLiteral("TO cube :n\nprint :n * :n * :n"));
    form->procedureEditor->accept();
    QTRY_VERIFY_WITH_TIMEOUT(OpenMessageBox() != nullptr, kWaitMs);
    QCOMPARE(OpenMessageBox()->windowTitle(), QStringLiteral("無視します"));
    QCOMPARE(OpenMessageBox()->text(), QStringLiteral("TO cube :n には END がありません"));
    OpenMessageBox()->button(QMessageBox::Ok)->click();
    QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
    QCOMPARE(form->procedureEditor->textEdit->toPlainText(),
             QStringLiteral("TO cube :n\nprint :n * :n * :n"));
    form->procedureEditor->reject();
    Type(QStringLiteral("listing"));
    Type(QStringLiteral("print 99"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("99"), kWaitMs);
    QVERIFY(!OutputHas("CUBE"));
  }

  // Opening and saving must give back the same bytes, CRLF line ends included.
  void openAndSaveRoundTrip() {
    QTemporaryDir dir;
    QString in = dir.filePath("in.txt");
    QString out = dir.filePath("out.txt");
    QByteArray text("TO TWICE :n\r\nprint :n * 2\r\nEND\r\n");
    QFile f(in);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(text);
    f.close();
    form->openProgramFile(in);
    Type(QStringLiteral("twice 21"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("42"), kWaitMs);
    form->saveProgramFile(out);
    QFile g(out);
    QVERIFY(g.open(QIODevice::ReadOnly));
    QCOMPARE(g.readAll(), text);
  }

  // Runs `action`, which shows a modal message box; returns the box's text after closing it.
  QString MessageFrom(const std::function<void()>& action) {
    QString text;
    QTimer::singleShot(100, [&] {
      if (QMessageBox* box = OpenMessageBox()) {
        text = box->text();
        box->button(QMessageBox::Ok)->click();
      }
    });
    action();
    return text;
  }

  void filesThatCannotBeReadOrWrittenAreReported() {
    QTemporaryDir dir;
    QCOMPARE(MessageFrom([&] { form->openProgramFile(dir.filePath("missing.txt")); }),
             dir.filePath("missing.txt") +
                 QStringLiteral(" を読めません（ファイルかフォルダが見つかりません）"));
    QCOMPARE(MessageFrom([&] { form->openProgramFile(dir.path()); }),
             dir.path() + QStringLiteral(" を読めません（フォルダです）"));
    // The parent folders do not exist, so saving must fail with a message rather than create them.
    QString target = dir.filePath("no/such/folder.txt");
    QVERIFY(MessageFrom([&] {
              form->saveProgramFile(target);
            }).startsWith(target + " に保存できません"));
  }

  void printingScalesByAWholeFactorFromTheTopLeft() {
    QImage picture(4, 2, QImage::Format_RGB32);
    picture.fill(Qt::white);
    picture.setPixel(0, 0, qRgb(255, 0, 0));
    picture.setPixel(3, 1, qRgb(0, 0, 255));
    QTemporaryDir dir;
    QString pdf = dir.filePath("page.pdf");
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(72);
    printer.setPageSize(QPageSize(QPageSize::A4));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // The whole factor is the smaller of 595 / 4 and 842 / 2, which is 148, so every source pixel
    // becomes a 148-point square drawn from the top-left corner. pdftoppm must be installed to
    // render the page.
    MainWindow::PrintImage(printer, picture);
    // A4 at 72 dpi is 595 x 842: the factor is min(595 / 4, 842 / 2) = 148.
    QString png = dir.filePath("page");
    QProcess render;
    render.start("pdftoppm", {"-r", "72", "-png", "-singlefile", pdf, png});
    QVERIFY(render.waitForFinished(30000));
    QImage page(png + ".png");
    QVERIFY(!page.isNull());
    auto at = [&](int x, int y) { return page.pixelColor(x, y); };
    QCOMPARE(at(1, 1), QColor(Qt::red));  // pixel (0, 0)
    // Red fills x and y 0 to 147, so (146, 146) is still red and (150, 74) lies in source pixel
    // (1, 0). Blue fills x 444 to 591 and y 148 to 295.
    QCOMPARE(at(146, 146), QColor(Qt::red));
    QCOMPARE(at(150, 74), QColor(Qt::white));              // pixel (1, 0)
    QCOMPARE(at(148 * 3 + 2, 148 + 2), QColor(Qt::blue));  // pixel (3, 1)
    QCOMPARE(at(148 * 4 - 2, 148 * 2 - 2), QColor(Qt::blue));
    QCOMPARE(at(100, 300), QColor(Qt::white));  // below the picture
  }

  void aZeroSizedPicturePrintsNothing() {
    QTemporaryDir dir;
    QPrinter printer(QPrinter::ScreenResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(dir.filePath("empty.pdf"));
    // An empty image must not even create the output file.
    MainWindow::PrintImage(printer, QImage());
    QVERIFY(!QFile::exists(dir.filePath("empty.pdf")));
  }

  // Loops with empty bodies must still notice Esc.
  void escStopsLoopsWithEmptyBlocks() {
    Type(QStringLiteral("repeat 1e12 []"));
    QTest::qWait(100);
    QTest::keyClick(form->commandEdit, Qt::Key_Escape);
    Type(QStringLiteral("while 1 []"));
    QTest::qWait(100);
    QTest::keyClick(form->commandEdit, Qt::Key_Escape);
    Type(QStringLiteral("print 8"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("8"), kWaitMs);
  }

  // The timer counts ticks seen before "2" arrives. At least one shows the window handled events
  // during the flood. The output keeps exactly the newest 200000 lines.
  void aMillionLinesKeepTheNewestAndTheWindowServed() {
    // Ticks that came while lines were still arriving: the window went on serving events.
    int ticksWhileArriving = 0;
    QTimer timer;
    connect(&timer, &QTimer::timeout, [&] {
      if (form->outputView->document()->lastBlock().text() != "2") ++ticksWhileArriving;
    });
    timer.start(20);
    Type(QStringLiteral("repeat 1000000 [print 1] print 2"));
    QTRY_VERIFY_WITH_TIMEOUT(form->outputView->document()->lastBlock().text() == "2", 60000);
    QVERIFY(ticksWhileArriving >= 1);
    QCOMPARE(form->outputView->document()->blockCount(), 200000);
  }

  void closingWhileAMessageOrTheEditorIsOpen() {
    Type(QStringLiteral("xyz"));
    QTRY_VERIFY_WITH_TIMEOUT(OpenMessageBox() != nullptr, kWaitMs);
    form->close();
    QVERIFY(OpenMessageBox() == nullptr);
    // Calls cleanup and init inline, so the second half of the case starts with a fresh window.
    cleanup();
    init();
    Type(QStringLiteral("to tri"));
    QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
    form->close();
    QVERIFY(!form->procedureEditor->isVisible());
  }

  // Closing joins the interpreter thread, whatever it is doing, within a bounded time (a wide
  // margin: it takes milliseconds).
  void closingJoinsTheInterpreterPromptly_data() {
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("sleeping") << QStringList{"sleep 1e12"};
    QTest::newRow("busy loop") << QStringList{"while 1 []", "print 1"};
    QTest::newRow("drawing") << QStringList{"repeat 1e12 [fd 1 rt 1]"};
  }
  void closingJoinsTheInterpreterPromptly() {
    QFETCH(QStringList, lines);
    for (const QString& line : lines) Type(line);
    QTest::qWait(200);
    QElapsedTimer timer;
    timer.start();
    form->close();
    // 3000 ms leaves a wide margin for slow builds.
    QVERIFY2(timer.elapsed() < 3000, qPrintable(QString::number(timer.elapsed()) + " ms"));
  }

  // --- Stopping ---

  void escStopsWhereverTheFocusIs() {
    for (int place = 0; place < 3; ++place) {
      Type(QStringLiteral("repeat 100000000 [fd 1 rt 1]"));
      QTest::qWait(100);
      if (place == 0) {
        QTest::mouseClick(form->outputView->viewport(), Qt::LeftButton);
        QVERIFY(form->outputView->hasFocus());
        QTest::keyClick(form->outputView, Qt::Key_Escape);
      } else if (place == 1) {
        QTest::mouseClick(form->pictureView, Qt::LeftButton);
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : form.get(),
                        Qt::Key_Escape);
      } else {
        form->stopAction->trigger();  // 実行 → 停止
      }
      Type(QStringLiteral("print %1").arg(70 + place));
      QTRY_VERIFY_WITH_TIMEOUT(OutputHas(QString::number(70 + place)), kWaitMs);
    }
    QCOMPARE(form->stopAction->text(), QStringLiteral("停止"));
    QCOMPARE(form->stopAction->shortcut(), QKeySequence(Qt::Key_Escape));
    QVERIFY(OpenMessageBox() == nullptr);
  }

  // WaitingForInput confirms nothing is running. Stopping while idle must not drop the next line,
  // so both of its prints appear.
  void escWhileIdleLosesNoLine() {
    Type(QStringLiteral("print 1"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("1") && form->Queue().WaitingForInput(), kWaitMs);
    QTest::keyClick(form->commandEdit, Qt::Key_Escape);
    form->stopAction->trigger();
    Type(QStringLiteral("print 5 print 6"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("6"), kWaitMs);
    QVERIFY(OutputHas("5"));
  }

  void escEndsASleepAtOnce() {
    Type(QStringLiteral("sleep 100000 print 1"));
    QTest::qWait(200);
    QTest::keyClick(form->commandEdit, Qt::Key_Escape);
    Type(QStringLiteral("print 2"));
    // Well before the sleep would have ended; the rest of its line is dropped.
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("2"), kWaitMs);
    QVERIFY(!OutputHas("1"));
  }

  // --- The definition editor ---

  void toTakesTheWholeLineIntoTheEditor() {
    const struct {
      QString line;
      QString shown;
    } cases[] = {
        {QStringLiteral("to kame :n"), QStringLiteral("TO kame :n\n")},
        {QStringLiteral("てじゅんは かめ ：ながさ"), QStringLiteral("てじゅんは かめ ：ながさ\n")},
        {QStringLiteral("to"), QStringLiteral("TO ")},
    };
    for (const auto& k : cases) {
      Type(k.line);
      QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
      QPlainTextEdit* text = form->procedureEditor->textEdit;
      QCOMPARE(text->toPlainText(), k.shown);
      QCOMPARE(text->textCursor().position(), k.shown.size());  // at the end of the text
      QRect screen = form->screen()->availableGeometry();
      QVERIFY(
          (form->procedureEditor->frameGeometry().center() - screen.center()).manhattanLength() <=
          2);
      form->procedureEditor->reject();
      QTRY_VERIFY_WITH_TIMEOUT(!form->procedureEditor->isVisible(), kWaitMs);
    }
    Type(QStringLiteral("to kame :n"));
    QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
    // Text is inserted at the caret, which stands after "TO kame :n\n", so the body follows the
    // header.
    form->procedureEditor->textEdit->insertPlainText(QStringLiteral("print :n * 2\nEND"));
    form->procedureEditor->accept();
    Type(QStringLiteral("kame 21"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("42"), kWaitMs);
    // The parameters on the `to` line were not run as statements.
    QVERIFY(OpenMessageBox() == nullptr);
  }

  // --- The picture ---

  static int DarkPixels(const QImage& image) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
      for (int x = 0; x < image.width(); ++x) n += qGray(image.pixel(x, y)) < 128;
    }
    return n;
  }

  int PictureDarkPixels() {
    std::lock_guard<std::mutex> lock(form->Context().picture.mutex);
    return DarkPixels(zamiro::PictureImage(form->Context()));
  }

  // Six steps of 7 by 5 grow the panel by 42 by 30, so the centre moves by half that, from (233,
  // 137) to (254, 152). A single cursor must remain, by count and by place.
  void aResizeOrAnErrorLeavesExactlyOneCursor() {
    const int oneCursor = PictureDarkPixels();
    QVERIFY(oneCursor > 50);
    // A drag: many sizes one after the other.
    for (int step = 1; step <= 6; ++step) {
      form->resize(form->width() + 7, form->height() + 5);
      QTRY_COMPARE_WITH_TIMEOUT(form->picturePanel->size(), QSize(469 + 7 * step, 277 + 5 * step),
                                kWaitMs);
    }
    QCOMPARE(PictureDarkPixels(), oneCursor);
    {
      std::lock_guard<std::mutex> lock(form->Context().picture.mutex);
      const QImage image = zamiro::PictureImage(form->Context());
      QVERIFY(qGray(image.pixel(254, 152 + 8)) < 64);   // at the new centre
      QVERIFY(qGray(image.pixel(233, 137 + 8)) > 192);  // none at the first one
    }
    // Errors between erasing the cursor and drawing it again.
    Type(QStringLiteral("rt :nothing"));
    QTRY_VERIFY_WITH_TIMEOUT(OpenMessageBox() != nullptr, kWaitMs);
    OpenMessageBox()->button(QMessageBox::Ok)->click();
    Type(QStringLiteral("setxy 10 :nothing"));
    QTRY_VERIFY_WITH_TIMEOUT(OpenMessageBox() != nullptr, kWaitMs);
    OpenMessageBox()->button(QMessageBox::Ok)->click();
    Type(QStringLiteral("print 3"));
    QTRY_VERIFY_WITH_TIMEOUT(OutputHas("3"), kWaitMs);
    QCOMPARE(PictureDarkPixels(), oneCursor);
  }

  void savedAndPrintedPictureIsWhatIsSeen() {
    QTemporaryDir dir;
    form->savePicture(dir.filePath("seen.png"));
    QImage saved(dir.filePath("seen.png"));
    // The saved image must have the picture view's size and the same number of dark pixels as the
    // live picture.
    QCOMPARE(saved.size(), QSize(467, 275));  // the panel less its bevel
    QCOMPARE(saved.size(), form->pictureView->size());
    QCOMPARE(DarkPixels(saved), PictureDarkPixels());
  }

  // 画像を保存 writes as program files are written: through a link to the file it points to,
  // and a failure reported with the previous file left as it was.
  void savingThePictureIsSafe() {
    QTemporaryDir dir;
    QString target = dir.filePath("real.png");
    QString link = dir.filePath("link.png");
    QFile old(target);
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("old");
    old.close();
    QVERIFY(QFile::link(target, link));
    form->savePicture(link);
    // The link must remain a link, with the PNG written to the file it points to.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QImage(target, "PNG").size(), form->pictureView->size());
    // real.png is a file, so a path under it cannot be written. Afterwards only real.png and the
    // link may be in the folder.
    QString bad = dir.filePath("real.png/x.png");
    QVERIFY(MessageFrom([&] { form->savePicture(bad); })
                .startsWith(bad + QStringLiteral(" に画像を保存できません")));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System).size(), 2);
  }

  // --- The output pane ---

  void theOutputWidensAndFollowsTheNewestLine() {
    QCOMPARE(form->outputView->width(), 121);
    // A long value stays on one line.
    Type(QStringLiteral("print 123456789012345 + sqrt -1"));
    QTRY_VERIFY_WITH_TIMEOUT(form->outputView->document()->lastBlock().text().endsWith(" i"),
                             kWaitMs);
    QCOMPARE(form->outputView->document()->lastBlock().layout()->lineCount(), 1);
    // The user widens the pane; the picture takes what is left.
    form->splitter->setSizes({250, 340});
    QTRY_COMPARE_WITH_TIMEOUT(form->outputView->width(), 250, kWaitMs);
    QTRY_VERIFY_WITH_TIMEOUT(form->picturePanel->width() < 469, kWaitMs);
    QScrollBar* bar = form->outputView->verticalScrollBar();
    Type(QStringLiteral("repeat 100 [print 1] print 2"));
    QTRY_COMPARE_WITH_TIMEOUT(form->outputView->document()->lastBlock().text(), QStringLiteral("2"),
                              kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), kWaitMs);
    // After a resize the newest line stays in view, and new lines are followed.
    form->resize(form->width(), form->height() - 80);
    QTRY_VERIFY_WITH_TIMEOUT(bar->maximum() > 0 && bar->value() == bar->maximum(), kWaitMs);
    Type(QStringLiteral("print 3"));
    QTRY_COMPARE_WITH_TIMEOUT(form->outputView->document()->lastBlock().text(), QStringLiteral("3"),
                              kWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(bar->value(), bar->maximum(), kWaitMs);
    // Scrolled up to read: new lines do not pull the view away.
    bar->setValue(0);
    Type(QStringLiteral("print 4"));
    QTRY_COMPARE_WITH_TIMEOUT(form->outputView->document()->lastBlock().text(), QStringLiteral("4"),
                              kWaitMs);
    QCOMPARE(bar->value(), 0);
  }

  // --- Files, printing, help ---

  void fileDialogsAddExtensionsAndOpenInTheLastFolder() {
    QTemporaryDir dir;
    // No name typed is the start of a file already there, which the completer would offer.
    const struct {
      std::function<void()> command;
      QString typed;
      QString written;
    } cases[] = {
        {[&] { form->saveProgramFile(); }, "lesson", "lesson.lgo"},
        {[&] { form->saveProgramFile(); }, "kadai.txt", "kadai.txt"},
        {[&] { form->savePicture(); }, "sakuhin", "sakuhin.png"},
        {[&] { form->savePicture(); }, "e.PNG", "e.PNG"},
    };
    for (const auto& k : cases) {
      QString seenFolder;
      QVERIFY(Answer<QFileDialog>(k.command, [&](QFileDialog* d) {
        seenFolder = d->directory().absolutePath();
        if (seenFolder != QDir(dir.path()).absolutePath()) d->setDirectory(dir.path());
        auto* name = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        if (name == nullptr) return d->reject();
        name->clear();
        QTest::keyClicks(name, k.typed);     // as the user types it
        static_cast<QDialog*>(d)->accept();  // as the dialog's own button does
        if (d->isVisible()) d->reject();     // refused: the check below fails
      }));
      QVERIFY2(QFile::exists(dir.filePath(k.written)), qPrintable(k.written));
      // The folder of the last saved file is remembered, and the open dialog starts there.
      QCOMPARE(form->LastFolder(), QDir(dir.path()).absolutePath());
    }
    // The open dialog starts where the last file was saved.
    QString seenFolder;
    QVERIFY(Answer<QFileDialog>([&] { form->openProgramFile(); },
                                [&](QFileDialog* d) {
                                  seenFolder = d->directory().absolutePath();
                                  d->reject();
                                }));
    QCOMPARE(seenFolder, QDir(dir.path()).absolutePath());
  }

  // Two jobs are printed after choosing A3 landscape. After each job the page size is kept but the
  // orientation is back to portrait.
  void printSettingsAreKeptButOrientation() {
    QTemporaryDir dir;
    QPrinter& printer = form->Printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A3));
    printer.setPageOrientation(QPageLayout::Landscape);
    for (int job = 0; job < 2; ++job) {
      QString pdf = dir.filePath(QStringLiteral("job%1.pdf").arg(job));
      printer.setOutputFileName(pdf);
      QVERIFY(Answer<QPrintDialog>([&] { form->printPicture(); },
                                   [](QPrintDialog* d) { d->accept(); }));
      QVERIFY(QFile::exists(pdf));
      QCOMPARE(form->Printer().pageLayout().pageSize().id(), QPageSize::A3);
      QCOMPARE(form->Printer().pageLayout().orientation(), QPageLayout::Portrait);
    }
  }

  // The file dialog's open button may carry an accelerator mark, so both spellings are accepted.
  void standardDialogsSpeakJapanese() {
    QCOMPARE(form->procedureEditor->cancelButton->text(), QStringLiteral("キャンセル"));
    QVERIFY(Answer<QFileDialog>([&] { form->openProgramFile(); },
                                [](QFileDialog* d) {
                                  QStringList texts;
                                  for (QPushButton* b : d->findChildren<QPushButton*>())
                                    texts << b->text();
                                  QVERIFY2(texts.contains(QStringLiteral("開く(&O)")) ||
                                               texts.contains(QStringLiteral("開く")),
                                           qPrintable(texts.join(',')));
                                  d->reject();
                                }));
  }

  void helpAndAboutBox() {
    form->showHelp();
    auto* browser = form->findChild<QTextBrowser*>(QStringLiteral("helpBrowser"));
    QVERIFY(browser != nullptr);
    QVERIFY(browser->toPlainText().contains(QStringLiteral("ZAMIRO（LOGO）の使い方")));
    QVERIFY(Answer<zamiro::AboutBox>([&] { form->showAboutBox(); },
                                     [](zamiro::AboutBox* box) {
                                       // The about box appears at a fixed position, with an icon
                                       // and the version in its title.
                                       QCOMPARE(box->pos(), QPoint(200, 125));
                                       QVERIFY(!box->iconLabel->pixmap().isNull());
                                       QCOMPARE(box->windowTitle(),
                                                QStringLiteral("Zamiro Version " ZAMIRO_VERSION));
                                       box->accept();
                                     }));
  }

  // At both speeds the program is still stepping or walking when close() is called, which must
  // return within 3 seconds. cleanup and init reopen the window for the next speed.
  void closingEndsAStepOrAWalk() {
    for (RunSpeed speed : {RunSpeed::kStep, RunSpeed::kSlow}) {
      form->runControls->SetSpeed(speed);
      Type(QStringLiteral("fd 1000"));
      QTest::qWait(100);
      QElapsedTimer t;
      t.start();
      form->close();
      QVERIFY(t.elapsed() < 3000);
      cleanup();
      init();
    }
  }

};

QTEST_MAIN(MainWindowTest)
#include "main_window_test.moc"
