#!/usr/bin/env bash
# browser.sh SITE_DIR NATIVE_REPLAY: runs browser.js in headless Chromium with puppeteer-core
# (installed outside the checkout by web/node-modules.sh). KELTO_WEB_SHOTS=DIR keeps screenshots
# of the page there.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
modules=$(bash "$here/../node-modules.sh")
NODE_PATH=$modules exec node "$here/browser.js" "$1" "$2" "${KELTO_WEB_SHOTS:-}"
