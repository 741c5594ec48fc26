#!/usr/bin/env bash
# The hardening steps of CI, after the ordinary build and tests:
#   1. a build with AddressSanitizer, LeakSanitizer and UndefinedBehaviorSanitizer, and every
#      test of it (unit tests and every replay script), leaks on (the live tests under Xvfb run in
#      the ordinary build only);
#   2. the fuzz targets, each for a bounded time (fuzz/run.sh);
#   3. virtual play by a seeded random player: one hour in the ordinary build (build/) with every
#      repaint compared with the window drawn whole, then ten hours under the sanitizers without
#      that comparison (it is most of a long play's time, several times more under them).
# About 20 minutes on 2 cores. Knobs: KELTO_JOBS (2), KELTO_ASAN_BUILD (../build-asan),
# KELTO_FUZZ_BUILD (../build-fuzz), KELTO_FUZZ_SECONDS (60), KELTO_CHECKED_HOURS (1),
# KELTO_LONGPLAY_HOURS (10), KELTO_LONGPLAY_SEED (1).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
jobs=${KELTO_JOBS:-2}
asan=${KELTO_ASAN_BUILD:-$root/../build-asan}
export KELTO_FUZZ_BUILD=${KELTO_FUZZ_BUILD:-$root/../build-fuzz}

step() { printf '\n== %s (%s)\n' "$*" "$(date +%T)"; }

# clang for the fuzzers; ninja when present.
command -v clang++ > /dev/null || packaging/packages.sh install hardening
generator=()
command -v ninja > /dev/null && generator=(-G Ninja)

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=0:detect_stack_use_after_return=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy

failed=()
step "sanitizer build in $asan"
cmake -S "$root" -B "$asan" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKELTO_SANITIZE=ON -DKELTO_LIVE_TESTS=OFF \
  > /dev/null
cmake --build "$asan" -j "$jobs"

step "every test under the sanitizers"
# Here resting timers still tick, and each resting tick is checked to change nothing.
KELTO_CHECK_RESTING=1 ctest --test-dir "$asan" --output-on-failure -j "$jobs" ||
  failed+=("sanitizer tests")

step "fuzzing"
bash "$root/fuzz/run.sh" "${KELTO_FUZZ_SECONDS:-60}" || failed+=("fuzzing")

step "long play, every repaint compared with the whole window, every resting tick checked"
"$root/build/tools/longplay/kelto-longplay" --hours "${KELTO_CHECKED_HOURS:-1}" \
  --seed "${KELTO_LONGPLAY_SEED:-1}" --resting-check || failed+=("long play with the checks")

step "long play under the sanitizers, resting timers resting"
# The memory check compares the end with the first hour: AddressSanitizer's quarantine of freed
# memory (256 MB by default) fills at its own pace and moved that by tens of MB from run to run,
# so a small one here keeps the figure about the program.
ASAN_OPTIONS=$ASAN_OPTIONS:quarantine_size_mb=16 \
"$asan/tools/longplay/kelto-longplay" --hours "${KELTO_LONGPLAY_HOURS:-10}" \
  --seed "${KELTO_LONGPLAY_SEED:-1}" --no-repaint-check || failed+=("long play")

if [ ${#failed[@]} -gt 0 ]; then
  step "FAILED: ${failed[*]}"
  exit 1
fi
step "hardening steps passed"
