#!/usr/bin/env bash
# Runs a program natively on Wayland, on a headless Weston of its own (no
# screen, no input). Exits 77 (skipped) when Weston or Qt's Wayland platform is
# not installed (tools/deps.sh test installs them), or when Weston cannot start.
# Usage: with_weston.sh QT_PLUGIN_FOLDER PROGRAM [ARGUMENTS...]
set -u
plugins=$1
shift

command -v weston >/dev/null || { echo "Wayland tests skipped: weston is not installed (run tools/deps.sh test)."; exit 77; }
[ -e "$plugins/platforms/libqwayland-generic.so" ] ||
  { echo "Wayland tests skipped: qt6-wayland is not installed (run tools/deps.sh test)."; exit 77; }

work=$(mktemp -d)
chmod 700 "$work"
weston_pid=""
cleanup() {
  [ -n "$weston_pid" ] && kill "$weston_pid" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

# A runtime folder of its own: the socket never meets another session's.
export XDG_RUNTIME_DIR=$work
unset DISPLAY
weston --backend=headless-backend.so --socket=wayland-test --idle-time=0 \
       --width=1280 --height=1024 >"$work/weston.log" 2>&1 &
weston_pid=$!
for _ in $(seq 400); do
  [ -S "$work/wayland-test" ] && grep -q "launching '.*weston-desktop-shell'" "$work/weston.log" && break
  kill -0 "$weston_pid" 2>/dev/null || break
  sleep 0.05
done
if [ ! -S "$work/wayland-test" ] || ! kill -0 "$weston_pid" 2>/dev/null; then
  echo "Wayland tests skipped: weston did not start:"
  tail -n 5 "$work/weston.log"
  exit 77
fi

WAYLAND_DISPLAY=wayland-test QT_QPA_PLATFORM=wayland "$@"
