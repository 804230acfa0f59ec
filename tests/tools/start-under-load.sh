#!/bin/sh
# Programs started at once, each by tools/wine-test (and so tools/wine-run) in a fresh prefix and on
# a display of its own, beside CPU burners that this test starts itself, all reach their main
# windows on their X servers: a busy machine slows every start, and no start may be lost to it.
#
#   start-under-load.sh TEMPLATE WORKDIR PROGRAM COUNT BURNERS [TITLE]
# COUNT programs start at once beside BURNERS processes that spin on a CPU each (0: the machine's
# own load only; "cores": as many as the machine has cores). TITLE is the window's title (default: the strata generator's main window), also
# given to the program as its one argument. Each start's outcome and time is printed, one a line.
set -eu
template="$(realpath -m "$1")"; work="$(realpath -m "$2")"; prog="$(realpath -m "$3")"
count="$4"; burners="$5"
title="${6:-Gerador de estratos}"
[ "$burners" != cores ] || burners="$(nproc)"
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
wineserver=/usr/lib/wine/wineserver64
mkdir -p "$work"

burner_pids=""; run_pids=""
cleanup() {
  [ -z "$burner_pids" ] || kill $burner_pids 2>/dev/null || true
  for i in $(seq 1 "$count"); do
    WINEPREFIX="$work/$i/prefix" "$wineserver" -k 2>/dev/null || true
  done
  for pid in $run_pids; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

for i in $(seq 1 "$burners"); do
  sh -c 'while :; do :; done' &
  burner_pids="$burner_pids $!"
done

read -r started _ </proc/uptime
for i in $(seq 1 "$count"); do
  rm -rf "$work/$i"
  mkdir -p "$work/$i"
  if [ $# -ge 6 ]; then
    "$tools/wine-test" "$template" "$work/$i" "$prog" -- "$title" >"$work/$i.out" 2>&1 &
  else
    "$tools/wine-test" "$template" "$work/$i" "$prog" >"$work/$i.out" 2>&1 &
  fi
  run_pids="$run_pids $!"
done

# Each window is awaited for up to twenty minutes (START_UNDER_LOAD_LIMIT seconds): a bound for a
# hang, not for a slow machine.
limit="${START_UNDER_LOAD_LIMIT:-1200}"
failed=0; i=0
for pid in $run_pids; do
  i=$((i + 1))
  shown=""
  while :; do
    if [ -s "$work/$i/display" ] &&
       DISPLAY=":$(head -n1 "$work/$i/display")" xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; then
      shown=1
      break
    fi
    kill -0 "$pid" 2>/dev/null || break
    read -r now _ </proc/uptime
    [ "${now%.*}" -lt $((${started%.*} + limit)) ] || break
    sleep 0.5
  done
  read -r now _ </proc/uptime
  if [ -n "$shown" ]; then
    echo "start-under-load: start $i reached its window $((${now%.*} - ${started%.*})) s after the starts"
    # The window seen, the program goes with its server.
    WINEPREFIX="$work/$i/prefix" "$wineserver" -k 2>/dev/null || true
  else
    echo "start-under-load: start $i did not reach its window ($((${now%.*} - ${started%.*})) s after the starts):" >&2
    cat "$work/$i.out" >&2
    failed=1
  fi
done
read -r load _ </proc/loadavg
echo "start-under-load: load average at the end: $load"
[ $failed -eq 0 ] && echo "start-under-load: all $count starts beside $burners burners reached their windows"
exit $failed
