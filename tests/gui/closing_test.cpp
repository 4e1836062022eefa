// Drives the real main window on the offscreen platform: closing with unsaved work and in
// every state, floods of output and long figures.
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTimer>
#include <cstring>
#include <fstream>
#include <functional>
#include <string>

#include "app/main_window.h"
#include "app/procedure_editor.h"

using zamiro::MainWindow;

namespace {

constexpr int kWaitMs = 20000;
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
constexpr int kSlowdown = 4;  // the sanitizer builds run several times slower
#else
constexpr int kSlowdown = 1;
#endif
constexpr qint64 kCloseBoundMs = 1000 * kSlowdown;  // a close ends everything within a second

QWidget* Visible(const char* name) {
  for (QWidget* w : QApplication::topLevelWidgets()) {
    if (w->objectName() == name && w->isVisible()) return w;
  }
  return nullptr;
}

// A figure of the process's own memory from /proc/self/status, in kB.
long StatusKb(const char* field) {
  std::ifstream in("/proc/self/status");
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind(field, 0) == 0) return std::stol(line.substr(std::strlen(field) + 1));
  }
  return -1;
}

// Answers the question on closing with `button` and the save dialog with `path`, every few
// milliseconds while it lives; counts the questions.
class Answerer {
 public:
  Answerer(const QString& button, const QString& path) {
    QObject::connect(&timer_, &QTimer::timeout, [this, button, path] {
      if (QWidget* q = Visible("SaveQuestion")) {
        ++asked;
        if (auto* b = q->findChild<QPushButton*>(button)) b->click();
      }
      for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* d = qobject_cast<QFileDialog*>(w); d != nullptr && d->isVisible()) {
          d->selectFile(path);
          static_cast<QDialog*>(d)->accept();  // QFileDialog hides it
        }
      }
    });
    timer_.start(10);
  }
  int asked = 0;

 private:
  QTimer timer_;
};

}  // namespace

class ClosingTest : public QObject {
  Q_OBJECT

 private:
  std::unique_ptr<MainWindow> form;

  void Type(const QString& line) {
    QTextCursor end = form->commandEdit->textCursor();
    end.movePosition(QTextCursor::End);
    form->commandEdit->setTextCursor(end);
    form->commandEdit->insertPlainText(line);
    QTest::keyClick(form->commandEdit, Qt::Key_Return);
  }

  QString LastOutput() { return form->outputView->document()->lastBlock().text(); }

  // Defines `name` through the editor as a user would.
  void Define(const QString& name) {
    Type("to " + name);
    QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
    form->procedureEditor->textEdit->setPlainText("TO " + name + "\nprint 5\nEND");
    form->procedureEditor->accept();
    QTRY_VERIFY_WITH_TIMEOUT(form->HasUnsavedWork(), kWaitMs);
  }

  // Closes the window; returns how long it took.
  qint64 CloseTimed() {
    QElapsedTimer took;
    took.start();
    form->close();
    return took.elapsed();
  }

 private slots:
  void init() {
    MainWindow::Options options;
    options.startupPauseMs = 0;
    form = std::make_unique<MainWindow>(options);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
  }

  void cleanup() {
    Answerer answer("DontSave", QString());
    form->close();
    form.reset();
  }

  void closingAsksAboutUnsavedWork_data() {
    QTest::addColumn<QString>("work");    // none, saved, defined, editor
    QTest::addColumn<QString>("answer");  // the button pressed
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closes");
    QTest::addColumn<QString>("saved");  // what the file holds afterwards; "-" for no file
    QTest::newRow("nothing defined") << "none"
                                     << "Save" << false << true << "-";
    QTest::newRow("all saved") << "saved"
                               << "Save" << false << true << "-";
    QTest::newRow("save") << "defined"
                          << "Save" << true << true << "TO sq";
    QTest::newRow("do not save") << "defined"
                                 << "DontSave" << true << true << "-";
    QTest::newRow("cancel") << "defined"
                            << "Cancel" << true << false << "-";
    QTest::newRow("editor text") << "editor"
                                 << "Save" << true << true << "TO TRI";
  }

  void closingAsksAboutUnsavedWork() {
    QFETCH(QString, work);
    QFETCH(QString, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closes);
    QFETCH(QString, saved);
    QTemporaryDir dir;
    const QString path = dir.filePath("work.txt");
    if (work == "saved" || work == "defined") Define("sq");
    if (work == "saved") {
      form->saveProgramFile(path);
      QVERIFY(!form->HasUnsavedWork());
      QVERIFY(QFile::remove(path));
    }
    if (work == "editor") {
      Define("sq");
      form->saveProgramFile(dir.filePath("before.txt"));
      Type("to tri");
      QTRY_VERIFY_WITH_TIMEOUT(form->procedureEditor->isVisible(), kWaitMs);
      QVERIFY(!form->HasUnsavedWork());  // opened, not changed
      form->procedureEditor->textEdit->setPlainText("TO TRI\nfd 10\nEND");
      QVERIFY(form->HasUnsavedWork());
    }
    Answerer answerer(answer, path);
    form->close();
    QCOMPARE(answerer.asked > 0, asked);
    QCOMPARE(!form->isVisible(), closes);
    QFile file(path);
    if (saved == "-") {
      QVERIFY(!file.exists());
    } else {
      QVERIFY(file.open(QIODevice::ReadOnly));
      const QByteArray text = file.readAll();
      QVERIFY(text.contains(saved.toUtf8() + "\r\n"));
      // The editor's procedure joins those defined, in name order.
      if (work == "editor") QVERIFY(text.indexOf("TO sq") < text.indexOf("TO TRI"));
    }
    if (!closes) {  // the interpreter goes on as before
      Type("print 6");
      QTRY_COMPARE_WITH_TIMEOUT(LastOutput(), QStringLiteral("6"), kWaitMs);
    }
  }

