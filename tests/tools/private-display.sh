#!/bin/sh
# The private display of a test run (tools/run-support.sh) serves clients that come one after
# another, as the window manager and the program each connect after a look at the display has
# ended.
#
#   private-display.sh WORKDIR CLIENTS_PROGRAM
set -eu
work="$1"; clients="$2"
tools="$(cd "$(dirname "$0")/../../tools" && pwd)"
. "$tools/run-support.sh"
mkdir -p "$work"
xvfb_pid=""
trap '[ -z "$xvfb_pid" ] || kill "$xvfb_pid" 2>/dev/null || true' EXIT
private_xvfb "$work"
"$clients" 500
