#include "app/main_window.h"

#include <QApplication>
#include <QBuffer>
#include <QCloseEvent>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTreeView>
#include <QVBoxLayout>
#include <QWindow>
#include <cerrno>
#include <cstdlib>

#include "app/about_box.h"
#include "app/app_setup.h"
#include "app/closing.h"
#include "app/code_editor.h"
#include "app/examples_menu.h"
#include "app/exit_watch.h"
#include "app/fonts.h"
#include "app/help_window.h"
#include "app/output_feed.h"
#include "app/picture_link.h"
#include "app/picture_view.h"
#include "app/procedure_editor.h"
#include "app/run_controls.h"
#include "app/status_line.h"
#include "app/variables_view.h"
#include "interp/procs.h"
#include "interp/program_files.h"
#include "interp/watch.h"
#include "platform/cp932.h"
#include "platform/file_replace.h"

namespace zamiro {
namespace {

constexpr int kOutputLineLimit = 200000;  // the output keeps the newest lines
constexpr int kFrameIntervalMs = 16;
constexpr int kOutputBudgetMs = 8;  // of each frame, for new output; the rest serves the user
// The panes at start: the output 121 pixels wide, the picture 469 x 277, the command line 96
// high.
constexpr int kOutputWidth = 121;
constexpr int kPictureWidth = 469;
constexpr int kPictureHeight = 277;
constexpr int kCommandHeight = 96;

QString FromSjis(const std::string& s) {
  return QString::fromStdString(Cp932ToUtf8(s));
}

// Why a file could not be read or written, in the user's words.
QString FileProblem(int code, const std::string& reason) {
  switch (code) {
    case ENOENT:
      return QStringLiteral("ファイルかフォルダが見つかりません");
    case EACCES:
    case EPERM:
      return QStringLiteral("使う権限がありません");
    case EISDIR:
      return QStringLiteral("フォルダです");
    case EROFS:
      return QStringLiteral("書き込めない場所です");
    case ENOSPC:
    case EDQUOT:
      return QStringLiteral("ディスクがいっぱいです");
    case kFileTooLarge:
      return QStringLiteral("大きすぎます（%1 MB まで）").arg(kMaxProgramFileBytes >> 20);
    case kNotAFile:
      return QStringLiteral("ふつうのファイルではありません");
    default:
      return QString::fromStdString(reason);
  }
}
std::string ToSjis(const QString& s) {
  return Utf8ToCp932(s.toStdString());
}

}  // namespace

MainWindow::MainWindow() : MainWindow(Options{}) {}

MainWindow::MainWindow(Options options, QWidget* parent) : QMainWindow(parent) {
  InitResources();
  setWindowTitle(QStringLiteral("ZAMIRO Ver " ZAMIRO_VERSION));
  setFont(GothicFont(12));
  QPalette pal = palette();
  pal.setColor(QPalette::Window, Qt::white);
  setPalette(pal);

  auto* central = new QWidget(this);
  auto* outer = new QVBoxLayout(central);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  outputView = new QPlainTextEdit(central);
  outputView->setObjectName("outputView");
  outputView->setFont(GothicFont(16));
  outputView->setMaximumBlockCount(kOutputLineLimit);
  // A value is never broken over two lines; a long line scrolls sideways.
  outputView->setLineWrapMode(QPlainTextEdit::NoWrap);
  outputView->setPlainText(QStringLiteral("PRINT の結果\n"));
  followOutput();

  picturePanel = new QFrame(central);
  picturePanel->setObjectName("picturePanel");
  picturePanel->setFrameShape(QFrame::Panel);
  picturePanel->setFrameShadow(QFrame::Raised);
  picturePanel->setLineWidth(1);
  picturePanel->setAutoFillBackground(true);
  picturePanel->setPalette(pal);
  picturePanel->setMinimumSize(2, 2);
  picturePanel->installEventFilter(this);

  // The status line under the picture keeps its height at every speed, so the picture never
  // changes size (which would send the turtle home) when the speed changes.
  auto* pictureColumn = new QWidget(central);
  auto* pictureLayout = new QVBoxLayout(pictureColumn);
  pictureLayout->setContentsMargins(0, 0, 0, 0);
  pictureLayout->setSpacing(0);
  statusLine = new StatusLine(pictureColumn);
  statusLine->setObjectName("statusLine");
  pictureLayout->addWidget(picturePanel, 1);
  pictureLayout->addWidget(statusLine);

  // The user may widen the output; the picture takes what is left.
  splitter = new QSplitter(Qt::Horizontal, central);
  splitter->setObjectName("splitter");
  splitter->setChildrenCollapsible(false);
  splitter->addWidget(outputView);
  splitter->addWidget(pictureColumn);
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({kOutputWidth, kPictureWidth});

  commandEdit = new QPlainTextEdit(central);
  commandEdit->setObjectName("commandEdit");
  commandEdit->setFixedHeight(kCommandHeight);
  commandEdit->setFont(MinchoFont(16));
  commandEdit->setLineWrapMode(QPlainTextEdit::WidgetWidth);
  commandEdit->installEventFilter(this);

  outer->addWidget(splitter, 1);
  outer->addWidget(commandEdit);
  setCentralWidget(central);
  startInterpreter(options);
  buildMenus();

  pictureView = new PictureView(*ctx_, picturePanel);
  pictureView->setObjectName("pictureView");
  procedureEditor = new ProcedureEditor(this);
  procedureEditor->setObjectName("procedureEditor");
  variablesView = new VariablesView(this);
  // Its keys are the main window's: Esc, the speeds, 次へ and 続ける work there too.
  variablesView->addActions(runMenu->actions());
  connect(runControls, &RunControls::speedChanged, this, &MainWindow::followSpeed);
  connect(statusLine->stepButton, &QPushButton::clicked, runControls, &RunControls::StepOnce);

  central->setMinimumSize(0, 0);
  resize(kOutputWidth + splitter->handleWidth() + kPictureWidth,
         kPictureHeight + statusLine->height() + kCommandHeight + menuBar()->sizeHint().height());
  if (QScreen* screen = QApplication::primaryScreen()) {
    move(screen->availableGeometry().center() - rect().center());
  }
  commandEdit->setFocus();
  connect(&timer_, &QTimer::timeout, this, &MainWindow::refresh);
  timer_.start(kFrameIntervalMs);
  followSpeed();
  exitWatch_ = new ExitWatch(this);
  connect(exitWatch_, &ExitWatch::closeRequested, this, &QWidget::close);
  connect(exitWatch_, &ExitWatch::windowLost, this, &MainWindow::windowLost);
  connect(exitWatch_, &ExitWatch::terminationRequested, this, &MainWindow::Quit);
}

MainWindow::~MainWindow() {
  shutdown();
}

void MainWindow::startInterpreter(const Options& options) {
  queue_ = std::make_unique<InputQueue>();
  host_ = std::make_unique<GuiHost>(this, *queue_, kOutputLineLimit);
  host_->showMessage = [this](const QString& caption, const QString& text,
                              std::function<void()> done) { showMessageBox(caption, text, done); };
  host_->showErrorWithFix = [this](const QString& caption, const QString& text,
                                   std::function<void(bool)> done) {
    showErrorBox(caption, text, std::move(done));
  };
  host_->showEditor = [this](const EditRequest& request, std::function<void(EditResult)> done) {
    showProcedureEditor(request, std::move(done));
  };
  ctx_ = std::make_unique<InterpreterContext>(*host_, *queue_);
  // The remembered speed is in force before the first statement.
  runControls = new RunControls(ctx_->pacing, options.settingsPath, this);
  InterpreterThread::Options threadOptions;
  threadOptions.startupPauseMs = options.startupPauseMs;
  thread_ = std::make_unique<InterpreterThread>(*ctx_, threadOptions);
}

void MainWindow::buildMenus() {
  QMenu* file = menuBar()->addMenu(QStringLiteral("ファイル"));
  file->setObjectName("fileMenu");
  file->addAction(QStringLiteral("開く"), this, [this] { openProgramFile(); })
      ->setObjectName("openAction");
  file->addAction(QStringLiteral("保存"), this, [this] { saveProgramFile(); })
      ->setObjectName("saveAction");
  file->addAction(QStringLiteral("印刷"), this, [this] { printPicture(); })
      ->setObjectName("printAction");
  file->addAction(QStringLiteral("画像を保存"), this, [this] { savePicture(); })
      ->setObjectName("savePictureAction");

  runMenu = menuBar()->addMenu(QStringLiteral("実行"));
  runMenu->setObjectName("runMenu");
  // Esc stops the program wherever the focus is in the window.
  stopAction = runMenu->addAction(QStringLiteral("停止"), this, [this] { stopProgram(); });
  stopAction->setObjectName("stopAction");
  stopAction->setShortcut(QKeySequence(Qt::Key_Escape));
  stopAction->setShortcutContext(Qt::WindowShortcut);
  runControls->AddTo(runMenu);

  AddExamplesMenu(menuBar(), [this](std::vector<std::string> lines) { openExample(lines); });

  QMenu* help = menuBar()->addMenu(QStringLiteral("ヘルプ"));
  help->setObjectName("helpMenu");
  help->addAction(QStringLiteral("LOGOについて"), this, [this] { showHelp(); })
      ->setObjectName("helpAction");
  help->addAction(QStringLiteral("バージョン"), this, [this] { showAboutBox(); })
      ->setObjectName("aboutAction");
}

void MainWindow::followOutput() {
  // The output follows its newest line unless the user has scrolled up to read: a change of
  // range (new lines, a resize) keeps the view at the bottom while it was there.
  QScrollBar* bar = outputView->verticalScrollBar();
  connect(bar, &QScrollBar::valueChanged, this,
          [this, bar](int value) { outputFollows_ = value >= bar->maximum(); });
  connect(bar, &QScrollBar::rangeChanged, this, [this, bar](int, int max) {
    if (outputFollows_) bar->setValue(max);
  });
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
  if (watched == commandEdit && event->type() == QEvent::KeyPress) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
      enterCommandLine();
      return true;
    }
    if (key->key() == Qt::Key_F1) {
      QTextCursor cursor = commandEdit->textCursor();
      OpenHelp(this, WordAt(cursor.block().text(), cursor.positionInBlock()));
      return true;
    }
  }
  if (watched == picturePanel && event->type() == QEvent::Resize && shown_) resizePicture();
  return QMainWindow::eventFilter(watched, event);
}

