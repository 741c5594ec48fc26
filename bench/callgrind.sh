#!/usr/bin/env bash
# Instructions per walking tick and per second of standing, counted by callgrind in the live
# program under a virtual X server: repeatable where CPU percentages on a shared machine are not.
#   bench/callgrind.sh [KELTO] [SECONDS]   (default build/app/kelto, 10 s of standing)
# Prints "walk_ir_per_tick N", "stand_ir_per_s N" and the ticks counted. Needs valgrind,
# xvfb-run and xdotool. Instrumentation is switched on only for the two windows measured.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
kelto=${1:-$repo/build/app/kelto}
secs=${2:-10}
for tool in valgrind callgrind_control xvfb-run xdotool; do
  command -v "$tool" >/dev/null || { echo "bench/callgrind.sh needs $tool" >&2; exit 2; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cat > "$work/run.sh" <<'RUN'
set -euo pipefail
kelto=$1 secs=$2 work=$3
export SDL_AUDIODRIVER=dummy SDL_VIDEODRIVER=x11 KELTO_SCALE=1
shown() { timeout 60 xdotool search --sync --onlyvisible --class kelto | head -1; }
click_at() {
  eval "$(xdotool getwindowgeometry --shell "$1")"
  xdotool mousemove $((X + $2)) $((Y + $3)) click 1
}
measure() {  # NAME SECONDS: zero the counters, let SECONDS pass, dump them into $work/NAME
  callgrind_control -z "$pid" >/dev/null
  sleep "$2"
  callgrind_control -d "$1" "$pid" >/dev/null
}
valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/cg.%p" "$kelto" \
  2>"$work/valgrind.log" &
pid=$!
menu=$(shown)
sleep 3
click_at "$menu" 172 142  # "Новая игра"
sleep 8
game=$(shown)
eval "$(xdotool getwindowgeometry --shell "$game")"
xdotool mousemove $((X + WIDTH / 2)) $((Y + HEIGHT / 2))
sleep 3
callgrind_control -i on "$pid" >/dev/null
sleep 1
measure stand "$secs"
# The walk is measured on the first screen: 3 s from 1 s after the key went down. Further on,
# the hero walks into a wall, where its walk ticks change nothing and rest.
xdotool keydown Right
sleep 1
measure walk 3
xdotool keyup Right
kill "$pid"
wait "$pid" 2>/dev/null || true
RUN
xvfb-run -a -s "-screen 0 1024x768x24" bash "$work/run.sh" "$kelto" "$secs" "$work"

# Total instructions of a dump, and the calls of the functions whose names hold a string.
total() { awk '/^(summary|totals):/ { print $2; exit }' "$1"; }
calls() {
  awk -v want="$2" '
    /^c?fn=\(/ { match($0, /\([0-9]+\)/); id = substr($0, RSTART, RLENGTH)
                 rest = substr($0, RSTART + RLENGTH + 1); if (rest != "") name[id] = rest
                 callee = ($1 ~ /^cfn=/) ? id : "" ; next }
    /^calls=/ { if (callee != "" && index(name[callee], want)) { split($0, a, /[= ]/); n += a[2] }
                callee = ""; next }
    { callee = "" }
    END { print n + 0 }' "$1"
}
# The first dump is the standing window, the second the walk.
stand=$(ls "$work"/cg.*.1)
walk=$(ls "$work"/cg.*.2)
stand_ticks=$(calls "$stand" Timer2_Timer)
walk_ticks=$(calls "$walk" Timer4_Timer)
echo "stand_ticks $stand_ticks"
echo "walk_ticks $walk_ticks"
# Standing, the program sleeps nearly all the time, so valgrind's slowness does not stretch the
# seconds measured.
awk -v ir="$(total "$stand")" -v s="$secs" 'BEGIN { printf "stand_ir_per_s %.0f\n", ir / s }'
awk -v ir="$(total "$walk")" -v t="$walk_ticks" 'BEGIN { printf "walk_ir_per_tick %.0f\n", ir / t }'
[ -n "${CALLGRIND_KEEP:-}" ] && cp "$stand" "$CALLGRIND_KEEP.stand" && cp "$walk" "$CALLGRIND_KEEP.walk"
true
