#!/usr/bin/env bash
# End-to-end: the real program on a real X server. Starts Xvfb on a free display, starts the
# program, finds its window by title, clicks the four buttons where the stored layout puts
# them, checks every pane's pixels in a screenshot, opens the loupe with F2 and checks its
# magnified pixels against the window's, closes it, closes the window with Alt+F4 (the loupe open
# again) and expects exit status 0 and nothing on standard error (as root without XDG_RUNTIME_DIR too). Then:
# a window destroyed by another client ends the program with status 0; a killed connection
# with status 1 and one line; an absurd screen density is clamped with one line; missing
# caption fonts and a platform plugin that is not installed are named. Without any display,
# or with one that cannot be reached, the program says how to run it in one line; on a
# platform without windows, that none will appear.
#
# With the checker beside it, the engines: --engine names one in the title, and F3 steps from
# the platform's own copy to pixman, whose copy in Image4 is the checker's pixman picture; the
# loupe's read-out there, frozen with Space and copied with Ctrl+C (read back by CLIPBOARD),
# names the copy and pixman's shift.
#
#   window_e2e.sh PROGRAM PANE_CHECK [CHECKER CLIPBOARD]
#
# Every wait is bounded; whatever this script started is ended on exit.
set -euo pipefail

program=${1:?usage: window_e2e.sh PROGRAM PANE_CHECK}
pane_check=${2:?usage: window_e2e.sh PROGRAM PANE_CHECK}
checker=${3:-}
clipboard=${4:-}
# What the stored layout says, from the one table that states it.
title=$("$pane_check" title)
readonly title
# A title as a regular expression for xdotool: every special character escaped.
exactly() { printf '^%s$' "$(sed 's/[][\\.^$*+?(){}|]/\\&/g' <<<"$1")"; }
title_pattern=$(exactly "$title")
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
trap 'end_processes "$program_pid" "$xvfb_pid"; rm -rf "$work"' EXIT
trap 'exit 143' TERM INT HUP  # so that a timeout still runs the cleanup
# shellcheck source=harness.sh
source "$(dirname "${BASH_SOURCE[0]}")/harness.sh"

# This is the X11 test: nothing of a Wayland session may steer Qt to another platform. An empty
# WAYLAND_DISPLAY is not an unset one (libwayland tries the default socket), and a session type
# of wayland makes Qt pick its Wayland plugin where one is installed.
unset WAYLAND_DISPLAY XDG_SESSION_TYPE QT_QPA_PLATFORM

# Without any display the program stops with one line saying how to run it.
status=0
env -u DISPLAY "$program" >"$work/nodisplay.out" 2>&1 ||
  status=$?
((status == 1)) || fail "without a display the program exited with $status, expected 1"
grep -q 'xvfb-run -a stretchblt-test' "$work/nodisplay.out" ||
  fail "without a display: $(cat "$work/nodisplay.out")"
echo "ok: without a display it says: $(grep -m1 -i 'display' "$work/nodisplay.out")"

# A display that is set but cannot be reached: the same kind of line, no abort.
status=0
DISPLAY=":65000" "$program" >"$work/baddisplay.out" 2>&1 ||
  status=$?
((status == 1)) || fail "with an unreachable display the program exited with $status, expected 1"
grep -q 'no display could be opened (WAYLAND_DISPLAY unset, DISPLAY=:65000): the X display :65000 did not answer' \
  "$work/baddisplay.out" ||
  fail "with an unreachable display: $(cat "$work/baddisplay.out")"
(($(wc -l <"$work/baddisplay.out") == 1)) ||
  fail "with an unreachable display, more than one line: $(cat "$work/baddisplay.out")"
echo "ok: with an unreachable display it says: $(grep -m1 'no display' "$work/baddisplay.out")"