void MainWindow::enterCommandLine() {
  // The whole text line under the caret, however the memo wraps it for display; then the memo
  // breaks the line at the caret as usual (Shift and Ctrl make no difference).
  QTextCursor cursor = commandEdit->textCursor();
  queue_->Add(ToSjis(cursor.block().text()));
  cursor.insertBlock();
  commandEdit->setTextCursor(cursor);
  commandEdit->ensureCursorVisible();
}

void MainWindow::stopProgram() {
  // Dropped by the queue when nothing runs, so that it cannot cost the next line; a step or a
  // walk of the turtle that waits ends at once.
  RequestStop(*ctx_);
}

void MainWindow::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (!shown_) {
    shown_ = true;
    resizePicture();
    placeTurtleAtStart();
    followSpeed();  // the 変数 view goes beside the window, now that it has its place
  }
}

void MainWindow::placeTurtleAtStart() {
  QRect inner = picturePanel->contentsRect();
  PictureShow(*ctx_, inner.width(), inner.height());
}

void MainWindow::resizePicture() {
  // Layout passes repeat sizes; the picture changes (and draws a cursor) only on a new one.
  if (picturePanel->size() == pictureSize_) return;
  pictureSize_ = picturePanel->size();
  QRect inner = picturePanel->contentsRect();
  pictureView->setGeometry(inner);
  PictureResize(*ctx_, picturePanel->width(), picturePanel->height());
  pictureView->update();
}

