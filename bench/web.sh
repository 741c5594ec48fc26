#!/usr/bin/env bash
# The page's benchmark: builds it (web/build.sh) and runs bench/web_page.js in headless Chromium
# three times: the time from the page load to the first frame, and the CPU of the renderer
# processes idle in the main menu, standing in the game and walking.
#   bench/web.sh [SECONDS]    (each CPU window; 10 s unless given)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
bash "$repo/web/build.sh" > /dev/null
modules=$(bash "$repo/web/node-modules.sh")
for run in 1 2 3; do
  echo "run $run"
  NODE_PATH=$modules node "$repo/bench/web_page.js" "$repo/build-web/site" "${1:-10}"
done
