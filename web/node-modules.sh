#!/usr/bin/env bash
# Installs puppeteer-core (web/package-lock.json) for the browser test and benchmark into a
# folder outside the checkout, once per lock file, and prints its node_modules folder.
set -euo pipefail
web=$(cd "$(dirname "$0")" && pwd)
base=${KELTO_NODE_CACHE:-${XDG_CACHE_HOME:-$HOME/.cache}/kelto-web-node}
modules=$base/$(sha256sum "$web/package-lock.json" | cut -c1-16)
mkdir -p "$base"
exec 9> "$base/.lock"
flock 9
if [ ! -f "$modules/.complete" ]; then
  rm -rf "$modules"
  mkdir -p "$modules"
  cp "$web/package.json" "$web/package-lock.json" "$modules/"
  (cd "$modules" && npm ci --no-audit --no-fund --loglevel=error >&2)
  touch "$modules/.complete"
fi
echo "$modules/node_modules"
