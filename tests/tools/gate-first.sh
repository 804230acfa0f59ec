#!/bin/sh
# A program that waits at its start gate has made no use of its prefix's desktop yet: while it
# waits, its display driver is not loaded. tools/wine-run starts such a program before the
# desktop is up; one whose libraries use the desktop as they load takes its display then, and
# is left to Wine's own ten-second wait for a desktop that a busy machine may not make in time.
#
#   gate-first.sh TEMPLATE WORKDIR PROGRAM
set -eu
. "$(dirname "$0")/../../tools/run-support.sh"
# A session of its own: the program it starts gets its share of a loaded machine.
own_session GATE_FIRST_OWN_SESSION "$0" "$@"
template="$(realpath -m "$1")"; work="$(realpath -m "$2")"; prog="$(realpath -m "$3")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
[ -x "${WINELOADER:-}" ] || export WINELOADER=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
pid=""; xvfb_pid=""
cleanup() {
  exec 9>&- 2>/dev/null || true
  # A program that has not opened its gate yet would wait there for a writer that never comes;
  # the server it may have started by then goes after it.
  [ -z "$pid" ] || { kill -KILL "$pid" 2>/dev/null; wait "$pid" 2>/dev/null; } || true
  "$wineserver" -k 2>/dev/null || true
  [ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true
}
trap cleanup EXIT
trap 'exit 130' INT TERM
fresh_prefix "$template" "$WINEPREFIX"
rm -f "$work/gate"
# A display and a desktop are up, as a program meets them once its gate opens: a driver loaded
# before then comes from them.
private_xvfb "$work" 640x480x24
# Waits until the command "$@" succeeds, for up to ten minutes (a bound for a hang, not for a
# slow machine); else says that WHAT did not come, and the test fails.
await() {
  what="$1"; shift
  tries=0
  until "$@"; do
    tries=$((tries + 1))
    if [ $tries -ge 6000 ]; then
      echo "gate-first: $what did not come within ten minutes" >&2
      exit 1
    fi
    sleep 0.1
  done
}
desktop_shown() {
  xwininfo -root -tree 2>/dev/null | grep -qF '"explorer.exe" "explorer.exe"'
}
# The program is at its gate once it holds the gate open for reading. The script's own gate,
# open for reading and writing, is in the program's process too for a moment after the start,
# until the start's redirections close it: on a busy machine a look can come in that moment.
at_gate() {
  if ! kill -0 "$pid" 2>/dev/null; then
    cat "$work/out"
    echo "gate-first: the program ended before it came to its gate" >&2
    exit 1
  fi
  for fd in /proc/"$pid"/fd/*; do
    [ "$(readlink "$fd" 2>/dev/null)" = "$work/gate" ] || continue
    flags=$(sed -n 's/^flags:[[:space:]]*//p' "/proc/$pid/fdinfo/${fd##*/}" 2>/dev/null)
    [ -n "$flags" ] && [ $((0$flags & 3)) -eq 0 ] && return 0
  done
  return 1
}
WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d" "$WINELOADER" 'C:\windows\system32\explorer.exe' /desktop \
  </dev/null >/dev/null 2>&1 &
await "the prefix's desktop" desktop_shown

mkfifo "$work/gate"
# Held open for reading and writing, the gate opens at once for the program; it is told nothing,
# and ends when the gate closes.
exec 9<>"$work/gate"
WINE_RUN_START_GATE="$work/gate" "$prog" </dev/null >"$work/out" 2>&1 9>&- &
pid=$!
await "the program's gate" at_gate
if grep -q 'winex11' "/proc/$pid/maps"; then
  echo "gate-first: $(basename "$prog") loaded the display driver before its gate: its libraries used the desktop as they loaded" >&2
  exit 1
fi
echo "gate-first: $(basename "$prog") waits at its gate with no use of the desktop made"