  void closingEndsModalDialogsAndLongFigures_data() {
    QTest::addColumn<QString>("state");
    QTest::newRow("about box") << "about";
    QTest::newRow("open dialog") << "open";
    QTest::newRow("print dialog") << "print";
    QTest::newRow("long figure") << "figure";
  }

  void closingEndsModalDialogsAndLongFigures() {
    QFETCH(QString, state);
    qint64 took = -1;
    if (state == "figure") {
      Type(QStringLiteral("make \"p {999999} 0 setpw 255 fd 1 print 1 polyline 1000000 &p"));
      QTRY_COMPARE_WITH_TIMEOUT(LastOutput(), QStringLiteral("1"), kWaitMs);
      QTest::qWait(200);
      took = CloseTimed();
    } else {
      QTimer::singleShot(300, form.get(), [&] { took = CloseTimed(); });
      // Each runs its dialog's own loop and returns once the close put it away.
      if (state == "about") form->showAboutBox();
      if (state == "open") form->openProgramFile();
      if (state == "print") form->printPicture();
    }
    QVERIFY(took >= 0);
    QVERIFY2(took < kCloseBoundMs, qPrintable(QString::number(took)));
    QVERIFY(!form->isVisible());
    QVERIFY(QApplication::activeModalWidget() == nullptr);
  }

  void escStopsAMillionPointFigureOfAWidePen_data() {
    QTest::addColumn<QString>("figure");
    QTest::newRow("polyline") << "polyline";
    QTest::newRow("polygon") << "polygon";
  }

  void escStopsAMillionPointFigureOfAWidePen() {
    QFETCH(QString, figure);
    // A million points around the picture, each segment crossing much of it 255 wide: the
    // whole figure takes far longer than the bound.
    Type(QStringLiteral(
        "make \"i 0 repeat 1000000 [make \"p {:i} complex (random 469) - 234 (random 277) - 138 "
        "make \"i :i + 1]"));
    Type(QStringLiteral("setpw 255 fd 1 print 1 %1 1000000 &p print 2").arg(figure));
    QTRY_COMPARE_WITH_TIMEOUT(LastOutput(), QStringLiteral("1"), 120000);
    QTest::qWait(300);
    QTest::keyClick(form->commandEdit, Qt::Key_Escape);
    QElapsedTimer took;
    took.start();
    Type(QStringLiteral("print 3"));
    QTRY_COMPARE_WITH_TIMEOUT(LastOutput(), QStringLiteral("3"), kWaitMs);
    QVERIFY2(took.elapsed() < kCloseBoundMs, qPrintable(QString::number(took.elapsed())));
    QVERIFY(!form->outputView->toPlainText().split('\n').contains("2"));  // the rest was dropped
    QVERIFY(Visible("messageBox") == nullptr);                            // without a message
  }

  void aFloodOfOutputKeepsTheWindowServedAndItsMemoryBounded() {
    // The peak from here on: the kernel resets it on writing 5 to clear_refs.
    { std::ofstream("/proc/self/clear_refs") << "5"; }
    const long idleKb = StatusKb("VmRSS:");
    QVERIFY(idleKb > 0);
    qint64 longestGapMs = 0;
    QElapsedTimer sinceTick;
    sinceTick.start();
    QTimer ticks;
    connect(&ticks, &QTimer::timeout,
            [&] { longestGapMs = std::max(longestGapMs, sinceTick.restart()); });
    ticks.start(10);
    Type(QStringLiteral("make \"i 0 repeat 100000000 [make \"i :i + 1 print :i]"));
    QTest::qWait(3000);
    QVERIFY(LastOutput().toLongLong() > 1000);  // it floods
    // Typing goes on: the text reaches the command line at once.
    QTest::keyClicks(form->commandEdit, "print -7");
    QVERIFY(form->commandEdit->toPlainText().endsWith("print -7"));
    QTest::qWait(1000);
    QTest::keyClick(form->commandEdit, Qt::Key_Escape);
    QTest::keyClick(form->commandEdit, Qt::Key_Return);
    QTRY_COMPARE_WITH_TIMEOUT(LastOutput(), QStringLiteral("-7"), 3 * kWaitMs);
    ticks.stop();
    // Served all along: no pause near the length of the flood (frames are 16 ms).
    QVERIFY2(longestGapMs < 500 * kSlowdown, qPrintable(QString::number(longestGapMs)));
    // The newest lines, in order and without gaps.
    QTextBlock b = form->outputView->document()->lastBlock().previous();
    const long long newest = b.text().toLongLong();
    for (long long n = newest; n > newest - 1000; --n, b = b.previous()) {
      QCOMPARE(b.text().toLongLong(), n);
    }
    QVERIFY(form->outputView->document()->blockCount() <= 200000);
// A sanitizer's own bookkeeping (shadow memory, quarantine) is no measure of the program's.
#if !defined(__SANITIZE_ADDRESS__) && !defined(__SANITIZE_THREAD__)
    const long peakKb = StatusKb("VmHWM:");
    qInfo("idle %ld kB, peak %ld kB", idleKb, peakKb);
    QVERIFY2(peakKb - idleKb < 200 * 1024,
             qPrintable(QStringLiteral("idle %1 kB, peak %2 kB").arg(idleKb).arg(peakKb)));
#endif
  }
};

QTEST_MAIN(ClosingTest)
#include "closing_test.moc"
