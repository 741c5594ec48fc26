#!/usr/bin/env bash
# Installs the tools of the web build (Debian's emscripten, Node, Chromium, brotli) and builds the
# libraries the game links (SDL2, SDL2_image, FreeType, HarfBuzz, SDL2_ttf) for
# WebAssembly from Debian's own source packages. The result lives outside the checkout, in a
# folder named after the library and compiler versions, and is reused whenever it is there:
#   ${KELTO_WEB_CACHE:-/var/cache/kelto-web (root) or ~/.cache/kelto-web}/<versions>
# Prints that folder on its last line. About 15 minutes on 2 cores the first time.
set -euo pipefail
jobs=${KELTO_JOBS:-2}
# Raised whenever the way the libraries are built changes.
recipe=2

here=$(cd "$(dirname "$0")" && pwd)
log() { echo "build-deps: $*" >&2; }
. "$here/../packaging/debian-sources.sh"

# Node may come from another archive under another package name.
skip=""
command -v node > /dev/null && command -v npm > /dev/null && skip="nodejs npm"
KELTO_PACKAGES_SKIP=$skip "$(dirname "$0")/../packaging/packages.sh" install web

# Debian's source package of each library, with the binary package whose version names it.
sources=(libsdl2:libsdl2-dev libsdl2-image:libsdl2-image-dev freetype:libfreetype-dev
         harfbuzz:libharfbuzz-dev libsdl2-ttf:libsdl2-ttf-dev)
key=$(deps_key "r${recipe}-emscripten-$(candidate emscripten)" "${sources[@]}")
deps_open_cache kelto-web KELTO_WEB_CACHE "$key"

export NODE_PATH=/usr/share/nodejs
cd "$work"
fetch_sources "${sources[@]}"

build() {  # name, cmake options...
  local name=$1
  shift
  log "building $name"
  emcmake cmake -S "$(srcdir "$name")" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" -DCMAKE_FIND_ROOT_PATH="$prefix" \
    -DBUILD_SHARED_LIBS=OFF "$@" >&2
  cmake --build "$work/build-$name" -j "$jobs" >&2
  cmake --install "$work/build-$name" >&2
}

build libsdl2 -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
build freetype -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON -DFT_DISABLE_PNG=ON \
  -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build harfbuzz -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF \
  -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
build libsdl2-image -DSDL2IMAGE_VENDORED=OFF -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
# Its package file asks for libjpeg and libpng even when its own stb code decodes both.
sed -i -E 's/if\(SDL2IMAGE_(JPG|PNG) AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
  "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
build libsdl2-ttf -DSDL2TTF_VENDORED=OFF -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF

deps_close_cache
echo "$prefix"
