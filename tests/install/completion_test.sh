#!/usr/bin/env bash
# The checker's bash completion as the build makes it, sourced into bash as bash-completion
# loads it: a few completions as a person types them, and its lists of options and engine names
# against the program's own (--help, --engines --json), so that the two cannot drift apart.
#
#   completion_test.sh COMPLETION CHECKER
set -euo pipefail
script=${1:?usage: completion_test.sh COMPLETION CHECKER}
checker=$(realpath "${2:?usage: completion_test.sh COMPLETION CHECKER}")
# shellcheck source=/dev/null
source "$script"
[[ $(complete -p stretchblt-check) == "complete -F _stretchblt_check stretchblt-check" ]]

fail() { echo "FAIL: $*" >&2; exit 1; }

# What completing the last of the words gives, sorted, one a line; words split as bash does
# (at '=' too).
complete_words() {
  COMP_WORDS=("$@")
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  COMPREPLY=()
  _stretchblt_check
  printf '%s\n' "${COMPREPLY[@]}" | sed '/^$/d' | LC_ALL=C sort -u
}

expect() {  # expect "WANTED (one a line)" WORDS...
  local wanted=$1
  shift
  local got
  got=$(complete_words "$@")
  [[ "$got" == "$wanted" ]] || fail "completing '$*': got [$got], expected [$wanted]"
}

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
mkdir "$scratch/sub" "$scratch/my pictures"
touch "$scratch/a.bmp" "$scratch/B.BMP" "$scratch/notes.txt"
cd "$scratch"

expect $'--engine\n--engines' stretchblt-check --eng
expect $'pixman' stretchblt-check --engine p
expect $'pixman' stretchblt-check --engine = p
expect $'all' stretchblt-check --engine a
expect $'HALFTONE' stretchblt-check --stretch 9x9 --mode H
expect $'HALFTONE' stretchblt-check --stretch 9x9 --mode h
expect '' stretchblt-check --pane ''
expect $'my pictures\nsub' stretchblt-check --save ''
expect $'my pictures\nsub' stretchblt-check --report ''
expect $'B.BMP\na.bmp\nmy pictures\nnotes.txt\nsub' stretchblt-check --junit ''
expect $'B.BMP\na.bmp\nmy pictures\nsub' stretchblt-check --json ''
echo "ok: options, engine and mode names, folders and pictures complete"

# The lists against the program's. Options: each "  --name" (or "  -h, --help") of --help.
from_help=$("$checker" --help | grep -oE '^  (-h, )?--[a-z-]+' | grep -oE -- '-[-a-z]+' |
  LC_ALL=C sort -u)
[[ "$from_help" == "$(complete_words stretchblt-check -)" ]] ||
  fail "options: --help has [$from_help], the completion [$(complete_words stretchblt-check -)]"
# --engines lists instances (gl@llvmpipe); the completion offers their engines.
engines=$("$checker" --engines --json | sed -n 's/^ *"name": "\([^"@]*\).*",$/\1/p' | uniq)
[[ "$(printf '%s\nall\n' "$engines" | LC_ALL=C sort)" == "$(complete_words stretchblt-check --engine '')" ]] ||
  fail "engines: the program has [$engines], the completion [$(complete_words stretchblt-check --engine '')]"
# gl's devices (none where it has none here) as --engines lists them, after "gl@".
devices=$("$checker" --engines | sed -n 's/^gl@\([a-z0-9-]*\) .*/\1/p' | LC_ALL=C sort)
[[ "$devices" == "$(complete_words "$checker" --engine gl @ '')" ]] ||
  fail "devices: the program has [$devices], the completion [$(complete_words "$checker" --engine gl @ '')]"
[[ "$(grep '^s' <<<"$devices" || true)" == "$(complete_words "$checker" --engine gl @ s)" ]] ||
  fail "devices after gl@s: [$(complete_words "$checker" --engine gl @ s)]"
echo "ok: the completion's options, engines and devices are the program's"