void MainWindow::refresh() {
  FeedPane(host_->Output(), *outputView, kOutputBudgetMs);
  pictureView->RefreshIfChanged();
  StatementPlace place;
  if (host_->TakePlace(&place) && runControls->Speed() != RunSpeed::kFastest) {
    statusLine->ShowPlace(place);
    if (place.stepping) variablesView->ShowVariables(place);
  }
  statusLine->SetStepWaiting(ctx_->pacing.StepWaiting());
}

void MainWindow::followSpeed() {
  const RunSpeed speed = runControls->Speed();
  statusLine->SetSpeed(speed);
  const bool stepping = speed == RunSpeed::kStep;
  if (stepping && isVisible() && !variablesView->isVisible()) {
    // Beside the main window, on its right, and on the screen.
    QPoint at = frameGeometry().topRight() + QPoint(8, 0);
    if (QScreen* screen = this->screen()) {
      const QRect room = screen->availableGeometry();
      at.setX(std::max(room.left(), std::min(at.x(), room.right() - variablesView->width())));
    }
    variablesView->move(at);
    variablesView->show();
  } else if (!stepping) {
    variablesView->hide();
  }
}

void MainWindow::showMessageBox(const QString& caption, const QString& text,
                                std::function<void()> done) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
  box->setObjectName("messageBox");
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this, [done] { done(); });
  openMessage_ = box;
  box->show();
}

