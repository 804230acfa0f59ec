#!/bin/sh
# The program started by tools/wine-test (and so tools/wine-run) in a fresh prefix reaches its
# main window on the X server when the prefix's desktop process comes late: every desktop
# process of the prefix is stopped as it appears, and all are let go SECONDS after the first, as
# a machine too busy to run them would. A start that leaves the desktop to Wine's own ten-second
# wait gets no display and never shows the window.
#
#   late-desktop.sh TEMPLATE WORKDIR PROGRAM SECONDS [TITLE]
# TITLE is the window's title (default: the strata generator's main window), also given to the
# program as its one argument.
set -eu
template="$(realpath -m "$1")"; work="$(realpath -m "$2")"; prog="$(realpath -m "$3")"; seconds="$4"
title="${5:-Gerador de estratos}"
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
prefix="$work/prefix"
wineserver=/usr/lib/wine/wineserver64
mkdir -p "$work"
rm -f "$work/display" "$work/stopped" "$work/run.out"

run_pid=""; stopper_pid=""
cleanup() {
  [ -z "$stopper_pid" ] || kill "$stopper_pid" 2>/dev/null || true
  # The program is ended with its prefix's server; wine-test then ends its X server.
  WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
  [ -z "$run_pid" ] || wait "$run_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The desktop processes of the prefix, stopped as they appear; once SECONDS passed since the
# first, every one is let go and the stopper ends.
stop_desktops() {
  first=""; stopped=""
  while :; do
    for pid in $(pgrep -f 'explorer\.exe /desktop'); do
      case " $stopped " in *" $pid "*) continue ;; esac
      grep -qsxzF "WINEPREFIX=$prefix" "/proc/$pid/environ" || continue
      kill -STOP "$pid" 2>/dev/null || continue
      stopped="$stopped $pid"
      echo "$pid" >>"$work/stopped"
      [ -n "$first" ] || first="$(cut -d' ' -f1 /proc/uptime)"
    done
    if [ -n "$first" ] && awk -v a="$first" -v b="$(cut -d' ' -f1 /proc/uptime)" -v s="$seconds" 'BEGIN { exit !(b - a >= s) }'; then
      kill -CONT $stopped 2>/dev/null || true
      return 0
    fi
    sleep 0.05
  done
}
stop_desktops &
stopper_pid=$!

if [ $# -ge 5 ]; then
  "$tools/wine-test" "$template" "$work" "$prog" -- "$title" >"$work/run.out" 2>&1 &
else
  "$tools/wine-test" "$template" "$work" "$prog" >"$work/run.out" 2>&1 &
fi
run_pid=$!

# The window is awaited for minutes: a bound for a hang, not for a slow machine.
shown=""
tries=0
while [ $tries -lt 9000 ]; do
  tries=$((tries + 1))
  if [ -s "$work/display" ] &&
     DISPLAY=":$(head -n1 "$work/display")" xwininfo -root -tree 2>/dev/null | grep -qF "\"$title\""; then
    shown=1
    break
  fi
  kill -0 "$run_pid" 2>/dev/null || break
  sleep 0.1
done
cat "$work/run.out"
if [ ! -s "$work/stopped" ]; then
  echo "late-desktop: no desktop process of the prefix was seen to stop; the run proves nothing" >&2
  exit 1
fi
if [ -z "$shown" ]; then
  echo "late-desktop: with the desktop stopped $seconds s, the program's window never showed" >&2
  exit 1
fi
echo "late-desktop: with the desktop stopped $seconds s, the program reached its window"
