#!/bin/sh
# A test program killed as it exits (status 137, as Wine's server kills a process slow to go on a
# busy machine) counts as passed through tools/wine-test only when its whole report says that
# every test passed; a failed or cut report keeps the status.
#
#   killed-at-exit.sh TEMPLATE WORKDIR PROGRAM
set -eu
template="$1"; work="$2"; prog="$3"
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
mkdir -p "$(dirname "$work")"
failed=0
for case in "passed 0" "failed 137" "cut 137"; do
  way="${case% *}"; want="${case#* }"
  status=0
  "$tools/wine-test" "$template" "$work/$way" "$prog" -- "$way" >"$work.$way.out" 2>&1 || status=$?
  if [ "$status" != "$want" ]; then
    echo "killed-at-exit: a program killed after a $way report ended the run with $status, not $want:" >&2
    cat "$work.$way.out" >&2
    failed=1
  fi
done
[ $failed -eq 0 ] && echo "killed-at-exit: a killed program's run stands on its whole report"
exit $failed
