# Shell functions for the scripts that run Winelib programs each on a prefix and a display of
# their own (tools/wine-test and the tests of the start itself). Sourced, not run.

# fresh_prefix TEMPLATE PREFIX: PREFIX made anew from the prefix TEMPLATE (made once by
# make-prefix): its files hard-linked (nothing rewrites the 700 MB of the Windows folder in
# place), real copies of the registry, which wineserver saves into, and of the prefix's
# timestamp. A server left by an interrupted earlier run still holds the old prefix; it is gone
# before the prefix is made anew.
fresh_prefix() {
  if [ -d "$2" ]; then
    WINEPREFIX="$2" /usr/lib/wine/wineserver64 -k 2>/dev/null || true
    WINEPREFIX="$2" /usr/lib/wine/wineserver64 -w 2>/dev/null || true
  fi
  rm -rf "$2"
  mkdir -p "$(dirname "$2")"
  cp -al "$1" "$2"
  rm -f "$2/wineserver"
  for file in "$2"/*.reg "$2"/.update-timestamp; do
    [ ! -e "$file" ] || cp --remove-destination "$1/$(basename "$file")" "$file"
  done
}

# private_xvfb WORKDIR [SCREEN]: starts an Xvfb of its own (its pid in xvfb_pid, for the
# caller to end) and exports its DISPLAY, or says why not and answers 1. The X server picks its
# display's number itself (-displayfd), which several runs starting at once cannot race for;
# one that then does not answer there (servers starting at once can race for a number, and the
# loser can take the winner's socket with it) is ended and started anew. Its start is awaited
# while it runs: a loaded machine may take long. The server does not reset when its last client
# leaves (-noreset): a reset closes a client that connected meanwhile, as the window manager or
# the program connecting right after the look at the display, which then finds no display.
private_xvfb() {
  starts=0
  while :; do
    starts=$((starts + 1))
    rm -f "$1/display"
    Xvfb -displayfd 3 -screen 0 "${2:-1280x1024x24}" -nolisten tcp -noreset 3>"$1/display" >"$1/xvfb.log" 2>&1 &
    xvfb_pid=$!
    while [ ! -s "$1/display" ] && kill -0 "$xvfb_pid" 2>/dev/null; do
      sleep 0.1
    done
    if [ -s "$1/display" ] && DISPLAY=":$(head -n1 "$1/display")" xwininfo -root >/dev/null 2>&1; then
      break
    fi
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
    xvfb_pid=""
    if [ $starts -ge 5 ]; then
      echo "the X server did not start and answer in $starts tries:" >&2
      cat "$1/xvfb.log" >&2
      return 1
    fi
  done
  export DISPLAY=":$(head -n1 "$1/display")"
}

# own_session VARIABLE SCRIPT ARGS...: runs SCRIPT again with ARGS as a session of its own, and
# exits with its status; does nothing in the run so started (VARIABLE set). Linux shares the
# processor between sessions first (autogroups): every run that ctest starts would otherwise
# share one session's part with all the others, and on a machine loaded from other sessions a
# Wine program's start then takes many minutes, and a script that watches a start (looks every
# few hundredths of a second) misses what it watches for. An interrupt or a stop reaches the whole
# run. Each script has its own VARIABLE, so that a run it starts gets a session of its own too.
own_session() {
  own_session_variable="$1"; shift
  eval "[ -z \"\${$own_session_variable:-}\" ]" || return 0
  command -v setsid >/dev/null 2>&1 || return 0
  env "$own_session_variable=1" setsid --wait "$@" &
  own_session_run=$!
  trap 'kill -TERM -- "-$own_session_run" 2>/dev/null || kill -TERM "$own_session_run" 2>/dev/null; wait "$own_session_run" 2>/dev/null; exit 130' INT TERM
  own_session_status=0
  wait "$own_session_run" || own_session_status=$?
  exit $own_session_status
}