void MainWindow::showErrorBox(const QString& caption, const QString& text,
                              std::function<void(bool)> done) {
  auto* box = new QMessageBox(QMessageBox::NoIcon, caption, text, QMessageBox::Ok, this);
  box->setObjectName("messageBox");
  // 直す to the left of OK; OK stays the default, so Enter keeps today's answer.
  QPushButton* fix = box->addButton(QStringLiteral("直す"), QMessageBox::ResetRole);
  fix->setObjectName("fixButton");
  box->setDefaultButton(QMessageBox::Ok);
  box->setWindowModality(Qt::NonModal);
  box->setAttribute(Qt::WA_DeleteOnClose);
  connect(box, &QMessageBox::finished, this,
          [box, fix, done] { done(box->clickedButton() == fix); });
  openMessage_ = box;
  box->show();
}

void MainWindow::openExample(const std::vector<std::string>& lines) {
  if (lines.empty()) {
    showFileError(QStringLiteral("この例は読めません"));
    return;
  }
  // The first line runs the example; it waits in the command line for Enter.
  QTextCursor cursor = commandEdit->textCursor();
  cursor.movePosition(QTextCursor::End);
  if (!cursor.block().text().isEmpty()) cursor.insertBlock();
  cursor.insertText(FromSjis(lines.front()));
  commandEdit->setTextCursor(cursor);
  commandEdit->ensureCursorVisible();
  commandEdit->setFocus();
  loadProcedures(lines);
}

void MainWindow::showProcedureEditor(const EditRequest& request,
                                     std::function<void(EditResult)> done) {
  // A new procedure starts from the whole `to` line, parameters included, and the rest of the
  // line is not run; the caret waits on a new line for the body (after the keyword when no
  // name was given).
  bool fromLine = !request.retry && !request.wholeLineHeader.empty();
  procedureEditor->SetLines(fromLine ? std::vector<std::string>{request.wholeLineHeader}
                                     : request.lines);
  if (fromLine) {
    QString header = FromSjis(request.wholeLineHeader).trimmed();
    if (header.split(QRegularExpression(QStringLiteral("\\s+"))).size() > 1) {
      procedureEditor->textEdit->appendPlainText(QString());
      procedureEditor->textEdit->moveCursor(QTextCursor::End);
    }
  }
  procedureEditor->TakeTextAsShown(request.retry);
  if (request.caretLine > 0) {
    procedureEditor->textEdit->PlaceCaret(request.caretLine, request.caretColumn);
  }
  procedureEditor->setWindowModality(Qt::ApplicationModal);
  procedureEditor->CentreOnScreen();
  procedureEditor->textEdit->setFocus();
  auto connection = std::make_shared<QMetaObject::Connection>();
  *connection =
      connect(procedureEditor, &QDialog::finished, this, [this, done, connection](int result) {
        disconnect(*connection);
        EditResult r;
        r.accepted = result == QDialog::Accepted;
        r.dropRestOfLine = true;
        if (r.accepted) r.lines = procedureEditor->Lines();
        done(std::move(r));
      });
  procedureEditor->open();
  procedureEditor->CentreOnScreen();  // again, now that its frame is known
}

