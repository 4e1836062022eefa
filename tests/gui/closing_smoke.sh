#!/bin/sh
# Ends the real program under Xvfb in every way a desktop ends one: the window manager's close
# request while the editor, the about box or a message box is open, the window destroyed by
# another client, and SIGTERM, SIGINT and SIGHUP while it floods output, sleeps or loops. Each
# must end the process within the bound.
# Usage: closing_smoke.sh ZAMIRO VERSION [BOUND_SECONDS]
set -u
zamiro=$1
version=$2
bound=${3:-2}
work=$(mktemp -d)
display=":$((190 + $$ % 100))"
cleanup() {
  [ -n "${app:-}" ] && kill -9 "$app" 2>/dev/null
  [ -n "${xvfb:-}" ] && kill "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
export DISPLAY="$display"
export XDG_CONFIG_HOME="$work/config"  # no remembered settings: a first start
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# What a window manager sends for a click on the close box: WM_DELETE_WINDOW.
close_request() {
  python3 - "$1" <<'PY'
import ctypes, sys
x = ctypes.cdll.LoadLibrary("libX11.so.6")
x.XOpenDisplay.restype = ctypes.c_void_p
x.XOpenDisplay.argtypes = [ctypes.c_char_p]
x.XInternAtom.restype = ctypes.c_ulong
x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
x.XFlush.argtypes = [ctypes.c_void_p]
class ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5)]
class Event(ctypes.Union):
    _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]
d = x.XOpenDisplay(None)
window = int(sys.argv[1])
e = Event()
e.xclient.type = 33  # ClientMessage
e.xclient.window = window
e.xclient.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
e.xclient.format = 32
e.xclient.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
x.XSendEvent(d, window, 0, 0, ctypes.byref(e))
x.XFlush(d)
PY
}

start() {
  "$zamiro" >"$work/app.log" 2>&1 &
  app=$!
  wid=$(timeout 20 xdotool search --sync --name "ZAMIRO Ver $version" | head -n 1)
  [ -n "$wid" ] || { echo "the window did not appear"; cat "$work/app.log"; exit 1; }
  sleep 1.5  # the interpreter waits a second before it reads input
  xdotool windowfocus --sync "$wid"
}

type_line() {
  xdotool type --delay 10 "$1"
  xdotool key Return
}

# Waits for a window named $1 to appear.
shown() {
  timeout 10 xdotool search --sync --name "$1" >/dev/null || {
    echo "$case: no window named $1"
    exit 1
  }
}

# Polls until the program has ended; fails when it outlives the bound.
ends() {
  limit=$((bound * 20))
  for i in $(seq "$limit"); do
    if ! kill -0 "$app" 2>/dev/null; then
      wait "$app" 2>/dev/null
      status=$?
      app=
      # Ended by the program itself, not by the signal's default action or a crash.
      [ "$status" = 0 ] || { echo "$case: exit status $status"; cat "$work/app.log"; exit 1; }
      echo "$case: ended within $((i * 50)) ms"
      return
    fi
    sleep 0.05
  done
  echo "$case: still running after $bound s"
  cat "$work/app.log"
  exit 1
}

case="close request with the editor open"
start
type_line "to sq"
shown "手続きおよび関数の定義"
close_request "$wid"
ends

case="close request with a message box open"
start
type_line "xyz"
shown "エラー 無視します"
close_request "$wid"
ends

case="close request with the about box open"
start
# The last of the menu bar's titles is ヘルプ; its second item is バージョン.
import -window "$wid" -depth 8 "$work/bar.ppm"
menu_x=$(python3 - "$work/bar.ppm" <<'PY'
import sys
data = open(sys.argv[1], 'rb').read()
parts = data.split(maxsplit=4)
w, h = int(parts[1]), int(parts[2])
px = parts[4][-w * h * 3:]
cols = [any(px[(y * w + x) * 3] < 100 for y in range(2, 20)) for x in range(w)]
clusters, start, gap = [], None, 0
for x, on in enumerate(cols + [False] * 12):
    if on:
        if start is None:
            start = x
        gap, end = 0, x
    elif start is not None:
        gap += 1
        if gap > 10:
            clusters.append((start, end))
            start = None
print((clusters[-1][0] + clusters[-1][1]) // 2 if len(clusters) >= 3 else "")
PY
)
[ -n "$menu_x" ] || { echo "$case: the menu bar's titles were not found"; exit 1; }
xdotool mousemove --window "$wid" "$menu_x" 10 click 1
sleep 1
xdotool key Down Down Return
shown "Zamiro Version $version"
close_request "$wid"
ends

case="close request during a flood of output"
start
type_line 'make "i 0 repeat 100000000 [make "i :i + 1 print :i]'
sleep 2
close_request "$wid"
ends

case="window destroyed by another client"
start
xdotool windowclose "$wid" 2>/dev/null
ends

for signal in TERM INT HUP; do
  for line in 'make "i 0 repeat 100000000 [make "i :i + 1 print :i]' 'sleep 1e9' 'while 1 []'; do
    case="SIG$signal during $line"
    start
    type_line "$line"
    sleep 1
    kill -"$signal" "$app"
    ends
  done
done
echo "every way of ending ended the program"
