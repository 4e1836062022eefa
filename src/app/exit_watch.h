// What ends the program from outside the window's own widgets: the window manager's close
// request (also while a modal dialog blocks the window, when the toolkit would drop it), the
// window destroyed by another client, and the signals SIGTERM, SIGINT and SIGHUP.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QObject>
#include <memory>

class QSocketNotifier;
class QWidget;

namespace zamiro {

class ExitWatch : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  // Watches `window` (its native window under X) and the signals; the signals reach the
  // program through a pipe, so the signal handler does nothing but write one byte.
  explicit ExitWatch(QWidget* window);
  ~ExitWatch() override;

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  // Queued to the window's thread: never delivered inside the toolkit's event dispatch.
  void closeRequested();
  void windowLost();
  void terminationRequested();

 private:
  void WatchSignals();
  void InternAtoms();

  QWidget* window_;
  uint32_t wmProtocols_ = 0;
  uint32_t wmDeleteWindow_ = 0;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace zamiro
