#!/usr/bin/env bash
# Every option that the checker's --help lists is in the README's synopsis of the checker and
# has its entry in the manual page, and every field of the JSON that a run with most options
# prints is named in the manual's JSON section: what is added to the program is not left out
# of what a person reads.
#
#   docs_options_test.sh SOURCE CHECKER
set -euo pipefail
source=${1:?usage: docs_options_test.sh SOURCE CHECKER}
checker=$(realpath "${2:?usage: docs_options_test.sh SOURCE CHECKER}")
page=$source/packaging/man/stretchblt-check.1

options=$("$checker" --help | grep -oE '^  (-h, )?--[a-z-]+' | grep -oE -- '--[a-z-]+')
[[ -n "$options" ]] || { echo "FAIL: --help lists no option" >&2; exit 1; }
# The indented lines that open the README's section on the checker.
synopsis=$(sed -n '/^## The checker/,/^[^ #]/p' "$source/README.md" | grep '^    ')
# The manual's macro lines, its escaped hyphens read as hyphens; those of its JSON section.
manual=$(grep -E '^\.B[IR]? ' "$page" | sed 's/\\-/-/g')
json_section=$(sed -n '/^\.SH JSON OUTPUT/,/^\.SH /p' "$page" | grep -E '^\.B[IR]? ')

missing=()
for option in $options; do
  grep -qE -- "(^|[[ ])$option([] ]|\$)" <<<"$synopsis" || missing+=("README synopsis: $option")
  grep -qE -- "^\.B[IR]? (.* )?$option( |\"|\$)" <<<"$manual" || missing+=("manual: $option")
done

# The JSON's member names, at every depth, of a run of one picture with the engine that runs
# in the checker itself, timed, probed, stretched, saved and on a page; of two pictures, one
# missing; and of the engines' list.
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
cd "$scratch"
# A 1 x 1 picture of 24 bits: the file header, the info header, one pixel and its padding.
python3 -c 'import struct, sys
sys.stdout.buffer.write(b"BM" + struct.pack("<IHHI", 58, 0, 0, 54) +
                        struct.pack("<IiiHHIIiiII", 40, 1, 1, 1, 24, 0, 4, 0, 0, 0, 0) +
                        bytes(4))' >one.bmp
keys() {
  python3 -c 'import json, sys
def walk(value):
    if isinstance(value, dict):
        for key, item in value.items():
            print(key)
            walk(item)
    elif isinstance(value, list):
        for item in value:
            walk(item)
walk(json.load(sys.stdin))'
}
fields=$({
  "$checker" --json --engine gdi --time --probe --stretch 9x5 --save out --report page | keys
  { "$checker" --json one.bmp missing.bmp 2>/dev/null || true; } | keys
  "$checker" --json --engines | keys
} | sort -u)
for field in $fields; do
  grep -qw -- "$field" <<<"$json_section" || missing+=("manual's JSON section: $field")
done
((${#missing[@]} == 0)) || { printf 'FAIL: no %s\n' "${missing[@]}" >&2; exit 1; }
echo "ok: the README's synopsis and the manual name each of the $(wc -w <<<"$options") options;" \
  "the manual's JSON section each of the $(wc -w <<<"$fields") fields"
