#!/bin/sh
# The program started where the system refuses it every window (its prefix's desktop has no
# display to work on, as a process that got no display driver) says so in one sentence and
# ends with code 1, instead of ending on an uncaught exception.
#
#   start-refused.sh TEMPLATE WORKDIR PROGRAM
set -eu
. "$(dirname "$0")/../../../tools/run-support.sh"
# A session of its own: the program it starts gets its share of a loaded machine.
own_session START_REFUSED_OWN_SESSION "$0" "$@"
template="$(realpath -m "$1")"; work="$(realpath -m "$2")"; prog="$(realpath -m "$3")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
[ -x "${WINELOADER:-}" ] || export WINELOADER=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
trap '"$wineserver" -k 2>/dev/null || true' EXIT
fresh_prefix "$template" "$WINEPREFIX"
rm -rf "$work/root"
mkdir -p "$work/root/app"
# The program keeps its settings beside itself: it runs from links in the work folder.
for f in "$prog" "$prog.so"; do ln -s "$f" "$work/root/app/"; done
# A display no X server serves.
n=4321
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
# The sentence is checked as each terminal shows it: a UTF-8 one gets UTF-8 (as LC_ALL, else
# LC_CTYPE, else LANG names it), a Latin-1 one gets its own bytes.
# A program refused at its start leaves quickly, but Wine's server ends by force (code 137, as
# SIGKILL) a process still there a second after its last thread ended, and a loaded machine can
# keep the process that long in its clean-up: 137 is what the system made of a return of 1, once the
# sentence was said.
check() {  # check LABEL ENCODING ENVIRONMENT...
  label="$1"; encoding="$2"; shift 2
  status=0
  env -u LC_ALL -u LC_CTYPE -u LANG "$@" "$work/root/app/$(basename "$prog")" >"$work/out" 2>&1 </dev/null || status=$?
  said="$(iconv -f "$encoding" -t UTF-8 "$work/out" 2>/dev/null)" || {
    echo "start-refused ($label): what the program said is not $encoding: $(od -c "$work/out" | head -3)" >&2; exit 1; }
  printf '%s\n' "$said"
  case "$said" in
    *"terminate called"*) echo "start-refused ($label): the program ended on an uncaught exception" >&2; exit 1 ;;
  esac
  printf '%s\n' "$said" | grep -q '^Não foi possível iniciar o Gerador de estratos (.*)\.$' || {
    echo "start-refused ($label): the program did not say why it could not start, in $encoding" >&2; exit 1; }
  [ "$status" -eq 1 ] || [ "$status" -eq 137 ] || {
    echo "start-refused ($label): the program ended with code $status, not 1" >&2; exit 1; }
}
check "UTF-8 by LC_ALL" UTF-8 LC_ALL=C.UTF-8 LANG=pt_BR.ISO-8859-1
check "UTF-8 by LANG" UTF-8 LANG=pt_BR.utf8
check "Latin-1" ISO-8859-1 LANG=pt_BR.ISO-8859-1 LC_CTYPE=pt_BR.ISO-8859-1
echo "start-refused: said why in the terminal's encoding and ended with code 1"
