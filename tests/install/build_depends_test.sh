#!/usr/bin/env bash
# The README's Install section names every build dependency that debian/control lists (and
# scripts/install-deps installs), so that the two cannot drift apart.
#
#   build_depends_test.sh SOURCE
set -euo pipefail
source=${1:?usage: build_depends_test.sh SOURCE}
install_section=$(sed -n '/^## Install/,/^## /p' "$source/README.md")
missing=()
while read -r package; do
  grep -q -- "\`$package\`" <<<"$install_section" || missing+=("$package")
done < <("$source/scripts/install-deps" --list)
((${#missing[@]} == 0)) || { echo "FAIL: the README's Install section misses: ${missing[*]}" >&2; exit 1; }
echo "ok: the README's Install section names every build dependency"
