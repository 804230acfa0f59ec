#!/bin/sh
# The program started by tools/wine-test (and so tools/wine-run) in a fresh prefix reaches its
# main window on the X server when the prefix's desktop process comes late, as on a machine too
# busy to run it: every desktop process of the prefix is stopped as it appears, and all are let
# go SECONDS after the first. A start that leaves the desktop to Wine's own ten-second wait gets
# no display and never shows the window.
#
# With LATE_DESKTOP_MODE=start-up, the program is also late itself, as a busy machine loads it:
# it is held from the start of each start-up of its prefix's server (wineboot) until two seconds
# after that start-up ended (let run a moment whenever the start-up waits on it), and only the
# desktop processes that appear after a start-up ended are stopped, each for SECONDS. A desktop
# process that the start-up starts is let make its windows before the start-up goes on (the
# start-up is held meanwhile, ten seconds at most), as a slow start-up lets it: the server closes that desktop a second after the start-up ends, so a start that counts on
# it is left to Wine's own wait.
#
# With LATE_DESKTOP_MODE=killed-first, the first desktop process of the prefix is killed as it
# appears, before it made the desktop (SECONDS is not used): the program's start makes the desktop
# with another and reaches its window without a failed try, which would cost a new server.
#
# With LATE_DESKTOP_MODE=killed-after-window, the first desktop process of the prefix is stopped
# once its first window shows and killed once the program has found the desktop made and waits for
# its answer (SECONDS is not used). That desktop cannot be made again with this server (a new
# desktop process finds the dead one's desktop window and ends), so the program's check says so at
# once and wine-run makes the desktop with a new server: the run passes when the window shows and
# its one failed try names the desktop process's end. A check that waits for the answer of a
# process that is gone stalls until wine-run gives the try up for doing no work, or for good.
#
#   late-desktop.sh TEMPLATE WORKDIR PROGRAM SECONDS [TITLE]
# TITLE is the window's title (default: the strata generator's main window), also given to the
# program as its one argument.
set -eu
template="$(realpath -m "$1")"; work="$(realpath -m "$2")"; prog="$(realpath -m "$3")"; seconds="$4"
title="${5:-Gerador de estratos}"
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
# The stopper, one process that looks every few hundredths of a second
# (tests/tools/programs/DesktopStopper.cpp), is named by LATE_DESKTOP_STOPPER. The script runs
# as a session of its own: on a loaded machine a share of ctest's session is too small for the
# stopper to see a process appear.
stopper="${LATE_DESKTOP_STOPPER:?the desktop stopper (LATE_DESKTOP_STOPPER) is not named}"
. "$tools/run-support.sh"
own_session LATE_DESKTOP_OWN_SESSION "$0" "$@"
prefix="$work/prefix"
wineserver=/usr/lib/wine/wineserver64
mkdir -p "$work"
rm -f "$work/display" "$work/stopped" "$work/run.out"
# What the stopper did to the desktop processes: stopped them, or killed the first.
evidence="$work/stopped"
case "${LATE_DESKTOP_MODE:-}" in killed-first|killed-after-window) evidence="$work/killed" ;; esac

