#!/usr/bin/env bash
# The Windows build's tests, on Debian: cross-builds both packages (packaging/windows/build.sh),
# then under Wine runs the unit tests and every replay script (ctest in the Windows build folder:
# the same expected output as natively, line ends included) and plays both packages
# (tests/windows/live.sh). The libraries come from a cache outside the checkout when it is there.
#
#   tests/windows.sh [BUILD]     BUILD defaults to build-win
set -euo pipefail
cd "$(dirname "$0")/.."
started=$(date +%s)
build=$(realpath -m "${1:-build-win}")
mapfile -t packages < <(packaging/windows/build.sh "$build" | tail -n 2)

# One Wine prefix for the unit tests and replays, its server kept running between them and
# ended at the end whatever happens.
export WINEPREFIX=$build/wine WINEDEBUG=-all
trap 'wineserver -k 2> /dev/null || true' EXIT
packaging/windows/wine.sh "$WINEPREFIX" cmd /c exit > /dev/null 2>&1
wineserver -w
wineserver -p
# Wine's own services start with the first program and stay while the server does: started here,
# they hold no test's output open (ctest would wait for it to close).
packaging/windows/wine.sh "$WINEPREFIX" cmd /c exit > /dev/null 2>&1
ctest --test-dir "$build" --output-on-failure -j "${KELTO_JOBS:-2}"
wineserver -k 2> /dev/null || true

# The live test drives the windows with the native probe (the native build's own).
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo > /dev/null
cmake --build build --target xprobe -j "${KELTO_JOBS:-2}" > /dev/null
bash tests/windows/live.sh "${packages[0]}" "${packages[1]}" build/tests/xprobe

for p in "${packages[@]}"; do echo "windows: $(basename "$p") $(du -h "$p" | cut -f1)"; done
echo "windows: built and tested in $(($(date +%s) - started)) s"
