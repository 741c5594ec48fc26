#!/usr/bin/env bash
# The page's last step: the sizes of index.wasm and data.data into index.html (the loading bar's
# whole), then a gzip (.gz) and, where Debian's brotli is installed, a brotli (.br) copy beside
# each file, made again only when the file is newer than its copy.
#   web/finish-site.sh SITE_DIR
set -euo pipefail
site=$1
size() { stat -c %s "$site/$1"; }
sed -i -E "s/(<meta name=\"kelto-bytes\" content=\")[^\"]*/\1wasm=$(size index.wasm) data=$(size data.data)/" \
  "$site/index.html"
for f in "$site"/*; do
  case $f in *.gz | *.br) continue ;; esac
  [ -f "$f" ] || continue
  [ "$f.gz" -nt "$f" ] || gzip -9 -n -c "$f" > "$f.gz"
  if command -v brotli > /dev/null; then
    [ "$f.br" -nt "$f" ] || brotli -q 11 -f -o "$f.br" "$f"
  fi
done
