#!/bin/sh
# A test program's run through tools/wine-test is judged by its status and by its tests' report
# alike, and a test program ends with its tests' own status.
#
#   report-verdict.sh reports TEMPLATE WORKDIR REPORT_THEN_END
#     a report that counts a failure or an error, or one cut short or missing, fails the run
#     whatever the status (a process's status can be lost at its end); a program killed as it
#     exits (status 137, as Wine's server kills a process slow to go on a busy machine) passes
#     only on a whole report that says every test passed.
#   report-verdict.sh exit-status TEMPLATE WORKDIR TEST_APP
#     after its window's filter was used, the test program ends with 0 when its tests pass and
#     with 1 when one fails (a window of it left open), on its own: wine-test had nothing to
#     correct from the report.
set -eu
mode="$1"; template="$2"; work="$3"; prog="$4"
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
mkdir -p "$(dirname "$work")"
failed=0

# run_case NAME WANT ARGUMENTS...: the run of the program with ARGUMENTS ends with status WANT.
run_case() {
  name="$1"; want="$2"; shift 2
  status=0
  "$tools/wine-test" "$template" "$work/$name" "$prog" -- "$@" >"$work.$name.out" 2>&1 || status=$?
  if [ "$status" != "$want" ] || { [ "$mode" = exit-status ] && grep -q '^wine-test: .* ended with status 0 but' "$work.$name.out"; }; then
    echo "report-verdict: the run $name ($*) ended with $status, not $want on the program's own status:" >&2
    cat "$work.$name.out" >&2
    failed=1
  fi
}

case "$mode" in
  reports)
    # report, end, the run's status wanted
    for c in "passed killed 0" "failed killed 137" "cut killed 137" \
             "passed 0 0" "failed 0 1" "errors 0 1" "cut 0 1" "none 0 1" "failed 1 1" "passed 3 3"; do
      set -- $c
      run_case "$1-$2" "$3" "$1" "$2"
    done ;;
  exit-status)
    for c in "WhenTheTestsPass 0" "WhenATestFails 1"; do
      set -- $c
      test="MainWindowFilterTest.DISABLED_ExitStatusAfterAFilter$1"
      run_case "$1" "$2" --gtest_also_run_disabled_tests --gtest_filter="$test"
      grep -q "^\[ RUN      \] $test\$" "$work.$1.out" || { echo "report-verdict: $test did not run" >&2; failed=1; }
    done ;;
  *) echo "report-verdict: no mode $mode" >&2; exit 2 ;;
esac
[ $failed -eq 0 ] && echo "report-verdict: every run ($mode) stands on its status and its whole report"
exit $failed
