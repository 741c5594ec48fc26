#!/usr/bin/env bash
# The page's benchmark: builds it (web/build.sh) unless a built site folder is given, runs
# bench/web_page.js in headless Chromium three times and prints the median of each figure, the
# three runs after it: the page's weight raw and gzip-compressed, the main menu drawn at 10 Mbit/s
# sent gzip-compressed, the CPU of the page's process and of every process of the browser idle in
# the menu, standing, walking and with the menu bar sliding, beside the floor page
# (bench/web_floor.html, the walk's drawing alone), the walk's wake-ups and frames, and memory.
#   bench/web.sh [SECONDS] [SITE_DIR]    (each CPU window; 10 s unless given)
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-10}
site=${2:-}
if [ -z "$site" ]; then
  bash "$repo/web/build.sh" > /dev/null
  site=$repo/build-web/site
fi
modules=$(bash "$repo/web/node-modules.sh")
runs=$(mktemp)
trap 'rm -f "$runs"' EXIT
for run in 1 2 3; do
  echo "run $run" >&2
  NODE_PATH=$modules node "$repo/bench/web_page.js" "$site" "$seconds" >> "$runs"
done
node - "$runs" <<'JS'
const runs = require('fs').readFileSync(process.argv[2], 'utf8').trim().split('\n').map(JSON.parse);
const median = (xs) => xs.slice().sort((a, b) => a - b)[Math.floor(xs.length / 2)];
const get = (p) => runs.map((r) => p.split('.').reduce((o, k) => o[k], r));
const row = (name, p, unit, digits = 1) => {
  const xs = get(p);
  // A figure the page does not report (an older page) is null.
  if (xs.some((x) => x === null || Number.isNaN(x))) return console.log(`| ${name} | n/a | |`);
  console.log(`| ${name} | ${median(xs).toFixed(digits)} ${unit} | ${xs.map((x) => x.toFixed(digits)).join(', ')} |`);
};
console.log('| figure | median | runs |');
console.log('|---|---|---|');
runs.forEach((r) => { r.weight.raw /= 1e6; r.weight.gzip /= 1e6; });
row('transfer, raw', 'weight.raw', 'MB', 2);
row('transfer, gzip', 'weight.gzip', 'MB', 2);
runs.forEach((r) => { r.game.menuMs /= 1000; r.game.loadedMs /= 1000; });
runs.forEach((r) => { r.game.wasmMs /= 1000; });
row('program (index.wasm) arrived, 10 Mbit/s gzip', 'game.wasmMs', 's', 2);
row('main menu drawn, 10 Mbit/s gzip', 'game.menuMs', 's', 2);
row('everything loaded, 10 Mbit/s gzip', 'game.loadedMs', 's', 2);
for (const [name, key] of [['menu idle', 'idle'], ['standing', 'standing'], ['walking', 'walking'],
                           ['menu bar sliding', 'sliding']]) {
  row(`CPU ${name}, page process`, `game.${key}.page`, '%');
  row(`CPU ${name}, all browser processes`, `game.${key}.all`, '%');
}
row('CPU floor page, page process', 'floor.page', '%');
row('CPU floor page, all browser processes', 'floor.all', '%');
runs.forEach((r) => { r.ratio = r.game.walking.all / r.floor.all; });
row('walking / floor, all processes', 'ratio', '×', 2);
row('timer callbacks while walking', 'game.walking.wakeUps', '/s');
row('of them finding no tick due', 'game.walking.idleWakeUps', '/s');
row('frames drawn while walking', 'game.walking.frames', '/s');
row('wasm memory', 'game.wasmMb', 'MB');
row('page process memory (RSS)', 'game.pageRssMb', 'MB');
JS
