// The desktop program's side of the interpreter: output lines are collected and handed to the
// window in order at display rate; message boxes and the definition editor run on the main
// thread while the interpreter thread waits for their answer.
#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

#include "app/output_feed.h"
#include "platform/input_queue.h"
#include "platform/host.h"

namespace zamiro {

class GuiHost : public Host {
 public:
  // `ui` lives on the main thread; the calls below post work to it. The output keeps the newest
  // `keptLines` lines.
  GuiHost(QObject* ui, InputQueue& queue, size_t keptLines);

  // Interpreter thread.
  void AppendOutputLine(const std::string& text) override;
  void ShowMessage(const std::string& caption, const std::string& text) override;
  bool ShowErrorInProcedure(const std::string& caption, const std::string& text,
                            const ErrorPlace& place) override;
  EditResult EditProcedure(const EditRequest& request) override;
  void Beep() override;
  void Sleep(int64_t ms) override;
  void ShowPlace(const StatementPlace& place) override;

  // The lines written and not yet shown.
  OutputFeed& Output() { return output_; }
  // Main thread: the place told last, when it is new since the last call.
  bool TakePlace(StatementPlace* place);

  // Main thread: how message boxes and the editor are shown. Each gets a function to call with
  // its answer when the user has closed it.
  std::function<void(const QString& caption, const QString& text, std::function<void()> done)>
      showMessage;
  std::function<void(const EditRequest&, std::function<void(EditResult)> done)> showEditor;
  // An error inside a procedure: answered with true when the user chose to mend it.
  std::function<void(const QString& caption, const QString& text, std::function<void(bool)> done)>
      showErrorWithFix;

  // Ends every wait for the main thread (the window is closing).
  void Shutdown();

 private:
  // Runs `post` on the main thread and waits until `answer` is called or the host shuts down.
  void WaitForMainThread(const std::function<void(std::function<void()>)>& post);

  QObject* ui_;
  InputQueue& queue_;
  OutputFeed output_;
  std::mutex placeMutex_;
  StatementPlace place_;  // under placeMutex_
  bool placeNew_ = false;
  std::mutex waitMutex_;
  std::condition_variable answered_;
  bool shutdown_ = false;
};

}  // namespace zamiro
