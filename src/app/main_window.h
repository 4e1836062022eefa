// The main window: the command line at the bottom, the output on the left, the picture on the
// right. It owns the input queue and the interpreter, which runs on its own thread.
#pragma once

#include <QFileDialog>
#include <QFrame>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QSplitter>
#include <QTimer>
#include <atomic>
#include <functional>
#include <memory>

#include "app/gui_host.h"
#include "interp/context.h"
#include "interp/toplevel.h"

class QAction;
class QMenu;
class QMessageBox;
class QPrinter;

namespace zamiro {

class ExitWatch;
class PictureView;
class ProcedureEditor;
class RunControls;
class StatusLine;
class VariablesView;

class MainWindow : public QMainWindow {
  Q_OBJECT
 public:
  struct Options {
    int startupPauseMs = 1000;  // the interpreter's wait before it beeps and reads input
    // The ini file that keeps the user's choices (the speed); empty: none are kept and the
    // program runs at full speed (UserSettingsPath() is the desktop program's).
    QString settingsPath;
  };
  MainWindow();
  explicit MainWindow(Options options, QWidget* parent = nullptr);
  ~MainWindow() override;

  InterpreterContext& Context() { return *ctx_; }
  InputQueue& Queue() { return *queue_; }

  // Menu commands. The file commands take a file name, and printing a printer, when a caller
  // (a test) supplies one instead of the dialog.
  void openProgramFile(const QString& path = QString());
  void saveProgramFile(const QString& path = QString());
  void savePicture(const QString& path = QString());
  void printPicture(QPrinter* printer = nullptr);
  void stopProgram();
  void showHelp();
  void showAboutBox();

  // True when procedures were defined or changed since the last save or open, or the editor
  // holds text that is not defined.
  bool HasUnsavedWork() const;
  // Ends the program at once without asking (a signal, or the window destroyed from outside
  // once asked): every dialog put away, the interpreter stopped and joined.
  void Quit();

  // Prints a picture on one page, scaled by the largest whole factor that fits.
  static void PrintImage(QPrinter& printer, const QImage& picture);
  // The printer and the choices made in the print dialog, kept for the session.
  QPrinter& Printer();
  // The folder the file dialogs open in: the one last used.
  const QString& LastFolder() const { return lastFolder_; }

  // The extension given to program files whose name has none.
  static constexpr char kProgramSuffix[] = "lgo";

  QPlainTextEdit* commandEdit;
  QPlainTextEdit* outputView;
  QSplitter* splitter;  // between the output and the picture
  QFrame* picturePanel;
  PictureView* pictureView;
  ProcedureEditor* procedureEditor;
  QMenu* runMenu;  // 実行: what controls the running program
  QAction* stopAction;
  RunControls* runControls;  // the speeds and steps of the 実行 menu
  StatusLine* statusLine;    // under the picture
  VariablesView* variablesView;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  void startInterpreter(const Options& options);
  void buildMenus();
  void followOutput();
  void enterCommandLine();
  void placeTurtleAtStart();
  void resizePicture();
  void refresh();
  void followSpeed();
  void showMessageBox(const QString& caption, const QString& text, std::function<void()> done);
  void showErrorBox(const QString& caption, const QString& text, std::function<void(bool)> done);
  void showProcedureEditor(const EditRequest& request, std::function<void(EditResult)> done);
  void openExample(const std::vector<std::string>& lines);
  void showFileError(const QString& text);
  // Runs a file dialog in the folder last used; the chosen file's name, or empty.
  QString chooseFile(QFileDialog::AcceptMode mode, const QString& title, const QStringList& filters,
                     const QString& suffix);
  void shutdown();
  // Saves every procedure (and the editor's text when asked) to `path`; false on failure,
  // which is reported.
  bool saveProgram(const QString& path, bool withEditorText);
  // Asks about unsaved work; true when the window may close.
  bool confirmClose();
  // Defines the blocks of a program file's lines; procedures loaded from a file or an example
  // leave nothing unsaved that was saved before.
  void loadProcedures(std::vector<std::string> lines);
  void windowLost();

  std::unique_ptr<InputQueue> queue_;
  std::unique_ptr<GuiHost> host_;
  std::unique_ptr<InterpreterContext> ctx_;
  std::unique_ptr<InterpreterThread> thread_;
  std::unique_ptr<QPrinter> printer_;
  QTimer timer_;
  QPointer<QMessageBox> openMessage_;
  QString lastFolder_;
  bool outputFollows_ = true;  // the output shows its newest line
  bool shown_ = false;
  QSize pictureSize_;
  bool shutDown_ = false;
  bool closing_ = false;                   // the user chose to close, or the program must end
  QMessageBox* question_ = nullptr;        // the question about unsaved work while it is shown
  std::atomic<uint64_t> savedChanges_{0};  // the procedures' change count at the last save
  ExitWatch* exitWatch_ = nullptr;
};

}  // namespace zamiro