# Qt's platforms without windows: one line says so at once, and the program runs on.
said_once() { [[ -s "$work/$1.err" ]]; }
for platform in offscreen minimal; do
  QT_QPA_PLATFORM=$platform "$program" >"$work/$platform.log" 2>"$work/$platform.err" &
  program_pid=$!
  wait_for 10 said_once "$platform" || fail "on $platform nothing was said"
  kill -0 "$program_pid" || fail "on $platform the program ended"
  kill "$program_pid" && wait "$program_pid" 2>/dev/null || true
  program_pid=
  grep -q "\"$platform\" platform (QT_QPA_PLATFORM) shows no window; .* (kill [0-9]*)\$" \
    "$work/$platform.err" && (($(wc -l <"$work/$platform.err") == 1)) ||
    fail "on $platform: $(cat "$work/$platform.err")"
  echo "ok: on $platform: $(cat "$work/$platform.err")"
done
rm -f "$work"/offscreen.* "$work"/minimal.*

# A free display: Xvfb picks the number and writes it to the descriptor. Two servers started
# at once (test runs side by side) can pick the same number, and the loser answers no client:
# then it is ended and another started. -noreset keeps the root window's resources (Xft.dpi)
# between the program's runs.
display_answers() { xwininfo -display "$DISPLAY" -root >/dev/null 2>&1; }
start_xvfb() {
  : >"$work/display"
  Xvfb -displayfd 3 -screen 0 2048x1536x24 -dpi 96 -nolisten tcp -noreset 3>"$work/display" \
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
# As root without a runtime folder, Qt would warn on every start: the program must not.
unset XDG_RUNTIME_DIR
# Under the leak checker, its list of the suppressions used is not the program's output.
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}print_suppressions=0"
echo "ok: Xvfb on $DISPLAY"

window_pattern=$title_pattern
find_window() {
  window=$(xdotool search --onlyvisible --name "$window_pattern" 2>/dev/null | head -n1)
  [[ -n "$window" ]]
}

# Starts the program (its standard error into $work/NAME.err, the rest of the arguments its
# own) and waits for its window.
start_program() {
  "$program" "${@:2}" >"$work/$1.log" 2>"$work/$1.err" &
  program_pid=$!
  window=
  wait_for 15 find_window || fail "no visible window titled '$title';" \
    "the program $(kill -0 "$program_pid" 2>/dev/null && echo runs ||
      { wait "$program_pid"; echo "has ended with status $?"; });" \
    "windows: $(xwininfo -root -children 2>&1 | grep -c '^ *0x')"
}

# Waits for the program to end and expects exit status 0.
expect_exit_0() {
  exited() { ! kill -0 "$program_pid" 2>/dev/null; }
  wait_for 10 exited || fail "the program still runs 10 s after $1"
  local status=0
  wait "$program_pid" || status=$?
  program_pid=
  ((status == 0)) || fail "after $1 the program exited with $status, expected 0"
}

start_program program
echo "ok: window $window"

geometry=$(xwininfo -id "$window")
size=$(awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}' <<<"$geometry")
expected_size=$("$pane_check" size)
[[ "$size" == "$expected_size" ]] || fail "client area $size, expected $expected_size"

shot() { import -window "$window" -depth 8 "ppm:$work/$1.ppm" 2>>"$work/import.log"; }

