#!/usr/bin/env bash
# The window program's --version and --help with no display at all, a wrong argument refused in
# one line with status 2, and a --version whose output cannot be written failing with status 1.
#
#   standard_options_test.sh PROGRAM VERSION
set -euo pipefail
program=${1:?usage: standard_options_test.sh PROGRAM VERSION}
version=${2:?usage: standard_options_test.sh PROGRAM VERSION}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# ARGUMENTS... : runs the program with no display; its status, output and errors in $work.
run() {
  status=0
  env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM "$program" "$@" >"$work/out" \
    2>"$work/err" || status=$?
}

run --version
((status == 0)) && [[ "$(cat "$work/out")" == "stretchblt-test $version" && ! -s "$work/err" ]] ||
  fail "--version: status $status, out '$(cat "$work/out")', err '$(cat "$work/err")'"
echo "ok: --version: $(cat "$work/out")"

run --help
((status == 0)) && grep -q '^Usage: stretchblt-test \[--help | --version\] \[--engine NAME\]$' "$work/out" &&
  [[ ! -s "$work/err" ]] || fail "--help: status $status: $(cat "$work/out" "$work/err")"
echo "ok: --help"

# ARGUMENTS | WHAT THE ONE LINE ON STANDARD ERROR SAYS: a wrong argument refuses the line
# wherever it stands, echoed as the checker echoes it (\xHH for a byte that is not UTF-8 or
# steers a terminal, \\ for a backslash).
while IFS='|' read -r arguments says; do
  eval "set -- $arguments"
  run "$@"
  ((status == 2)) && [[ ! -s "$work/out" ]] && (($(wc -l <"$work/err") == 1)) &&
    grep -qF -- "$says (the program takes --help, --version and --engine NAME only)" "$work/err" ||
    fail "$arguments: status $status: $(cat "$work/out" "$work/err")"
  echo "ok: $arguments: $(cat "$work/err")"
done <<'EOF'
--bogus|stretchblt-test: unknown option --bogus
picture.bmp|stretchblt-test: unexpected argument picture.bmp
--version --bogus|unknown option --bogus
--help picture.bmp|unexpected argument picture.bmp
--bogus --version|unknown option --bogus
$'--caf\xE9'|unknown option --caf\xE9
$'--red\e[31m\xE2\x80\xAE'|unknown option --red\x1B[31m\xE2\x80\xAE
$'--a\\x41'|unknown option --a\\x41
EOF

status=0
env -u DISPLAY "$program" --version >/dev/full 2>"$work/err" || status=$?
((status == 1)) && grep -q '^stretchblt-test: cannot write to standard output: ' "$work/err" ||
  fail "--version into a full disk: status $status: $(cat "$work/err")"
echo "ok: --version into a full disk: $(cat "$work/err")"

# --engine takes a name, once; one that is no engine is refused before any display is needed.
while IFS='|' read -r arguments says; do
  eval "set -- $arguments"
  run "$@"
  ((status == 2)) && [[ ! -s "$work/out" ]] && (($(wc -l <"$work/err") == 1)) &&
    grep -qF -- "$says" "$work/err" || fail "$arguments: status $status: $(cat "$work/out" "$work/err")"
  echo "ok: $arguments: $(cat "$work/err")"
done <<'EOF'
--engine|stretchblt-test: --engine needs a NAME
--engine pixman --engine cairo|stretchblt-test: --engine is given twice
--engine bogus|stretchblt-test: --engine bogus: no such engine; the engines are gdi, pixman
--engine gl@|stretchblt-test: --engine gl@: no such engine
EOF
