/*
 * Turns two ways of being told to quit into Qt signals on the main thread. Under X11, a native
 * event filter catches the window manager's WM_DELETE_WINDOW message for the watched window and
 * emits closeRequested through the queue; a DestroyNotify for that window emits windowLost if the
 * window still has the same id. SIGTERM, SIGINT and SIGHUP write a byte into a socket pair whose
 * read end a QSocketNotifier watches, and that notifier emits terminationRequested. The destructor
 * restores the default handlers and closes the pair.
 */
#include "app/exit_watch.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QWidget>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace zamiro {
namespace {

// The pipe from the signal handler to the main thread: one per process, as signals are.
int signalPipe[2] = {-1, -1};
constexpr std::array<int, 3> kEndingSignals = {SIGTERM, SIGINT, SIGHUP};

void OnEndingSignal(int number) {
  // The handler only calls write. errno is restored so that the interrupted code sees its own
  // value.
  const int saved = errno;
  // The reader discards the bytes: any byte only wakes the notifier.
  const char byte = static_cast<char>(number);
  if (write(signalPipe[1], &byte, 1) < 0) {
    // The pipe is full: a byte is already waiting, which does the same.
  }
  errno = saved;
}

xcb_connection_t* XConnection() {
  // Null when the application is not running on X11, for example under Wayland.
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  return x11 != nullptr ? x11->connection() : nullptr;
}

uint32_t Atom(xcb_connection_t* connection, const char* name) {
  xcb_intern_atom_cookie_t cookie =
      xcb_intern_atom(connection, 0, static_cast<uint16_t>(strlen(name)), name);
  xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(connection, cookie, nullptr);
  // 0 means the atom is unknown. A zero WM_DELETE_WINDOW leaves the filter uninstalled.
  if (reply == nullptr) return 0;
  const uint32_t atom = reply->atom;
  // xcb replies are allocated for the caller, who must free them.
  std::free(reply);
  return atom;
}

}  // namespace

ExitWatch::ExitWatch(QWidget* window) : QObject(window), window_(window) {
  InternAtoms();
  if (wmDeleteWindow_ != 0) QCoreApplication::instance()->installNativeEventFilter(this);
  WatchSignals();
}

ExitWatch::~ExitWatch() {
  if (QCoreApplication::instance() != nullptr) {
    QCoreApplication::instance()->removeNativeEventFilter(this);
  }
  // Only the watch that created the pair in WatchSignals undoes it.
  if (notifier_ != nullptr) {
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    for (int number : kEndingSignals) sigaction(number, &action, nullptr);
    close(signalPipe[0]);
    close(signalPipe[1]);
    // Resetting to -1 lets a later ExitWatch set the pair up again.
    signalPipe[0] = signalPipe[1] = -1;
  }
}

void ExitWatch::InternAtoms() {
  xcb_connection_t* connection = XConnection();
  if (connection == nullptr) return;  // not under X: the toolkit's own close handling
  wmProtocols_ = Atom(connection, "WM_PROTOCOLS");
  wmDeleteWindow_ = Atom(connection, "WM_DELETE_WINDOW");
}

void ExitWatch::WatchSignals() {
  if (signalPipe[0] >= 0) return;  // another window watches them already
  // Non-blocking, so the handler's write never waits and the drain loop ends; close-on-exec keeps
  // the pair out of child processes. If socketpair fails, no handlers are installed.
  if (socketpair(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0, signalPipe) != 0) return;
  notifier_ = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    // Drains every waiting byte, so several signals arriving together give one
    // terminationRequested.
    while (read(signalPipe[0], bytes, sizeof bytes) > 0) {
    }
    emit terminationRequested();
  });
  struct sigaction action = {};
  action.sa_handler = &OnEndingSignal;
  sigemptyset(&action.sa_mask);
  // Restarts system calls that the signal interrupted, instead of letting them fail with EINTR.
  action.sa_flags = SA_RESTART;
  for (int number : kEndingSignals) sigaction(number, &action, nullptr);
}

bool ExitWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  const xcb_window_t window = static_cast<xcb_window_t>(window_->internalWinId());
  // The window has no native window yet.
  if (window == 0) return false;
  // The top bit marks events sent by another client, as the window manager's close message is, so
  // it is masked off before the type is compared.
  switch (event->response_type & 0x7F) {
    case XCB_CLIENT_MESSAGE: {
      const auto* m = static_cast<const xcb_client_message_event_t*>(message);
      if (m->window == window && m->format == 32 && m->type == wmProtocols_ &&
          m->data.data32[0] == wmDeleteWindow_) {
        // Queued, so the slot runs after native event dispatch has returned rather than inside it.
        QMetaObject::invokeMethod(this, &ExitWatch::closeRequested, Qt::QueuedConnection);
        return true;  // handled here, also while a modal dialog blocks the window
      }
      return false;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* d = static_cast<const xcb_destroy_notify_event_t*>(message);
      // The toolkit destroys the window itself only when it forgets it; then the id differs.
      if (d->window == window) {
        QMetaObject::invokeMethod(
            this,
            [this, window] {
              // The id is checked again when the queued call runs, in case the toolkit recreated
              // the window in the meantime.
              if (static_cast<xcb_window_t>(window_->internalWinId()) == window) emit windowLost();
            },
            Qt::QueuedConnection);
      }
      return false;
    }
    default:
      return false;
  }
}

}  // namespace zamiro