# Each check retries for a moment: a repaint after a click may still be on its way.
# MODE [N]: N as pane_check takes it, for a layout read at N times its density.
check_panes() {
  local mode=$1
  shot "$mode" && "$pane_check" "$mode" "$work/$mode.ppm" ${2:-} >"$work/check-$mode.out" 2>&1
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

# F2 opens the loupe; over a pane it shows the window's pixels there, magnified 8 times.
# MODE [N]: the pane MODE's point (Image5, 200, 30), for a layout at N times its density.
find_loupe() {
  loupe=$(xdotool search --onlyvisible --name '^Loupe$' 2>/dev/null | head -n1)
  [[ -n "$loupe" ]]
}
loupe_gone() { ! xdotool search --onlyvisible --name '^Loupe$' >/dev/null 2>&1; }
check_loupe() {
  local n=${1:-1}
  shot loupe-window && import -window "$loupe" -depth 8 "ppm:$work/loupe.ppm" 2>>"$work/import.log" &&
    "$pane_check" loupe "$work/loupe-window.ppm" "$work/loupe.ppm" "$loupe_x" "$loupe_y" \
      ${1:+$n} >"$work/check-loupe.out" 2>&1
}
open_loupe() {
  local n=${1:-1}
  read -r left top < <("$pane_check" panes ${1:+$n} | sed -n 5p)
  loupe_x=$((left + 200 * n)) loupe_y=$((top + 30 * n))
  xdotool key --window "$window" F2
  loupe=
  wait_for 5 find_loupe || fail "F2 opened no loupe"
  xdotool mousemove --window "$window" "$loupe_x" "$loupe_y"
  wait_for 5 check_loupe "$@" || fail "the loupe: $(cat "$work/check-loupe.out")"
  cat "$work/check-loupe.out"
}
open_loupe
# Escape in the loupe closes it; the window shows what it showed, and F2 still reaches it.
xdotool key --window "$loupe" Escape
wait_for 5 loupe_gone || fail "Escape left the loupe open"
wait_for 5 check_panes after || fail "after the loupe: $(cat "$work/check-after.out")"
open_loupe
echo "ok: F2 opens the loupe, Escape closes it, the window unchanged"

# Alt+F4 closes, the loupe still open: the window goes and the loop ends. The key's release may
# find the window already gone, which xdotool reports; the program's exit is what counts.
xdotool key --window "$window" alt+F4 2>/dev/null || true
expect_exit_0 "Alt+F4"
# A release lost with the window would leave Alt+F4 held (and repeating) for the next window.
xdotool keyup alt F4 2>/dev/null || true
[[ ! -s "$work/program.err" ]] || fail "a normal run wrote to standard error"
echo "ok: closed with Alt+F4, exit status 0, nothing on standard error"

# The engines, where the checker is given and pixman was built: F3 steps from the platform's
# own copy to pixman, the first engine after it, and makes the copy made so far again through
# it: Image4 then holds the checker's pixman picture pixel for pixel, which mirrors one pixel
# off the platform's.
titled() { [[ "$(xdotool getwindowname "$window" 2>/dev/null)" == "$title ($1)" ]]; }
# The differing pixels of pane N (1: Image1) in a screenshot against PICTURE.png.
pane_differs() {
  local size left top
  size=$(identify -format '%wx%h' "$2")
  read -r left top < <("$pane_check" panes | sed -n "$1p")
  convert "$work/engine.ppm" -crop "$size+$left+$top" +repage "$work/pane.png" &&
    compare -metric AE "$work/pane.png" "$2" null: 2>&1 || true
}
image4_is_pixmans() {
  shot engine && [[ "$(pane_differs 4 "$work/saved/pixman-Image4.png")" == 0 ]]
}
if [[ -n "$checker" ]] && "$checker" --engines | grep -q '^pixman  *available'; then
  "$checker" --engine pixman --save "$work/saved" >"$work/checker.out" 2>&1 || true
  start_program engines
  read -r x y < <("$pane_check" buttons | sed -n 3p)
  xdotool mousemove --window "$window" "$x" "$y" click 1
  xdotool key --window "$window" F3
  wait_for 15 titled pixman || fail "F3 did not step to pixman: '$(xdotool getwindowname "$window")'"
  wait_for 5 image4_is_pixmans ||
    fail "after F3 Image4 differs from the checker's pixman picture in" \
      "$(pane_differs 4 "$work/saved/pixman-Image4.png") pixels"
  platform=$(pane_differs 4 "$work/saved/Image4.png")
  ((platform > 0)) || fail "pixman's Image4 is the platform's: the test shows nothing"
  # The loupe on Image4 (100, 20): Space freezes its read-out, which stays when the pointer
  # leaves, and Ctrl+C copies it.
  read -r left top < <("$pane_check" panes | sed -n 4p)
  xdotool key --window "$window" F2
  loupe=
  wait_for 5 find_loupe || fail "F2 opened no loupe on pixman"
  xdotool mousemove --window "$window" $((left + 100)) $((top + 20))
  sleep 0.5
  xdotool key --window "$window" space
  xdotool mousemove --window "$window" 1 1 mousemove 4000 4000
  sleep 0.5
  xdotool key --window "$window" ctrl+c
  sleep 0.5
  "$clipboard" >"$work/readout" 2>>"$work/clipboard.log" || true
  grep -q '^Image4  x 100  y 20  .*frozen' "$work/readout" &&
    grep -qx 'Button3Click -> Image4, mirrored left to right' "$work/readout" &&
    grep -q '^pixman: #[0-9A-F]\{6\} from source x 172 y 20, 1 px too far left$' "$work/readout" &&
    grep -q "^the platform's: #[0-9A-F]\{6\} from source x 173 y 20$" "$work/readout" ||
    fail "the loupe's read-out on pixman: $(cat "$work/readout")"
  xdotool windowclose "$window"
  expect_exit_0 "closing the window on pixman"
  [[ ! -s "$work/engines.err" ]] || fail "on pixman: $(cat "$work/engines.err")"
  echo "ok: F3 steps to pixman; Image4 is the checker's pixman picture ($platform pixels off" \
    "the platform's); the loupe's read-out: $(tr '\n' '|' <"$work/readout")"
  # --engine names the engine from the start; a name that is none is refused in one line.
  window_pattern=$(exactly "$title (cairo)")
  start_program named --engine cairo
  xdotool windowclose "$window"
  expect_exit_0 "closing the window on cairo"
  window_pattern=$title_pattern
  status=0
  "$program" --engine bogus >"$work/bogus-engine.out" 2>&1 || status=$?
  ((status == 2)) && grep -q '^stretchblt-test: --engine bogus: no such engine; the engines are gdi, ' \
    "$work/bogus-engine.out" && (($(wc -l <"$work/bogus-engine.out") == 1)) ||
    fail "--engine bogus, status $status: $(cat "$work/bogus-engine.out")"
  echo "ok: --engine cairo titles the window; --engine bogus: $(cat "$work/bogus-engine.out")"
fi

# Another client destroys the window (as a crashed window manager may): the program ends too.
start_program destroyed
xdotool windowclose "$window"
expect_exit_0 "xdotool windowclose"
echo "ok: destroyed from outside, exit status 0"

# A platform plugin that is not installed is named as such, though the display works.
status=0
QT_QPA_PLATFORM=bogus "$program" >"$work/bogus.out" 2>&1 || status=$?
((status == 1)) && grep -q '^stretchblt-test: QT_QPA_PLATFORM=bogus names a Qt platform plugin that is not installed; installed: .*xcb' \
  "$work/bogus.out" && (($(wc -l <"$work/bogus.out") == 1)) ||
  fail "with QT_QPA_PLATFORM=bogus, status $status: $(cat "$work/bogus.out")"
echo "ok: with QT_QPA_PLATFORM=bogus: $(cat "$work/bogus.out")"

# The display connection killed under the program (as when the X server dies): one line, 1.
start_program killed
xdotool windowkill "$window"
exited() { ! kill -0 "$program_pid" 2>/dev/null; }
wait_for 10 exited || fail "the program still runs 10 s after its connection was killed"
status=0
wait "$program_pid" || status=$?
program_pid=
((status == 1)) && grep -q "the connection to the display (DISPLAY=$DISPLAY) was lost" \
  "$work/killed.err" && (($(wc -l <"$work/killed.err") == 1)) ||
  fail "after xdotool windowkill, status $status: $(cat "$work/killed.err")"
echo "ok: connection killed: exit status 1, $(cat "$work/killed.err")"

# No caption font installed (a fontconfig that knows no fonts): one line names the package.
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s</cachedir></fontconfig>\n' \
  "$work/fontcache" >"$work/nofonts.conf"
FONTCONFIG_FILE="$work/nofonts.conf" start_program nofonts
xdotool windowclose "$window"
expect_exit_0 "closing the window without fonts"
grep -q 'neither Carlito nor Liberation Sans Narrow is installed.*fonts-crosextra-carlito' \
  "$work/nofonts.err" && (($(wc -l <"$work/nofonts.err") == 1)) ||
  fail "without fonts: $(cat "$work/nofonts.err")"
echo "ok: without fonts: $(cat "$work/nofonts.err")"

# Qt's own scale variables follow the one rule for density: QT_SCALE_FACTOR=2 reads the layout
# for 192 dpi, and the picture and every copy still reach the screen one pixel for one pixel.
QT_SCALE_FACTOR=2 start_program scaled
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[[ "$size" == "$("$pane_check" size 2)" ]] || fail "at QT_SCALE_FACTOR=2 the client area is $size"
wait_for 5 check_panes before 2 || fail "at QT_SCALE_FACTOR=2: $(cat "$work/check-before.out")"
"$pane_check" buttons 2 | while read -r x y; do
  xdotool mousemove --window "$window" "$x" "$y" click 1
done
wait_for 5 check_panes after 2 || fail "at QT_SCALE_FACTOR=2: $(cat "$work/check-after.out")"
open_loupe 2
xdotool windowclose "$window"
expect_exit_0 "closing the window at QT_SCALE_FACTOR=2"
[[ ! -s "$work/scaled.err" ]] || fail "at QT_SCALE_FACTOR=2: $(cat "$work/scaled.err")"
echo "ok: at QT_SCALE_FACTOR=2 the client area is $size, every pane one pixel for one pixel"

# A factor that makes no sense is named in one line and the nearest sane density used. And
# no client can make the window cost gigabytes: it stays within twice the screen (2048 x 1536).
QT_SCALE_FACTOR=0 start_program zero
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[[ "$size" == 254x192 ]] || fail "at QT_SCALE_FACTOR=0 the client area is $size, expected 254x192"
grep -q '^stretchblt-test: QT_SCALE_FACTOR=0 is not above 0; using 48 dpi$' "$work/zero.err" &&
  (($(wc -l <"$work/zero.err") == 1)) || fail "at QT_SCALE_FACTOR=0: $(cat "$work/zero.err")"
xdotool windowsize "$window" 32767 32767
sleep 0.5
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
peak=$(awk '/VmHWM:/ {print $2}' "/proc/$program_pid/status")
[[ "$size" == 4096x3072 ]] && ((peak < 300 * 1024)) ||
  fail "made 32767 x 32767 from outside, the client area is $size, the peak $peak kB"
xdotool windowclose "$window"
expect_exit_0 "closing the window at QT_SCALE_FACTOR=0"
echo "ok: at QT_SCALE_FACTOR=0: $(cat "$work/zero.err"); 32767 x 32767 asked, $size given" \
  "(peak $peak kB)"

# Xft.dpi, as a desktop sets it: 144 scales the layout by 1.5; 100000 is clamped to 480, with
# one line, and the window still starts at once, small in memory.
set_density() { xprop -root -format RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$1"; }
set_density 144
start_program dense
size=$(xwininfo -id "$window" | awk '/Width:/ {w=$2} /Height:/ {h=$2} END {print w "x" h}')
[[ "$size" == 761x576 ]] || fail "at 144 dpi the client area is $size, expected 761x576"
xdotool windowclose "$window"
expect_exit_0 "closing the window at 144 dpi"
echo "ok: at 144 dpi the client area is $size"

set_density 100000
start_program absurd
peak=$(awk '/VmHWM:/ {print $2}' "/proc/$program_pid/status")
((peak < 300 * 1024)) || fail "at Xft.dpi 100000 the program peaked at $peak kB"
xdotool windowclose "$window"
expect_exit_0 "closing the window at Xft.dpi 100000"
grep -q 'density of 100000 dpi .*using 480 dpi' "$work/absurd.err" &&
  (($(wc -l <"$work/absurd.err") == 1)) || fail "at Xft.dpi 100000: $(cat "$work/absurd.err")"
echo "ok: at Xft.dpi 100000: $(cat "$work/absurd.err") (peak $peak kB)"
