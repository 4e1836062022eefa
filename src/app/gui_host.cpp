/*
 * Lets the interpreter thread reach the window. Output lines go into an OutputFeed that the window
 * drains. The place of the current statement is kept behind a mutex until the main thread takes
 * it. Dialogs are posted to `ui_` as queued calls, and the calling thread blocks in
 * WaitForMainThread until the dialog's done-callback sets a shared flag or Shutdown releases every
 * waiter. After an early release the results stay at their defaults (false, an empty EditResult).
 */
#include "app/gui_host.h"

#include <QApplication>
#include <QMetaObject>
#include <memory>

#include "platform/cp932.h"

namespace zamiro {

GuiHost::GuiHost(QObject* ui, InputQueue& queue, size_t keptLines)
    : ui_(ui), queue_(queue), output_(keptLines) {}

void GuiHost::AppendOutputLine(const std::string& text) {
  output_.Append(text);
}

void GuiHost::ShowPlace(const StatementPlace& place) {
  // Only the newest place is kept; one that the main thread has not taken yet is overwritten.
  std::lock_guard<std::mutex> lock(placeMutex_);
  place_ = place;
  placeNew_ = true;
}

bool GuiHost::TakePlace(StatementPlace* place) {
  std::lock_guard<std::mutex> lock(placeMutex_);
  if (!placeNew_) return false;
  *place = std::move(place_);
  placeNew_ = false;
  return true;
}

void GuiHost::WaitForMainThread(const std::function<void(std::function<void()>)>& post) {
  // The flag is shared because the posted answer can still run after a shutdown has already ended
  // this wait and the function has returned.
  auto done = std::make_shared<bool>(false);
  auto answer = [this, done] {
    {
      std::lock_guard<std::mutex> lock(waitMutex_);
      *done = true;
    }
    answered_.notify_all();
  };
  post(answer);
  std::unique_lock<std::mutex> lock(waitMutex_);
  // The predicate is checked under the mutex, so an answer that came before the wait began, or a
  // spurious wakeup, is handled.
  answered_.wait(lock, [&] { return *done || shutdown_; });
}

void GuiHost::ShowMessage(const std::string& caption, const std::string& text) {
  // Plain strings cross to the main thread, which makes its QStrings: Qt's shared strings are
  // counted by a library that the thread checker cannot see into.
  std::string cap = Cp932ToUtf8(caption);
  // The text is converted from CP932 to UTF-8 on this thread, and only std::strings are copied
  // into the queued lambda.
  std::string body = Cp932ToUtf8(text);
  // Capturing by reference is sound here because `post` runs synchronously inside
  // WaitForMainThread.
  WaitForMainThread([&](std::function<void()> answer) {
    QMetaObject::invokeMethod(
        ui_,
        [this, cap, body, answer] {
          showMessage(QString::fromStdString(cap), QString::fromStdString(body), answer);
        },
        Qt::QueuedConnection);
  });
}

bool GuiHost::ShowErrorInProcedure(const std::string& caption, const std::string& text,
                                   const ErrorPlace&) {
  // With no handler for the fix choice, the error is shown as a plain message and the answer is
  // "don't mend".
  if (!showErrorWithFix) {
    ShowMessage(caption, text);
    return false;
  }
  QString cap = QString::fromStdString(Cp932ToUtf8(caption));
  QString body = QString::fromStdString(Cp932ToUtf8(text));
  auto fix = std::make_shared<bool>(false);
  WaitForMainThread([&](std::function<void()> answer) {
    QMetaObject::invokeMethod(
        ui_,
        [this, cap, body, fix, answer] {
          showErrorWithFix(cap, body, [fix, answer](bool chosen) {
            *fix = chosen;
            answer();
          });
        },
        Qt::QueuedConnection);
  });
  // This stays false when a shutdown ended the wait before the box answered.
  return *fix;
}

EditResult GuiHost::EditProcedure(const EditRequest& request) {
  auto result = std::make_shared<EditResult>();
  WaitForMainThread([&](std::function<void()> answer) {
    QMetaObject::invokeMethod(
        ui_,
        [this, request, result, answer] {
          showEditor(request, [result, answer](EditResult r) {
            *result = std::move(r);
            answer();
          });
        },
        Qt::QueuedConnection);
  });
  // This is a default EditResult when a shutdown ended the wait before the editor finished.
  return *result;
}

void GuiHost::Beep() {
  // Nothing waits for the beep; it is queued and this call returns at once.
  QMetaObject::invokeMethod(
      ui_, [] { QApplication::beep(); }, Qt::QueuedConnection);
}

void GuiHost::Sleep(int64_t ms) {
  queue_.SleepFor(ms);
}

void GuiHost::Shutdown() {
  {
    std::lock_guard<std::mutex> lock(waitMutex_);
    // The flag is set under waitMutex_, so a waiter cannot test the predicate and then miss the
    // notify.
    shutdown_ = true;
  }
  answered_.notify_all();
}

}  // namespace zamiro
