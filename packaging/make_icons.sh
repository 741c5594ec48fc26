#!/usr/bin/env bash
# Makes the desktop icons from the program's 32 x 32 icon, each pixel a sharp square
# (whole-number enlargement, no smoothing). Run again when assets/icon.png changes.
set -euo pipefail
cd "$(dirname "$0")"
for size in 32 64 128 256; do
  convert ../assets/icon.png -filter point -resize "${size}x${size}" -strip "icons/kelto-${size}.png"
done
# The Windows program's icon: every size Windows asks for, in one file.
convert ../assets/icon.png -filter point \
  \( -clone 0 -resize 16x16 \) \( -clone 0 -resize 32x32 \) \( -clone 0 -resize 48x48 \) \
  \( -clone 0 -resize 64x64 \) \( -clone 0 -resize 128x128 \) \( -clone 0 -resize 256x256 \) \
  -delete 0 -strip windows/kelto.ico
