#!/usr/bin/env bash
# The places that name every engine but are not made from the list in engines/CMakeLists.txt:
# the manual page's --engine paragraph (its notes are its own), scripts/engine-names (the
# scripts' reader of the list) and debian/control's Build-Depends (each engine's packages, or
# the package build skips the engine). Each failure names the place that is out of step.
#
#   engine_lists_test.sh SOURCE "NAMES" "PACKAGES"   (the list's, each space-separated)
set -euo pipefail
source=${1:?usage: engine_lists_test.sh SOURCE NAMES PACKAGES}
read -ra names <<<"${2:?usage: engine_lists_test.sh SOURCE NAMES PACKAGES}"
read -ra packages <<<"${3:?usage: engine_lists_test.sh SOURCE NAMES PACKAGES}"
list=engines/CMakeLists.txt
wanted=$(printf '%s\n' "${names[@]}")
failed=0
fail() { echo "FAIL: $*" >&2; failed=1; }

# The manual's engines: from ".BI \-\-engine" to ".B all", each ".B name" or ".BR name ,".
page=packaging/man/stretchblt-check.1
from_page=$(sed -n '/^\.BI \\-\\-engine " NAME"$/,/^\.B all$/p' "$source/$page" |
  sed -n 's/^\.BR\{0,1\} \([a-z][a-z0-9]*\)\( ,\)\{0,1\}$/\1/p' | grep -vx all || true)
[[ "$from_page" == "$wanted" ]] ||
  fail "$page: the --engine paragraph names [$(echo $from_page)], $list's list [${names[*]}]"

from_script=$("$source/scripts/engine-names" "$source")
[[ "$from_script" == "$wanted" ]] ||
  fail "scripts/engine-names reads [$(echo $from_script)] from $list, the build [${names[*]}]"

build_depends=$("$source/scripts/install-deps" --list)
for package in "${packages[@]}"; do
  grep -qx -- "$package" <<<"$build_depends" ||
    fail "debian/control: Build-Depends misses $package, which $list's list names"
done

((failed == 0)) || exit 1
echo "ok: the manual, scripts/engine-names and debian/control are in step with $list"
