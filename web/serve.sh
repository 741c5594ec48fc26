#!/usr/bin/env bash
# Serves the page built by web/build.sh on http://127.0.0.1:PORT/ (8000 unless given), sending
# the precompressed copies of its files to browsers that accept them.
#   web/serve.sh [PORT] [SITE_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
port=${1:-8000}
site=${2:-$root/build-web/site}
[ -f "$site/index.html" ] || { echo "serve: no page in $site; build it with web/build.sh" >&2; exit 1; }
echo "serve: http://127.0.0.1:$port/"
exec python3 "$root/web/serve.py" "$site" "$port"
