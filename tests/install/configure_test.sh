#!/usr/bin/env bash
# A plain configure on a machine without GoogleTest and Google Benchmark (hidden from CMake):
# it succeeds, says that the tests and the benchmark are off, and still has both programs.
#
#   configure_test.sh SOURCE
set -euo pipefail
source=${1:?usage: configure_test.sh SOURCE}
build=$(mktemp -d)
trap 'rm -rf "$build"' EXIT

fail() { echo "FAIL: $*" >&2; exit 1; }

cmake -S "$source" -B "$build" -G Ninja -DCMAKE_DISABLE_FIND_PACKAGE_GTest=ON \
  -DCMAKE_DISABLE_FIND_PACKAGE_benchmark=ON >"$build/configure.out" 2>&1 ||
  fail "the configure failed: $(cat "$build/configure.out")"
for line in 'GoogleTest not found .*: the tests are off' \
            'Google Benchmark not found .*: the benchmark is off'; do
  grep -q -- "$line" "$build/configure.out" || fail "no line '$line' in: $(cat "$build/configure.out")"
done
targets=$(ninja -C "$build" -t targets all)
for program in stretchblt-test stretchblt-check; do
  grep -q "^bin/$program:" <<<"$targets" || fail "no target for $program"
done
! grep -q '^bin/.*_tests:' <<<"$targets" || fail "test binaries without GoogleTest"
echo "ok: without GoogleTest and Google Benchmark the configure builds the programs only"
