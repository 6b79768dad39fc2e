#!/usr/bin/env bash
# `cmake --install` into a temporary prefix that already holds a file of someone else's, then
# the README's removal from the manifest: every file installed is gone, the other file stays.
# It installs by component (every one the build has), so the manifests it writes are not the
# build's install_manifest.txt (which records the user's own install, and must survive the tests).
#
#   uninstall_test.sh BUILD
set -euo pipefail
build=${1:?usage: uninstall_test.sh BUILD}
readonly components=(Unspecified engines)
manifests=("${components[@]/#/$build/install_manifest_}")
manifests=("${manifests[@]/%/.txt}")
# lib, or lib/<triplet> where the build was configured for /usr (as the package's is).
libdir=$(sed -n 's/^CMAKE_INSTALL_LIBDIR:[A-Z]*=//p' "$build/CMakeCache.txt")
engines=$libdir/stretchblt-test/engines
prefix=$(mktemp -d)
manifest=$prefix.manifest
trap 'rm -rf "$prefix" "$manifest" "${manifests[@]}"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$prefix/bin" "$prefix/share/doc"
echo theirs >"$prefix/bin/other-program"
before_manifest=$(cat "$build/install_manifest.txt" 2>/dev/null || echo none)

for component in "${components[@]}"; do
  cmake --install "$build" --prefix "$prefix" --component "$component" >/dev/null
done
[[ -x "$prefix/bin/stretchblt-check" ]] || fail "nothing installed in $prefix"
[[ -d "$prefix/$engines" ]] || fail "no $engines in $prefix"
[[ -f "$prefix/share/bash-completion/completions/stretchblt-check" ]] ||
  fail "no bash completion in $prefix"
# A manifest ends without a newline.
for m in "${manifests[@]}"; do cat "$m"; echo; done | sed '/^$/d' >"$manifest"
installed=$(find "$prefix" -type f ! -name other-program | sort)
diff <(echo "$installed") <(sort "$manifest") ||
  fail "the manifest (>) is not what was installed (<)"
echo "ok: $(wc -l <"$manifest") files installed, each in the manifest"

# As the README says, with the prefix in place of /usr/local.
xargs -d '\n' rm -f -- <"$manifest"
rmdir "$prefix/share/doc/stretchblt-test" "$prefix/share/stretchblt-test" "$prefix/$engines" \
  "$prefix/${engines%/engines}"

left=$(find "$prefix" -type f)
[[ "$left" == "$prefix/bin/other-program" ]] || fail "after the removal: $left"
[[ "$(cat "$build/install_manifest.txt" 2>/dev/null || echo none)" == "$before_manifest" ]] ||
  fail "the build's install_manifest.txt changed"
echo "ok: every installed file removed, the other program's kept"