void MainWindow::showFileError(const QString& text) {
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("エラー"), text, QMessageBox::Ok, this);
  box.exec();
}

QString MainWindow::chooseFile(QFileDialog::AcceptMode mode, const QString& title,
                               const QStringList& filters, const QString& suffix) {
  QFileDialog dialog(this, title, lastFolder_);
  dialog.setObjectName("fileDialog");
  // Qt's own dialog, in Japanese like the rest of the window, on every desktop.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setAcceptMode(mode);
  dialog.setFileMode(mode == QFileDialog::AcceptOpen ? QFileDialog::ExistingFile
                                                     : QFileDialog::AnyFile);
  dialog.setNameFilters(filters);
  // Added to a name typed without an extension; a name with one is kept as typed.
  dialog.setDefaultSuffix(suffix);
  dialog.setViewMode(QFileDialog::Detail);
  dialog.resize(760, 480);
  if (auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    // Room for Japanese names, and for the columns' titles.
    tree->header()->setMinimumSectionSize(100);
    tree->header()->resizeSection(0, 320);
  }
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return QString();
  QString path = dialog.selectedFiles().first();
  lastFolder_ = QFileInfo(path).absolutePath();
  return path;
}

namespace {

QStringList ProgramFilters() {
  return {QStringLiteral("Logo プログラム (*.%1 *.txt)").arg(MainWindow::kProgramSuffix),
          QStringLiteral("すべてのファイル (*)")};
}

}  // namespace

void MainWindow::openProgramFile(const QString& given) {
  QString path = given.isEmpty() ? chooseFile(QFileDialog::AcceptOpen, QStringLiteral("開く"),
                                              ProgramFilters(), kProgramSuffix)
                                 : given;
  if (path.isEmpty()) return;
  std::vector<std::string> lines;
  std::string reason;
  int code = 0;
  if (!ReadProgramFile(path.toStdString(), &lines, &reason, &code)) {
    showFileError(QStringLiteral("%1 を読めません（%2）").arg(path, FileProblem(code, reason)));
    return;
  }
  loadProcedures(std::move(lines));
}

void MainWindow::loadProcedures(std::vector<std::string> lines) {
  // The interpreter defines them between statements, never while it reads a procedure. What
  // was saved stays saved: the procedures now come from files.
  queue_->Post([lines = std::move(lines), saved = &savedChanges_](InterpreterContext& c) {
    const bool wasSaved = c.procChanges == *saved;
    LoadDefinitions(c, lines);
    if (wasSaved) *saved = c.procChanges.load();
  });
}

void MainWindow::saveProgramFile(const QString& given) {
  QString path = given.isEmpty() ? chooseFile(QFileDialog::AcceptSave, QStringLiteral("保存"),
                                              ProgramFilters(), kProgramSuffix)
                                 : given;
  if (!path.isEmpty()) saveProgram(path, false);
}

bool MainWindow::saveProgram(const QString& path, bool withEditorText) {
  // Counted before the procedures are read: a definition meanwhile leaves unsaved work.
  const uint64_t changes = ctx_->procChanges;
  std::vector<std::string> lines = withEditorText
                                       ? ProgramLinesWith(*ctx_, procedureEditor->Lines())
                                       : ProgramLines(*ctx_);
  std::string reason;
  int code = 0;
  if (!WriteProgramFile(path.toStdString(), lines, &reason, &code)) {
    // The previous file, if any, is left as it was.
    showFileError(QStringLiteral("%1 に保存できません（%2）").arg(path, FileProblem(code, reason)));
    return false;
  }
  savedChanges_ = changes;
  return true;
}

