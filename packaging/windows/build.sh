#!/usr/bin/env bash
# Cross-builds Kelto for 64-bit Windows on Debian and packages it:
#   BUILD/kelto-VERSION-win64.zip        portable: unpack anywhere, the save is Data\Kelto.sav
#   BUILD/kelto-VERSION-win64-setup.exe  installer: Program Files, Start menu, uninstaller; the
#                                        save is %APPDATA%\Kelto\Kelto.sav
# BUILD is build-win (or $1). Installs what it needs; the libraries come from build-deps.sh's
# cache. Prints the two packages' paths on its last two lines (on standard output; everything
# else goes to standard error).
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath -m "${1:-$root/build-win}")
here=$root/packaging/windows
prefix=$("$here/build-deps.sh" | tail -n 1)

mkdir -p "$build"
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$here/toolchain.cmake" -DCMAKE_PREFIX_PATH="$prefix" \
  -DCMAKE_CROSSCOMPILING_EMULATOR="$here/wine.sh;$build/wine" \
  -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST > "$build/configure.log" \
  || { cat "$build/configure.log" >&2; exit 1; }
cmake --build "$build" -j "${KELTO_JOBS:-2}" >&2

version=$(sed -n '1s/^kelto (\([0-9.]*\)-.*/\1/p' "$root/packaging/changelog")
strip=x86_64-w64-mingw32-strip
app=$build/app

# The files both packages ship: the program and its DLLs (stripped of their debugging data),
# the data, and every licence.
stage_program() {  # folder for the program and DLLs, folder for Data, folder for the licences
  mkdir -p "$1" "$2" "$3"
  cp "$app/kelto.exe" "$app"/*.dll "$1/"
  "$strip" --strip-unneeded "$1"/*.exe "$1"/*.dll
  cp -r "$root/Data/." "$2/"
  rm -f "$2/Kelto.sav"
  cp "$root/LICENSE" "$3/kelto.txt"
  cp "$prefix/licenses/"*.txt "$3/"
}

stage=$build/stage
rm -rf "$stage"

# The zip: one folder, Data\ beside the program (the portable layout).
portable=$stage/zip/Kelto
stage_program "$portable" "$portable/Data" "$portable/licenses"
zip_file=$build/kelto-$version-win64.zip
rm -f "$zip_file"
(cd "$stage/zip" && zip -q -r -X "$zip_file" Kelto)

# The installer: the installed layout, as on Linux: the program in bin\, the data in
# share\games\kelto\Data (no Data\ beside the program, so the save goes to %APPDATA%\Kelto).
tree=$stage/setup
stage_program "$tree/bin" "$tree/share/games/kelto/Data" "$tree/licenses"
# The lists of files and folders the installer puts in place and the uninstaller takes away.
(
  cd "$tree"
  find . -mindepth 1 -type d | sort | sed 's|^\./||' | while read -r d; do
    echo "CreateDirectory \"\$INSTDIR\\${d//\//\\}\""
  done
  find . -type f | sort | sed 's|^\./||' | while read -r f; do
    echo "File \"/oname=\$INSTDIR\\${f//\//\\}\" \"$tree/$f\""
  done
) > "$stage/files.nsh"
(
  cd "$tree"
  find . -type f | sort | sed 's|^\./||' | while read -r f; do echo "Delete \"\$INSTDIR\\${f//\//\\}\""; done
  find . -mindepth 1 -type d | sort -r | sed 's|^\./||' | while read -r d; do
    echo "RMDir \"\$INSTDIR\\${d//\//\\}\""
  done
) > "$stage/unfiles.nsh"
setup_file=$build/kelto-$version-win64-setup.exe
size_kb=$(du -sk "$tree" | cut -f1)
makensis -V2 -NOCD -DVERSION="$version" -DSTAGE="$tree" -DICON="$here/kelto.ico" \
  -DSIZE_KB="$size_kb" -DOUTFILE="$setup_file" -X"!addincludedir $stage" "$here/kelto.nsi" >&2

echo "$zip_file"
echo "$setup_file"
