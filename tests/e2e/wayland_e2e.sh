#!/usr/bin/env bash
# End-to-end on Wayland: the real program under weston's headless compositor (pixman renderer)
# at output scale SCALE, through Qt's Wayland plugin. The window's client area must be the
# layout read for SCALE x 96 dpi, with the source picture one pixel for one device pixel in a
# screenshot of the output; nothing may reach standard error. Then the compositor ends under
# the program: one line and exit status 1. And a Wayland display that does not answer is
# named, with DISPLAY, in one line.
#
# weston's headless backend takes no input from other clients, so the buttons are not clicked
# here (the X11 test clicks them) and no close request can be sent; the window is ended by the
# compositor going away.
#
#   wayland_e2e.sh PROGRAM PANE_CHECK SCALE
#
# Every wait is bounded; whatever this script started is ended on exit.
set -euo pipefail

program=${1:?usage: wayland_e2e.sh PROGRAM PANE_CHECK SCALE}
pane_check=${2:?usage: wayland_e2e.sh PROGRAM PANE_CHECK SCALE}
scale=${3:?usage: wayland_e2e.sh PROGRAM PANE_CHECK SCALE}
title=$("$pane_check" title)
readonly title

for tool in weston weston-screenshooter weston-debug convert; do
  if ! command -v "$tool" >/dev/null; then
    echo "skipped: $tool is not installed (scripts/install-deps installs it)"
    exit 77
  fi
done
if ! ls /usr/lib/*/qt6/plugins/platforms/libqwayland-generic.so >/dev/null 2>&1; then
  echo "skipped: Qt's Wayland plugin is not installed (scripts/install-deps installs qt6-wayland)"
  exit 77
fi

work=$(mktemp -d)
weston_pid=
program_pid=
trap 'end_processes "$program_pid" "$weston_pid"; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP
# shellcheck source=harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# Only Wayland: no X display to fall back to, no platform or session type forced. The runtime
# folder is this test's own, so the socket name cannot meet another test's.
unset DISPLAY QT_QPA_PLATFORM XDG_SESSION_TYPE
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -m 700 "$XDG_RUNTIME_DIR"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"

# A Wayland display that does not answer: one line naming both kinds of display.
status=0
WAYLAND_DISPLAY=nothing-here "$program" >"$work/nodisplay.out" 2>&1 || status=$?
expected='no display could be opened (WAYLAND_DISPLAY=nothing-here, DISPLAY unset): the Wayland display nothing-here did not answer'
((status == 1)) && grep -qF "$expected" "$work/nodisplay.out" &&
  (($(wc -l <"$work/nodisplay.out") == 1)) ||
  fail "with an unreachable Wayland display, status $status: $(cat "$work/nodisplay.out")"
echo "ok: with an unreachable Wayland display it says: $(cat "$work/nodisplay.out")"

# The shell's animations off: a window fading or zooming in is not the window's own picture.
printf '[shell]\nanimation=none\nclose-animation=none\nstartup-animation=none\nfocus-animation=none\n' \
  >"$work/weston.ini"
export WAYLAND_DISPLAY=stretchblt-e2e
weston --backend=headless-backend.so --use-pixman --config="$work/weston.ini" --idle-time=0 \
  --debug --socket="$WAYLAND_DISPLAY" --width=1280 --height=800 --scale="$scale" \
  >"$work/weston.log" 2>&1 &
weston_pid=$!
wait_for 10 test -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" || fail "weston did not start"
echo "ok: weston at scale $scale on $WAYLAND_DISPLAY"

# Qt's own window frame is left off, so that the surface is the client area.
QT_WAYLAND_DISABLE_WINDOWDECORATION=1 "$program" >"$work/program.log" 2>"$work/program.err" &
program_pid=$!

# Where weston put the window, in the output's logical coordinates, from its scene graph:
# "position: (x, y) -> (right, bottom)" under the view titled as ours.
locate() {
  timeout 5 weston-debug scene-graph >"$work/scene" 2>/dev/null || true
  place=$(awk -v title="'$title'" '
    index($0, title) { found = 1; next }
    found && /position:/ { gsub(/[(),]/, " "); print $2, $3, $5, $6; exit }' "$work/scene")
  [[ -n "$place" ]]
}
wait_for 15 locate || fail "no window titled '$title' in weston's scene graph"
read -r left top right bottom <<<"$place"
size="$(((right - left) * scale))x$(((bottom - top) * scale))"
[[ "$size" == "$("$pane_check" size "$scale")" ]] ||
  fail "the client area is $size device pixels, expected $("$pane_check" size "$scale")"
echo "ok: window at $left,$top, client area $size device pixels"

# The output's picture, cut to the client area, in device pixels. A repaint may be on its way:
# only a picture that two shots in a row agree on counts.
check_panes() {
  rm -f "$work"/wayland-screenshot-*.png
  (cd "$work" && weston-screenshooter) >>"$work/screenshooter.log" 2>&1 || return 1
  convert "$work"/wayland-screenshot-*.png -crop "$size+$((left * scale))+$((top * scale))" \
    +repage -depth 8 "ppm:$work/client.ppm" 2>>"$work/convert.log" || return 1
  if ! cmp -s "$work/client.ppm" "$work/previous.ppm"; then
    mv "$work/client.ppm" "$work/previous.ppm"
    return 1
  fi
  "$pane_check" before "$work/client.ppm" "$scale" >"$work/check.out" 2>&1
}
wait_for 10 check_panes || fail "the panes: $(cat "$work/check.out" 2>/dev/null)"
cat "$work/check.out"
[[ ! -s "$work/program.err" ]] || fail "a normal run wrote to standard error"

# The compositor ends under the program: one line, exit status 1.
kill "$weston_pid"
wait "$weston_pid" 2>/dev/null || true
weston_pid=
exited() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 10 exited || fail "the program still runs 10 s after the compositor ended"
status=0
wait "$program_pid" || status=$?
program_pid=
((status == 1)) &&
  grep -q "the connection to the display (WAYLAND_DISPLAY=$WAYLAND_DISPLAY) was lost" \
    "$work/program.err" && (($(wc -l <"$work/program.err") == 1)) ||
  fail "after the compositor ended, status $status: $(cat "$work/program.err")"
echo "ok: compositor ended: exit status 1, $(cat "$work/program.err")"