void MainWindow::savePicture(const QString& given) {
  QString path = given.isEmpty()
                     ? chooseFile(QFileDialog::AcceptSave, QStringLiteral("画像を保存"),
                                  {QStringLiteral("PNG 画像 (*.png)")}, QStringLiteral("png"))
                     : given;
  if (path.isEmpty()) return;
  QByteArray png;
  QBuffer buffer(&png);
  buffer.open(QIODevice::WriteOnly);
  std::string reason = "PNG";
  int code = 0;
  // Written like a program file: a failure leaves the previous picture as it was.
  if (!pictureView->VisiblePicture().save(&buffer, "PNG") ||
      !ReplaceFileContents(path.toStdString(),
                           std::string_view(png.constData(), static_cast<size_t>(png.size())),
                           &reason, &code)) {
    showFileError(
        QStringLiteral("%1 に画像を保存できません（%2）").arg(path, FileProblem(code, reason)));
  }
}

void MainWindow::PrintImage(QPrinter& printer, const QImage& picture) {
  int w = picture.width();
  int h = picture.height();
  if (w <= 0 || h <= 0) return;  // nothing to print
  QRect page = printer.pageLayout().paintRectPixels(printer.resolution());
  int scale = std::min(page.width() / w, page.height() / h);
  QPainter painter(&printer);
  // Pixels become blocks of one colour: no smoothing, and no lossy compression on the way.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
  painter.setRenderHint(QPainter::LosslessImageRendering, true);
  if (scale > 0) painter.drawImage(QRect(0, 0, scale * w, scale * h), picture);
}

QPrinter& MainWindow::Printer() {
  if (!printer_) printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
  return *printer_;
}

void MainWindow::printPicture(QPrinter* given) {
  QPrinter& printer = given != nullptr ? *given : Printer();
  // Every print starts in portrait; the other choices stay as last made.
  printer.setPageOrientation(QPageLayout::Portrait);
  if (given == nullptr) {
    QPrintDialog dialog(&printer, this);
    dialog.setObjectName("printDialog");
    if (dialog.exec() != QDialog::Accepted) return;
  }
  PrintImage(printer, pictureView->VisiblePicture());
}

void MainWindow::showHelp() { OpenHelp(this); }

void MainWindow::showAboutBox() {
  AboutBox about(this);
  about.exec();
}

bool MainWindow::HasUnsavedWork() const {
  return ctx_->procChanges != savedChanges_ || procedureEditor->HoldsUnsavedText();
}

bool MainWindow::confirmClose() {
  if (closing_ || !HasUnsavedWork()) return true;
  if (question_ != nullptr) {  // asked already: the question comes to the front
    question_->raise();
    question_->activateWindow();
    return false;
  }
  const SaveAnswer answer = AskToSave(isVisible() ? this : nullptr, &question_);
  if (closing_) return true;  // ended meanwhile
  if (answer == SaveAnswer::kDontSave) return true;
  if (answer == SaveAnswer::kCancel) return false;
  const QString path = chooseFile(QFileDialog::AcceptSave, QStringLiteral("保存"),
                                  ProgramFilters(), kProgramSuffix);
  if (closing_) return true;
  return !path.isEmpty() && saveProgram(path, procedureEditor->HoldsUnsavedText());
}

void MainWindow::closeEvent(QCloseEvent* event) {
  if (!confirmClose()) {
    event->ignore();
    return;
  }
  closing_ = true;
  shutdown();
  QMainWindow::closeEvent(event);
}

void MainWindow::windowLost() {
  // Nothing of the window is left to close; unsaved work is still asked about.
  if (closing_) return;
  if (confirmClose()) {
    Quit();
    return;
  }
  // Kept: the window comes back with everything in it.
  windowHandle()->destroy();
  show();
}

void MainWindow::Quit() {
  closing_ = true;
  shutdown();
  hide();
  QCoreApplication::exit(0);
}

void MainWindow::shutdown() {
  if (shutDown_) return;
  shutDown_ = true;
  timer_.stop();
  variablesView->hide();
  ctx_->stopRequested = true;
  thread_->Terminate();
  host_->Shutdown();
  DismissOtherWindows(this);
  // Every wait of the interpreter ends on Terminate, and every loop pass and statement checks
  // the stop request, so the thread ends promptly (a drawing step under way finishes first).
  thread_->Join();
}

}  // namespace zamiro
