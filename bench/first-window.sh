#!/usr/bin/env bash
# Times scripts/run-demo on a fresh clone, from the command to the first
# frame in the window (the program's own VANTOR_TIMING report), in a
# private Xvfb server with SDL's file audio driver.  Prints each run's
# seconds with the load average before it, then the spread and the ratio
# of the slowest run to the 30 s goal.
#
#   bench/first-window.sh [RUNS [REPOSITORY]]
#
# RUNS defaults to 1; REPOSITORY to the one this script is in (its
# committed HEAD is cloned).  The machine's packages must be installed
# already: the figure is the build's, not the package manager's.
set -euo pipefail

runs=${1:-1}
repository=${2:-$(cd "$(dirname "$0")/.." && pwd)}
if ! [[ $runs =~ ^[1-9][0-9]*$ ]]; then
  echo "bench/first-window.sh: RUNS: expected a whole number from 1, found '$runs'" >&2
  exit 2
fi
for program in Xvfb git; do
  if ! command -v "$program" >/dev/null; then
    echo "bench/first-window.sh: $program is not installed" >&2
    exit 1
  fi
done

work=$(mktemp -d)
xvfb=
program=
finish() {
  [ -n "$program" ] && kill "$program" 2>/dev/null
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null
  wait 2>/dev/null
  rm -rf "$work"
}
trap finish EXIT

display=99
while [ -e "/tmp/.X$display-lock" ] || [ -e "/tmp/.X11-unix/X$display" ]; do
  display=$((display + 1))
done
Xvfb ":$display" -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
for _ in $(seq 50); do
  [ -e "/tmp/.X11-unix/X$display" ] && break
  sleep 0.1
done

times=()
for run in $(seq "$runs"); do
  clone="$work/clone-$run"
  git clone -q "$repository" "$clone"
  load=$(cut -d' ' -f1-3 /proc/loadavg)
  log="$work/run-$run.log"
  start=$(date +%s.%N)
  # run-demo ends by becoming the program: this process is the one to end.
  (cd "$clone" && exec env DISPLAY=":$display" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=/dev/null \
     VANTOR_TIMING=stderr VANTOR_MESSAGES=stderr scripts/run-demo >"$log" 2>&1) &
  program=$!
  until grep -q "first frame presented" "$log" 2>/dev/null; do
    if ! kill -0 "$program" 2>/dev/null; then
      echo "bench/first-window.sh: run $run ended before its first frame; its log:" >&2
      cat "$log" >&2
      exit 1
    fi
    sleep 0.05
  done
  end=$(date +%s.%N)
  kill "$program" 2>/dev/null
  wait "$program" 2>/dev/null || true
  program=
  rm -rf "$clone"
  seconds=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
  times+=("$seconds")
  printf 'run %d: first window after %.1f s (load average before: %s)\n' "$run" "$seconds" "$load"
done

sorted=$(printf '%s\n' "${times[@]}" | sort -n)
low=$(echo "$sorted" | head -1)
high=$(echo "$sorted" | tail -1)
awk -v low="$low" -v high="$high" \
  'BEGIN { printf "spread %.1f-%.1f s; slowest / 30 s goal = %.2f\n", low, high, high / 30 }'