run_pid=""; stopper_pid=""
cleanup() {
  [ -z "$stopper_pid" ] || kill "$stopper_pid" 2>/dev/null || true
  # The program is ended with its prefix's server; wine-test then ends its X server.
  WINEPREFIX="$prefix" "$wineserver" -k 2>/dev/null || true
  [ -z "$run_pid" ] || wait "$run_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# One run: the stopper beside the program started by wine-test, and the window awaited for
# minutes (a bound for a hang, not for a slow machine). A stopper that missed the desktop process
# (it made the desktop before a look of the stopper's, on a machine busy at that moment) proves
# nothing, and the run is made again, up to three times.
attempt=0
while :; do
  attempt=$((attempt + 1))
  # (The display of an earlier run is gone: its number may be another run's by now.)
  rm -f "$work/display" "$work/held" "$work/stopped" "$work/killed"
  case "${LATE_DESKTOP_MODE:-}" in
    start-up) "$stopper" start-up "$prefix" "$work" "$seconds" "$(basename "$prog")" & ;;
    killed-first) "$stopper" killed-first "$prefix" "$work" & ;;
    killed-after-window) "$stopper" killed-after-window "$prefix" "$work" & ;;
    *) "$stopper" all "$prefix" "$work" "$seconds" & ;;
  esac
  stopper_pid=$!
  if [ $# -ge 5 ]; then
    "$tools/wine-test" "$template" "$work" "$prog" -- "$title" >"$work/run.out" 2>&1 &
  else
    "$tools/wine-test" "$template" "$work" "$prog" >"$work/run.out" 2>&1 &
  fi
  run_pid=$!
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
  [ -z "$shown" ] || [ -s "$evidence" ] || [ $attempt -ge 3 ] || {
    echo "late-desktop: run $attempt held back no desktop process (it was quicker than the stopper's look); made again"
    cleanup
    run_pid=""; stopper_pid=""
    continue
  }
  # The stopper asks the display whether the desktop is made; the program asks the server. A
  # desktop process stopped after it made its windows on the server, their X windows still in its
  # unsent requests, or after it made the desktop window there and before it named the display,
  # looks unmade to the display, and its kill is the end of a desktop already begun, which only a
  # new server mends: that run proves nothing of a first desktop process killed before it made
  # the desktop, and is made again.
  if [ "${LATE_DESKTOP_MODE:-}" = killed-first ] && [ -n "$shown" ] && [ $attempt -lt 3 ] &&
     grep -q '^wine-run: o processo da .* terminou \(depois de faz\|enquanto a faz\)' "$work/run.out"; then
    echo "late-desktop: run $attempt killed the desktop process after it had begun the desktop on the server; made again"
    cleanup
    run_pid=""; stopper_pid=""
    continue
  fi
  break
done
cat "$work/run.out"
if [ ! -s "$evidence" ]; then
  echo "late-desktop: no desktop process of the prefix was seen to be held back; the run proves nothing" >&2
  exit 1
fi
if [ "${LATE_DESKTOP_MODE:-}" = start-up ] && [ ! -s "$work/held" ]; then
  echo "late-desktop: the program was not seen to be held through its server's start-up; the run proves nothing" >&2
  exit 1
fi
if [ "${LATE_DESKTOP_MODE:-}" = killed-first ]; then
  what="with its first desktop process killed"
  echo "late-desktop: killed:"; cat "$work/killed"
elif [ "${LATE_DESKTOP_MODE:-}" = killed-after-window ]; then
  what="with its first desktop process killed after it made the desktop"
  echo "late-desktop: killed:"; cat "$work/killed"
else
  what="with the desktop stopped $seconds s"
  echo "late-desktop: stopped:"; cat "$work/stopped"
fi
if [ -z "$shown" ]; then
  echo "late-desktop: $what, the program's window never showed" >&2
  exit 1
fi
# Held this way, a start that makes the desktop for the program needs no second try: a try that
# failed here (said in a line of wine-run's) lost a race that a loaded machine loses every time,
# or gave up a desktop that another desktop process makes at far less cost than a new server.
# A desktop whose process ended after making it is made again only with a new server: one failed
# try, which names the desktop process's end (with or without the accent, by the terminal's
# encoding), not a try given up for doing no work.
if [ "${LATE_DESKTOP_MODE:-}" = killed-after-window ]; then
  failed="$(grep -c '^wine-run:' "$work/run.out" || true)"
  lost="$(grep -c '^wine-run: o processo da .rea de trabalho do Wine terminou' "$work/run.out" || true)"
  if [ "$failed" -ne 1 ] || [ "$lost" -ne 1 ]; then
    echo "late-desktop: the desktop process's end was not named by the run's one failed try ($failed failed tries)" >&2
    exit 1
  fi
elif [ -n "${LATE_DESKTOP_MODE:-}" ] && grep -q '^wine-run:' "$work/run.out"; then
  echo "late-desktop: the program reached its window only after a failed try" >&2
  exit 1
fi
echo "late-desktop: $what, the program reached its window"
