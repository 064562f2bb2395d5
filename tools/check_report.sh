# Reporting for the check scripts, which source this file: one line per check,
# "ok" or "FAIL", and a last line with the outcome.
failures=0

# check DESCRIPTION COMMAND...: runs the command and reports it under DESCRIPTION.
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok    $what"
  else
    echo "FAIL  $what"
    failures=$((failures + 1))
  fi
}

# fail DESCRIPTION: reports a check that could not even be run.
fail() {
  echo "FAIL  $1"
  failures=$((failures + 1))
}

not() { ! "$@"; }

# finish NAME: the last line, and the exit status: 1 when any check failed.
finish() {
  if [ "$failures" -gt 0 ]; then
    echo "$1: $failures failed"
    exit 1
  fi
  echo "$1: ok"
}
