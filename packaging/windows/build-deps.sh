#!/usr/bin/env bash
# Installs the tools of the Windows build (Debian's mingw-w64, Wine, NSIS) and cross-builds the
# libraries the game links (SDL2, FreeType, HarfBuzz, SDL2_image, SDL2_ttf) as DLLs from Debian's
# own source packages, with GoogleTest from the sources Debian ships. The result lives outside
# the checkout, in a folder named after the library and compiler versions, and is reused
# whenever it is there:
#   ${KELTO_WIN_CACHE:-/var/cache/kelto-win (root) or ~/.cache/kelto-win}/<versions>
# Prints that folder on its last line. About 5-10 minutes on 2 cores the first time.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
jobs=${KELTO_JOBS:-2}
# Raised whenever the way the libraries are built changes.
recipe=1

log() { echo "build-deps: $*" >&2; }
. "$here/../debian-sources.sh"

"$here/../packages.sh" install windows

# Debian's source package of each library, with the binary package whose version names it.
sources=(libsdl2:libsdl2-dev freetype:libfreetype-dev harfbuzz:libharfbuzz-dev
         libsdl2-image:libsdl2-image-dev libsdl2-ttf:libsdl2-ttf-dev)
key=$(deps_key "r${recipe}-mingw-$(candidate g++-mingw-w64-x86-64-posix)-$(candidate mingw-w64-x86-64-dev)" \
  "${sources[@]}" googletest:libgtest-dev)
deps_open_cache kelto-win KELTO_WIN_CACHE "$key"
cd "$work"
fetch_sources "${sources[@]}"

build() {  # name, source folder, cmake options...
  local name=$1 src=$2
  shift 2
  log "building $name"
  cmake -S "$src" -B "$work/build-$name" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" "$@" >&2
  cmake --build "$work/build-$name" -j "$jobs" >&2
  cmake --install "$work/build-$name" >&2
}

build libsdl2 "$(srcdir libsdl2)" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF
build freetype "$(srcdir freetype)" -DBUILD_SHARED_LIBS=ON -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
  -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
build harfbuzz "$(srcdir harfbuzz)" -DBUILD_SHARED_LIBS=ON -DHB_HAVE_FREETYPE=ON -DHB_HAVE_GLIB=OFF \
  -DHB_HAVE_GOBJECT=OFF -DHB_HAVE_ICU=OFF -DHB_BUILD_SUBSET=OFF -DHB_BUILD_UTILS=OFF -DHB_BUILD_TESTS=OFF
build libsdl2-image "$(srcdir libsdl2-image)" -DBUILD_SHARED_LIBS=ON -DSDL2IMAGE_VENDORED=OFF \
  -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_BACKEND_WIC=OFF \
  -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_TESTS=OFF -DSDL2IMAGE_AVIF=OFF -DSDL2IMAGE_JXL=OFF \
  -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF
# Its package file asks for libjpeg and libpng even when its own stb code decodes both.
sed -i -E 's/if\(SDL2IMAGE_(JPG|PNG) AND NOT SDL2IMAGE_VENDORED/if(SDL2IMAGE_\1 AND NOT SDL2IMAGE_BACKEND_STB AND NOT SDL2IMAGE_VENDORED/' \
  "$prefix/lib/cmake/SDL2_image/SDL2_imageConfig.cmake"
build libsdl2-ttf "$(srcdir libsdl2-ttf)" -DBUILD_SHARED_LIBS=ON -DSDL2TTF_VENDORED=OFF \
  -DSDL2TTF_HARFBUZZ=ON -DSDL2TTF_SAMPLES=OFF
# GoogleTest as static libraries: only the tests link it, and they run from the build folder.
build googletest /usr/src/googletest -DBUILD_SHARED_LIBS=OFF -Dgtest_disable_pthreads=OFF

# Each library's licence, shipped beside its DLL.
mkdir -p "$prefix/licenses"
for s in "${sources[@]}"; do
  cp "$(srcdir "${s%%:*}")/debian/copyright" "$prefix/licenses/${s%%:*}.txt"
done
cp /usr/share/doc/gcc-mingw-w64-base/copyright "$prefix/licenses/gcc-runtime.txt"
cp /usr/share/doc/mingw-w64-common/copyright "$prefix/licenses/mingw-w64.txt"

deps_close_cache
echo "$prefix"
