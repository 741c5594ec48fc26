#!/usr/bin/env bash
# wine.sh PREFIX PROGRAM ARGS...: runs a Windows program of the build under Wine, in a Wine prefix
# of its own (made on first use), quietly. The build's emulator for its tests.
set -euo pipefail
export WINEPREFIX=$1
shift
export WINEDEBUG=${WINEDEBUG:--all}
# No Mono or Gecko: nothing of the game needs .NET or a browser, and asking for them would wait.
export WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=}
if [ ! -f "$WINEPREFIX/.booted" ]; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if [ ! -f "$WINEPREFIX/.booted" ]; then
      wineboot -i > /dev/null 2>&1
      touch "$WINEPREFIX/.booted"
    fi
  ) 9> "$WINEPREFIX.lock"
fi
exec wine "$@"
