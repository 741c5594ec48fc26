#!/usr/bin/env bash
# browser.sh SITE_DIR NATIVE_REPLAY: runs browser.js in headless Chromium with puppeteer-core,
# installed from web/package-lock.json into a folder outside the checkout (once per lock file).
# KELTO_WEB_SHOTS=DIR keeps screenshots of the page there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
web=$(cd "$here/.." && pwd)
lock=$(sha256sum "$web/package-lock.json" | cut -c1-16)
modules=${KELTO_NODE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelto-web-node}/$lock
exec 9> "$(dirname "$modules").lock" 2> /dev/null || mkdir -p "$(dirname "$modules")"
exec 9> "$(dirname "$modules").lock"
flock 9
if [ ! -f "$modules/.complete" ]; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$web/package.json" "$web/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error >&2)
  touch "$modules/.complete"
fi
flock -u 9
NODE_PATH=$modules/node_modules exec node "$here/browser.js" "$1" "$2" "${KELTO_WEB_SHOTS:-}"
