#!/usr/bin/env bash
# `cmake --install` into a temporary prefix that already holds a file of someone else's, the
# installed checker finding its engines there, then the README's removal from the manifest:
# every file installed is gone, the other file stays.
# It installs by component (every one the build has), so the manifests it writes are not the
# build's install_manifest.txt (which records the user's own install, and must survive the tests).
#
#   uninstall_test.sh BUILD
set -euo pipefail
build=${1:?usage: uninstall_test.sh BUILD}
readonly components=(Unspecified engines)
manifests=("${components[@]/#/$build/install_manifest_}")
manifests=("${manifests[@]/%/.txt}")
# lib, or lib/<triplet> where the build was configured for /usr (as the package's is); the
# engines' host program in libexec.
cached() { sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt"; }
engines=$(cached CMAKE_INSTALL_LIBDIR)/stretchblt-test/engines
host=$(cached CMAKE_INSTALL_LIBEXECDIR)/stretchblt-test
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
[[ -x "$prefix/$host/stretchblt-engine-host" ]] || fail "no $host/stretchblt-engine-host in $prefix"
[[ -f "$prefix/share/bash-completion/completions/stretchblt-check" ]] ||
  fail "no bash completion in $prefix"
# A manifest ends without a newline.
for m in "${manifests[@]}"; do cat "$m"; echo; done | sed '/^$/d' >"$manifest"
installed=$(find "$prefix" -type f ! -name other-program | sort)
diff <(echo "$installed") <(sort "$manifest") ||
  fail "the manifest (>) is not what was installed (<)"
echo "ok: $(wc -l <"$manifest") files installed, each in the manifest"

# The installed checker finds its engines' modules and host from its own path, away from the
# build: every module installed is an engine that it does not call "not installed".
listed=$(env -u STRETCHBLT_ENGINE_DIR "$prefix/bin/stretchblt-check" --engines)
for module in "$prefix/$engines"/*.so; do
  [[ -e "$module" ]] || continue
  name=$(basename "$module" .so)
  # As itself, or as its devices (gl@llvmpipe).
  grep -qE "^$name(@[a-z0-9-]+)? +" <<<"$listed" || fail "--engines lists no $name: $listed"
  ! grep -E "^$name(@[a-z0-9-]+)? .*not installed" <<<"$listed" ||
    fail "the installed $name is not found"
done
echo "ok: the installed checker finds its engines"

# As the README says, with the prefix in place of /usr/local.
xargs -d '\n' rm -f -- <"$manifest"
rmdir "$prefix/share/doc/stretchblt-test" "$prefix/$engines" "$prefix/${engines%/engines}" \
  "$prefix/$host"

left=$(find "$prefix" -type f)
[[ "$left" == "$prefix/bin/other-program" ]] || fail "after the removal: $left"
[[ "$(cat "$build/install_manifest.txt" 2>/dev/null || echo none)" == "$before_manifest" ]] ||
  fail "the build's install_manifest.txt changed"
echo "ok: every installed file removed, the other program's kept"
