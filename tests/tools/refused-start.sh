#!/bin/sh
# A start that cannot succeed (a display that no X server serves) is said by tools/wine-run in one
# sentence, in the terminal's encoding, and the run ends with code 1.
#
#   refused-start.sh TEMPLATE WORKDIR PROGRAM
set -eu
template="$(realpath -m "$1")"; work="$(realpath -m "$2")"; prog="$(realpath -m "$3")"
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
. "$tools/run-support.sh"
# A session of its own: the program it starts gets its share of a loaded machine.
own_session REFUSED_START_OWN_SESSION "$0" "$@"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
wineserver=/usr/lib/wine/wineserver64
trap '"$wineserver" -k 2>/dev/null || true' EXIT
mkdir -p "$work"
# A display no X server serves.
n=4321
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
check() {  # check LABEL ENCODING ENVIRONMENT...
  label="$1"; encoding="$2"; shift 2
  fresh_prefix "$template" "$WINEPREFIX"
  status=0
  # (A start whose desktop process cannot reach a display rests once its check began: the stall
  # that ends the try is made short.)
  env -u LC_ALL -u LC_CTYPE -u LANG DISPLAY=":$n" WINE_RUN_STALL=20 "$@" "$tools/wine-run" "$prog" </dev/null >"$work/out" 2>&1 || status=$?
  "$wineserver" -k 2>/dev/null || true
  said="$(iconv -f "$encoding" -t UTF-8 "$work/out" 2>/dev/null)" || {
    echo "refused-start ($label): what wine-run said is not $encoding: $(od -c "$work/out" | head -3)" >&2; exit 1; }
  printf '%s\n' "$said"
  printf '%s\n' "$said" | grep -q "^wine-run: nenhum servidor X responde na tela \":$n\"; $(basename "$prog") não foi iniciado\.$" || {
    echo "refused-start ($label): wine-run did not say why the program was not started, in $encoding" >&2; exit 1; }
  [ "$status" -eq 1 ] || { echo "refused-start ($label): the run ended with code $status, not 1" >&2; exit 1; }
}
check "UTF-8" UTF-8 LANG=pt_BR.utf8
check "Latin-1" ISO-8859-1 LANG=pt_BR.ISO-8859-1
echo "refused-start: said why in the terminal's encoding and ended with code 1"
