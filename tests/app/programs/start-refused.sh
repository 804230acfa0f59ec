#!/bin/sh
# The program started where the system refuses it every window (its prefix's desktop has no
# display to work on, as a process that got no display driver) says so in one sentence and
# ends with code 1, instead of ending on an uncaught exception.
#
#   start-refused.sh TEMPLATE WORKDIR PROGRAM
set -eu
template="$(realpath -m "$1")"; work="$(realpath -m "$2")"; prog="$(realpath -m "$3")"
export WINEPREFIX="$work/prefix" WINEDEBUG=-all
[ -x "${WINELOADER:-}" ] || export WINELOADER=/usr/lib/wine/wine64
wineserver=/usr/lib/wine/wineserver64
trap '"$wineserver" -k 2>/dev/null || true' EXIT
if [ -d "$WINEPREFIX" ]; then
  "$wineserver" -k 2>/dev/null || true
  "$wineserver" -w 2>/dev/null || true
fi
rm -rf "$WINEPREFIX" "$work/root"
mkdir -p "$work/root/app"
cp -al "$template" "$WINEPREFIX"
rm -f "$WINEPREFIX/wineserver"
for file in "$WINEPREFIX"/*.reg "$WINEPREFIX"/.update-timestamp; do
  [ ! -e "$file" ] || cp --remove-destination "$template/$(basename "$file")" "$file"
done
# The program keeps its settings beside itself: it runs from links in the work folder.
for f in "$prog" "$prog.so"; do ln -s "$f" "$work/root/app/"; done
# A display no X server serves.
n=4321
while [ -e "/tmp/.X11-unix/X$n" ]; do n=$((n + 1)); done
export DISPLAY=":$n"
status=0
"$work/root/app/$(basename "$prog")" >"$work/out" 2>&1 </dev/null || status=$?
said="$(iconv -f CP1252 -t UTF-8 "$work/out")"
printf '%s\n' "$said"
case "$said" in
  *"terminate called"*) echo "start-refused: the program ended on an uncaught exception" >&2; exit 1 ;;
esac
printf '%s\n' "$said" | grep -q '^Não foi possível iniciar o Gerador de estratos (.*)\.$' || {
  echo "start-refused: the program did not say why it could not start" >&2; exit 1; }
[ "$status" -eq 1 ] || { echo "start-refused: the program ended with code $status, not 1" >&2; exit 1; }
echo "start-refused: said why and ended with code 1"
