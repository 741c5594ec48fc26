#!/usr/bin/env bash
# Sets up a Debian 12 machine, builds Kelto, and then plays it or runs every test.
#   ./kelto.sh play    build and start the game
#   ./kelto.sh test    build and run every test
set -euo pipefail
cd "$(dirname "$0")"

mode=${1:-play}
groups=(build)
[ "$mode" = test ] && groups+=(test)
packaging/packages.sh install "${groups[@]}"

cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$(nproc)"

case "$mode" in
  play) exec build/app/kelto ;;
  test) ctest --test-dir build --output-on-failure -j "$(nproc)" ;;
  *) echo "usage: $0 play|test" >&2; exit 2 ;;
esac
