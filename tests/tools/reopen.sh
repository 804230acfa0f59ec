#!/bin/sh
# A program started again right after its last run ended (a user who closes the program and opens
# it again) starts as Wine's own start does, on the prefix's server while that server still runs,
# and no such start is cut off by the server's end:
# - with a server of the prefix started to persist (wineserver -p), which never ends, the start
#   does not wait for it to end;
# - started again at moments that span the server's end once its last program left, every run
#   ends with the program's own status and no failed try said.
#
#   reopen.sh TEMPLATE WORKDIR REPORT_THEN_END
set -eu
. "$(dirname "$0")/../../tools/run-support.sh"
own_session REOPEN_OWN_SESSION "$0" "$@"
template="$(realpath -m "$1")"; work="$(realpath -m "$2")"; prog="$(realpath -m "$3")"
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all GTEST_OUTPUT="xml:$work/report.xml"
[ -x "${WINELOADER:-}" ] || export WINELOADER=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
xvfb_pid=""; run_pid=""
cleanup() {
  [ -z "$run_pid" ] || { kill "$run_pid" 2>/dev/null; wait "$run_pid" 2>/dev/null; } || true
  "$wineserver" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM
mkdir -p "$work"
fresh_prefix "$template" "$WINEPREFIX"
private_xvfb "$work" 640x480x24
failed=0

# Whether a process of this prefix waits for the prefix's server to end (wineserver -w).
waits_for_server() {
  for env in $(grep -lsxzF "WINEPREFIX=$WINEPREFIX" /proc/[0-9]*/environ 2>/dev/null); do
    case "$({ tr '\0' ' ' <"${env%/environ}/cmdline"; } 2>/dev/null)" in
      *wineserver*" -w "*) return 0 ;;
    esac
  done
  return 1
}

# run NAME: one run of the program through wine-run, watched until it ends; it must end with the
# program's own status (0) and say no failed try. With WATCH_WAIT set, a start that waits for the
# server to end fails the run.
run() {
  name="$1"
  rm -f "$work/report.xml"
  "$tools/wine-run" "$prog" passed 0 </dev/null >"$work/$name.out" 2>&1 &
  run_pid=$!
  waited=""
  while kill -0 "$run_pid" 2>/dev/null; do
    if [ -n "${WATCH_WAIT:-}" ] && [ -z "$waited" ] && waits_for_server; then
      waited=1
      echo "reopen: the start ($name) waits for the prefix's server to end, which was started to persist" >&2
      failed=1
    fi
    sleep 0.1
  done
  status=0
  wait "$run_pid" || status=$?
  run_pid=""
  if [ "$status" != 0 ] || grep -q '^wine-run:' "$work/$name.out" || [ ! -s "$work/report.xml" ]; then
    echo "reopen: the run $name ended with $status (0 wanted, with the program's report and no failed try):" >&2
    cat "$work/$name.out" >&2
    failed=1
  fi
}

# A server that persists: the start goes to it at once.
"$wineserver" -p
WATCH_WAIT=1 run persisting
"$wineserver" -k 2>/dev/null || true
"$wineserver" -w 2>/dev/null || true

# Started again at once and at moments after the last run's end that span the server's grace (a
# second) and its end, each once the last run ended.
run first
for delay in 0 0.3 0.6 0.9 1.2 1.5 1.8 2.1 2.4 2.7 3.0 3.5; do
  sleep "$delay"
  run "after-$delay"
done
[ $failed -eq 0 ] && echo "reopen: every start after a run went to the running server or a new one, whole"
exit $failed
