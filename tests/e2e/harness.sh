# The end-to-end tests' shared helpers; sourced after the test sets `work`, its scratch folder.

# Ends each process it is given (an empty id is skipped) and waits for it; for the exit trap,
# so a failing kill or wait must not stop it half-way.
end_processes() {
  set +e
  local pid
  for pid in "$@"; do
    if [[ -n "$pid" ]] && kill "$pid" 2>/dev/null; then
      wait "$pid" 2>/dev/null
    fi
  done
}

# Says what failed, with every non-empty log and error file of the run, and stops the test.
fail() {
  echo "FAIL: $*" >&2
  for log in "$work"/*.log "$work"/*.err; do
    [[ -s "$log" ]] && { echo "--- $(basename "$log")" >&2; cat "$log" >&2; }
  done
  exit 1
}

# Polls `command...` every 0.1 s until it succeeds or `seconds` pass.
wait_for() {
  local seconds=$1
  shift
  local tries=$((seconds * 10))
  until "$@"; do
    ((--tries > 0)) || return 1
    sleep 0.1
  done
}
