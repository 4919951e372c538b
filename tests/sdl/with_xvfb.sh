#!/usr/bin/env bash
# Runs a command with DISPLAY set to a private X server (Xvfb).
#   with_xvfb.sh COMMAND [ARGUMENT...]
# Exit status 77 (skipped) when Xvfb is missing or does not start.
set -u
command -v Xvfb >/dev/null 2>&1 || { echo "SKIP: Xvfb is not installed"; exit 77; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
  # The server is waited for, so its socket is gone before another starts.
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$work/display" ] && break
  sleep 0.1
done
[ -s "$work/display" ] || { echo "SKIP: Xvfb does not start"; exit 77; }
DISPLAY=":$(head -n 1 "$work/display")" "$@"
