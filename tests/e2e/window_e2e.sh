#!/usr/bin/env bash
# End-to-end: the real program on a real X server. Starts Xvfb on a free display, starts the
# program, finds its window by title, clicks the four buttons where the stored layout puts
# them, checks every pane's pixels in a screenshot, closes the window with Alt+F4 and expects
# exit status 0. Also checks that without any display the program says how to run it.
#
#   window_e2e.sh PROGRAM PANE_CHECK
#
# Every wait is bounded; whatever this script started is ended on exit.
set -euo pipefail

program=${1:?usage: window_e2e.sh PROGRAM PANE_CHECK}
pane_check=${2:?usage: window_e2e.sh PROGRAM PANE_CHECK}
# What the stored layout says, from the one table that states it.
title=$("$pane_check" title)
readonly title
# The title as a regular expression for xdotool: every special character escaped.
title_pattern="^$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$title")\$"
readonly title_pattern

for tool in Xvfb xdotool import xwininfo; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done

work=$(mktemp -d)
xvfb_pid=
program_pid=
cleanup() {
  set +e  # a failing kill or wait must not stop the cleanup half-way
  local pid
  for pid in "$program_pid" "$xvfb_pid"; do
    if [[ -n "$pid" ]] && kill "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null
    fi
  done
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 143' TERM INT HUP  # so that a timeout still runs the cleanup

fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log; do
    [[ -s "$log" ]] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
  done
  exit 1
}

# Polls `command...` every 0.1 s until it succeeds or `seconds` pass.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  until "$@"; do
    ((--tries > 0)) || return 1
    sleep 0.1
  done
}

# Without any display the program stops with one line saying how to run it.
status=0
env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" >"$work/nodisplay.out" 2>&1 ||
  status=$?
((status == 1)) || fail "without a display the program exited with $status, expected 1"
grep -q 'xvfb-run -a build/bin/stretchblt-test' "$work/nodisplay.out" ||
  fail "without a display: $(cat "$work/nodisplay.out")"
echo "ok: without a display it says: $(grep -m1 -i 'display' "$work/nodisplay.out")"

# A display that is set but cannot be reached: the same kind of line, no abort.
status=0
DISPLAY=":65000" WAYLAND_DISPLAY="" QT_QPA_PLATFORM="" "$program" >"$work/baddisplay.out" 2>&1 ||
  status=$?
((status == 1)) || fail "with an unreachable display the program exited with $status, expected 1"
grep -q 'no display could be opened (DISPLAY=:65000)' "$work/baddisplay.out" ||
  fail "with an unreachable display: $(cat "$work/baddisplay.out")"
echo "ok: with an unreachable display it says: $(grep -m1 'no display' "$work/baddisplay.out")"

# A free display: Xvfb picks the number and writes it to the descriptor. Two servers started
# at once (test runs side by side) can pick the same number, and the loser answers no client:
# then it is ended and another started.
display_answers() { xwininfo -display "$DISPLAY" -root >/dev/null 2>&1; }
start_xvfb() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -dpi 96 -nolisten tcp 3>"$work/display" \
    >>"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  if wait_for 10 test -s "$work/display"; then
    DISPLAY=":$(head -n1 "$work/display")"
    wait_for 5 display_answers && return 0
  fi
  kill "$xvfb_pid" 2>/dev/null && wait "$xvfb_pid" 2>/dev/null || true
  xvfb_pid=
  return 1
}
for attempt in 1 2 3; do
  start_xvfb && break
  ((attempt < 3)) || fail "Xvfb did not start"
done
export DISPLAY
unset WAYLAND_DISPLAY QT_QPA_PLATFORM
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
echo "ok: Xvfb on $DISPLAY"

"$program" >"$work/program.log" 2>&1 &
program_pid=$!

find_window() {
  window=$(xdotool search --onlyvisible --name "$title_pattern" 2>/dev/null | head -n1)
  [[ -n "$window" ]]
}
window=
wait_for 15 find_window || fail "no visible window titled '$title'"
echo "ok: window $window"

geometry=$(xwininfo -id "$window")
size=$(awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}' <<<"$geometry")
expected_size=$("$pane_check" size)
[[ "$size" == "$expected_size" ]] || fail "client area $size, expected $expected_size"

shot() { import -window "$window" -depth 8 "ppm:$work/$1.ppm" 2>>"$work/import.log"; }

# Each check retries for a moment: a repaint after a click may still be on its way.
check_panes() {
  local mode=$1
  shot "$mode" && "$pane_check" "$mode" "$work/$mode.ppm" >"$work/check-$mode.out" 2>&1
}
wait_for 5 check_panes before || fail "before the clicks: $(cat "$work/check-before.out")"
cat "$work/check-before.out"

# The buttons' centres, from the stored layout (client coordinates).
"$pane_check" buttons >"$work/buttons"
while read -r x y; do
  xdotool mousemove --window "$window" "$x" "$y" click 1
done <"$work/buttons"
wait_for 5 check_panes after || fail "after the clicks: $(cat "$work/check-after.out")"
cat "$work/check-after.out"

# Alt+F4 closes: the window goes and the loop ends. The key's release may find the window
# already gone, which xdotool reports; the program's exit is what counts.
xdotool key --window "$window" alt+F4 2>/dev/null || true
exited() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 10 exited || fail "the program still runs 10 s after Alt+F4"
status=0
wait "$program_pid" || status=$?
program_pid=
((status == 0)) || fail "the program exited with $status, expected 0"
echo "ok: closed with Alt+F4, exit status 0"
