#!/usr/bin/env bash
# The real program, natively on Wayland, on a Weston nested in a virtual X
# server: real keys (F2, F5, both) on its maximized window leave it running and
# its document unchanged, so that it closes at once without a save question.
# Exits 77 (skipped) when Xvfb, xdotool, Weston or Qt's Wayland platform is missing
# (tools/deps.sh test installs them), or when Weston cannot start.
# Usage: real_keys.sh QT_PLUGIN_FOLDER BUILD_FOLDER SOURCE_FOLDER
set -u
plugins=$1 build=$2 source=$3

skip() { echo "Wayland key tests skipped: $*"; exit 77; }
fail() { echo "FAILED: $*" >&2; exit 1; }
for tool in Xvfb xdotool weston; do
  command -v "$tool" >/dev/null || skip "$tool is not installed (run tools/deps.sh test)."
done
[ -e "$plugins/platforms/libqwayland-generic.so" ] || skip "qt6-wayland is not installed (run tools/deps.sh test)."

work=$(mktemp -d)
chmod 700 "$work"
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null; done
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

coproc XVFB { exec Xvfb -displayfd 1 -screen 0 1280x1024x24 -nolisten tcp 2>"$work/xvfb.log"; }
pids+=("$XVFB_PID")
read -r -t 20 -u "${XVFB[0]}" display || skip "the X server did not start"
export DISPLAY=":$display" XDG_RUNTIME_DIR=$work
weston --backend=x11-backend.so --socket=wayland-keys --idle-time=0 --width=1200 --height=900 \
       >"$work/weston.log" 2>&1 &
pids+=("$!")
for _ in $(seq 400); do
  [ -S "$work/wayland-keys" ] && xdotool search --name "^Weston Compositor" >/dev/null 2>&1 && break
  sleep 0.05
done
[ -S "$work/wayland-keys" ] || { tail -n 5 "$work/weston.log"; skip "weston did not start"; }

"$build/src/cli/tavelin-sheet" -o "$work/sheet.rtf" "$source/samples/gre-words.txt" || fail "no sheet"

# How often the program has made its window: a frame change makes it anew.
windows() { grep -c 'get_xdg_surface(' "$1"; }
# Waits up to 30 s for `test` to hold.
wait_for() {
  for _ in $(seq 300); do eval "$1" && return 0; sleep 0.1; done
  return 1
}

for keys in "F2" "F5" "F2 F5" "F5 F2 F2"; do
  log=$work/tavelin-${keys// /-}.log
  WAYLAND_DEBUG=1 WAYLAND_DISPLAY=wayland-keys QT_QPA_PLATFORM=wayland \
    "$build/src/app/tavelin" "$work/sheet.rtf" >"$log" 2>&1 &
  pid=$!
  pids+=("$pid")
  wait_for "grep -q 'ack_configure(' '$log'" || fail "[$keys] the window did not show"
  sleep 1  # the window's first frames, before the keys
  # The keyboard goes to Weston's window, and Weston gives it to the program's.
  xdotool search --name "^Weston Compositor" windowfocus --sync mousemove --window %1 600 450 click 1
  for key in $keys; do
    made=$(windows "$log")
    xdotool key "$key"
    if [ "$key" = F2 ]; then
      wait_for "[ \$(windows '$log') -gt $made ] || ! kill -0 $pid 2>/dev/null" || fail "[$keys] $key did not reach the program"
    fi
    sleep 1
    kill -0 "$pid" 2>/dev/null || { grep -v '^\[' "$log" | tail -n 5; fail "[$keys] the program ended after $key"; }
  done
  # The document is unchanged: Alt+X closes the window without a save question.
  xdotool key alt+x
  wait_for "! kill -0 $pid 2>/dev/null" || fail "[$keys] the program did not close (a save question?)"
  wait "$pid"
  status=$?
  [ "$status" -eq 0 ] || fail "[$keys] the program ended with status $status"
  echo "$keys: the program lived and closed with its document unchanged"
done
echo "OK"
