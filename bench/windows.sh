#!/usr/bin/env bash
# The Windows program's CPU under Wine, standing and walking in the game window, measured as
# bench/run.sh measures the native program (a virtual X server at 1024 x 768 with openbox, no
# sound): the CPU time of the program's process and of the Wine server it talks to.
#   bench/windows.sh ZIP XPROBE      ZIP from packaging/windows/build.sh, XPROBE the native probe
# Wine is not Windows: these say what the program costs under Wine on this machine, not on a PC.
set -euo pipefail
zip=$(realpath "$1") probe=$(realpath "$2")
root=$(cd "$(dirname "$0")/.." && pwd)
secs=${BENCH_SECONDS:-5}
if [ -z "${KELTO_BENCH_INNER:-}" ]; then
  export KELTO_BENCH_INNER=1
  exec xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$zip" "$probe"
fi
work=$(mktemp -d)
export WINEPREFIX=$work/wine WINEDEBUG=-all
pid=""
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2> /dev/null
  wineserver -k 2> /dev/null || true
  [ -n "${wm:-}" ] && kill "$wm" 2> /dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "bench/windows.sh: $*" >&2; exit 1; }
source "$root/tests/live/desktop.sh"
start_openbox "$work/wm.log"
unzip -q "$zip" -d "$work"
"$root/packaging/windows/wine.sh" "$WINEPREFIX" cmd /c exit
xdotool mousemove 1 1
KELTO_SCALE=1 SDL_AUDIODRIVER=dummy "$root/packaging/windows/wine.sh" "$WINEPREFIX" \
  "$work/Kelto/kelto.exe" > /dev/null 2>&1 &
pid=$!
menu=$("$probe" window "Келто-PC v1.00" 60) || fail "no main menu"
game=$(click_for "Келто" "$menu" 172 143)
"$probe" focused "$game" 5 || fail "the game window never got the focus"
server=$(pgrep -n -x wineserver64 || pgrep -n -x wineserver)
# CPU time in clock ticks of the program and the Wine server.
ticks() { awk '{ s += $14 + $15 } END { print s }' "/proc/$pid/stat" "/proc/$server/stat"; }
percent() {  # SECONDS COMMAND...: the share of one core while the command runs
  local before after t0 t1
  before=$(ticks); t0=$(date +%s%N)
  "${@:2}"
  after=$(ticks); t1=$(date +%s%N)
  awk -v d=$((after - before)) -v hz="$(getconf CLK_TCK)" -v ns=$((t1 - t0)) \
    'BEGIN { printf "%.2f", 100 * d / hz / (ns / 1e9) }'
}
# Waits the seconds out: the measurement is of the time, not a condition.
hold() { sleep "$1"; }
walk() { xdotool keydown Right; sleep "$1"; xdotool keyup Right; }
hold 2  # the splash's last moment and the first frames are not part of standing
stand=$(percent "$secs" hold "$secs")
walking=$(percent 4 walk 4)
echo "| CPU under Wine, game window, hero standing ($secs s) | $stand % |"
echo "| CPU under Wine, game window, holding Right across the first screen (4 s) | $walking % |"
